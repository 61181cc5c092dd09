/*
 * Runs the program as a child process, passing its folders and the no-person mode through
 * environment variables, and hands back its exit code and error output.
 */
#include "program_run.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace tmr::test {

ProgramRun runProgram(const QString &programPath, const QStringList &arguments, const QString &dataFolder,
                      const QString &configFolder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMR_DATA_DIR"_s, dataFolder);
    environment.insert(u"TMR_CONFIG_DIR"_s, configFolder);
    environment.insert(u"TMR_NONINTERACTIVE"_s, u"1"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    process.start(programPath, arguments);
    ProgramRun run;
    if (!process.waitForFinished(90000)) {
        // The second wait reaps the killed child, so that QProcess is not destroyed while it runs;
        // exitCode keeps its -1.
        process.kill();
        process.waitForFinished();
        run.errors = u"TMR did not end in time"_s;
        return run;
    }
    run.errors = QString::fromUtf8(process.readAllStandardError());
    // A crash also leaves -1, since exitCode() means something only after a normal exit.
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

QString builtProgram()
{
    return qEnvironmentVariable("TMR_TEST_BIN") + u"/TMR"_s;
}

} // namespace tmr::test
