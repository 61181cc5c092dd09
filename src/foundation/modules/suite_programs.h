#pragma once

// Starting another program of the suite with the current login on its
// command line. The suite's programs are executables beside this one: a
// Windows file name such as "ORB_FK.exe" names the executable "ORB_FK" in the
// folder of the running program.

#include <QString>
#include <QStringList>
#include <functional>

namespace tmr {

// The suite's reminder monitor: the one program started only while no copy
// of it runs (the main window starts it at every show).
QString ReminderMonitorProgram();

// What RunSuiteProgram looks at and how it starts a program, so tests can
// give their own. The production environment reads registry setting 8, the
// process list of /proc and starts detached processes.
struct SuiteProgramEnvironment
{
    QString startupCheckSetting;                        // registry setting 8
    std::function<QStringList()> runningExecutables;    // executable names of all processes
    QString programFolder;                              // the running program's folder
    // Starts the executable with the arguments in the working folder; false
    // when it could not be started.
    std::function<bool(const QString &executable, const QStringList &arguments, const QString &workingFolder)> start;
};

SuiteProgramEnvironment productionSuiteProgramEnvironment();

// What became of a start.
enum class SuiteProgramStart {
    Started,
    AlreadyRunning,   // the reminder monitor runs already: nothing shown
    Declined,         // the user did not answer Yes to "Program jest już otwarty…"
    Failed,           // the executable could not be started (not reported to the user)
};

// The executable a suite file name stands for: the file name alone (after the
// last "/" or "\"), without a ".exe" ending in any letter case.
QString suiteExecutableName(const QString &fileName);

// The login on the command line, one argument each, with the keys the login
// window reads: "uz=" nick (slot 2), "pa=" password (slot 7), "se=" server
// (slot 3), "ba=" database (slot 4), "su=" and "sp=" the SQL user and password
// (items 4 and 5 of the login descriptor in slot 36).
QStringList suiteProgramArguments();

// Starts a program of the suite. The reminder monitor starts only while no
// process of its name runs. Any other program, when registry setting 8
// ("Kontrola przy uruchomieniu programu") is "1", asks "Program jest już
// otwarty. Czy otworzyć go jeszcze raz ?" once for every running process of
// its name and is not started unless every answer is Yes. Process names are
// compared with the executable name without regard to letter case. The
// program starts in the running program's folder with suiteProgramArguments().
SuiteProgramStart RunSuiteProgram(const QString &fileName);
SuiteProgramStart RunSuiteProgram(const QString &fileName, const SuiteProgramEnvironment &environment);

} // namespace tmr
