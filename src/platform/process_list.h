#pragma once

// The computer's process list, read from /proc.

#include <QDateTime>
#include <QList>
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

// The process tree the functions read: "/proc", or a copy laid out the
// same way (tests). An empty root restores "/proc".
void setProcessRoot(const QString &root);
QString processRoot();

// A process holding a file open.
struct OpenFileProcess
{
    qint64 pid = 0;
    QString executable;   // file name of its executable (as runningExecutableNames names it)
    QString user;         // the system user owning the process
    QDateTime started;    // local start time; invalid when it cannot be read
};

// The processes holding `file` open (a descriptor linking to it), by
// process id. Processes of other system users cannot be looked into and
// are not found.
QList<OpenFileProcess> processesWithFileOpen(const QString &file);

} // namespace tmr
