#pragma once

// The computer's process list, read from /proc.

#include <QString>
#include <QStringList>

namespace tmr {

// File names (no folder) of the executables of all running processes, this
// one included. A process whose executable link cannot be read (another
// user's) is named by the first word of its command line, else by its short
// kernel name.
QStringList runningExecutableNames();

// File name of this process's executable.
QString ownExecutableName();

} // namespace tmr
