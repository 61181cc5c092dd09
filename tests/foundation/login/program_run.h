#pragma once

#include <QString>
#include <QStringList>

namespace tmr::test {

// The end of a run of the program TMR without a person to answer.
struct ProgramRun
{
    int exitCode = -1;
    QString errors;
};

// Starts the program at programPath without a person to answer: a message
// goes to its error output and a window that would wait is given up. Its
// settings and embedded databases are in the two folders given.
ProgramRun runProgram(const QString &programPath, const QStringList &arguments, const QString &dataFolder,
                      const QString &configFolder);

// The program TMR of this build.
QString builtProgram();

} // namespace tmr::test
