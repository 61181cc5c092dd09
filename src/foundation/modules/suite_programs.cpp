#include "foundation/modules/suite_programs.h"
#include "foundation/records/records.h"
#include "foundation/data/registry_settings.h"
#include "platform/desktop_services.h"
#include "platform/messages.h"
#include "platform/process_list.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

int countRunning(const SuiteProgramEnvironment &environment, const QString &executable)
{
    if (!environment.runningExecutables)
        return 0;
    const QString wanted = executable.toLower();
    int count = 0;
    const QStringList running = environment.runningExecutables();
    for (const QString &name : running) {
        if (suiteExecutableName(name).toLower() == wanted)
            ++count;
    }
    return count;
}

} // namespace

QString ReminderMonitorProgram()
{
    return u"ORB_MONIT"_s;
}

SuiteProgramEnvironment productionSuiteProgramEnvironment()
{
    SuiteProgramEnvironment environment;
    environment.startupCheckSetting = RegistrySetting(RegStartupCheck);
    environment.runningExecutables = runningExecutableNames;
    environment.programFolder = QCoreApplication::applicationDirPath();
    environment.start = [](const QString &executable, const QStringList &arguments, const QString &workingFolder) {
        return startDetached(executable, arguments, workingFolder);
    };
    return environment;
}

QString suiteExecutableName(const QString &fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    QString name = fileName.mid(slash + 1);
    if (name.endsWith(u".exe"_s, Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QStringList suiteProgramArguments()
{
    // The login descriptor: kind;MSSQL;authentication;SQL user;SQL password;
    const QStringList descriptor = wSYSTEM.get(SystemSlot::LoginDescriptor).split(u';');
    return {
        u"uz="_s + wSYSTEM.get(SystemSlot::Nick),
        u"pa="_s + wSYSTEM.get(SystemSlot::Password),
        u"se="_s + wSYSTEM.get(SystemSlot::Server),
        u"ba="_s + wSYSTEM.get(SystemSlot::Database),
        u"su="_s + descriptor.value(3),
        u"sp="_s + descriptor.value(4),
    };
}

SuiteProgramStart RunSuiteProgram(const QString &fileName, const SuiteProgramEnvironment &environment)
{
    const QString executable = suiteExecutableName(fileName);
    if (executable.compare(ReminderMonitorProgram(), Qt::CaseInsensitive) == 0) {
        if (countRunning(environment, executable) > 0)
            return SuiteProgramStart::AlreadyRunning;
    } else if (environment.startupCheckSetting == u"1"_s) {
        const int running = countRunning(environment, executable);
        for (int i = 0; i < running; ++i) {
            if (!ask(u"Program jest już otwarty. Czy otworzyć go jeszcze raz ?"_s, {}, MessageIcon::Warning))
                return SuiteProgramStart::Declined;
        }
    }
    if (executable.isEmpty() || !environment.start)
        return SuiteProgramStart::Failed;
    const QString path = QDir(environment.programFolder).filePath(executable);
    return environment.start(path, suiteProgramArguments(), environment.programFolder)
        ? SuiteProgramStart::Started
        : SuiteProgramStart::Failed;
}

SuiteProgramStart RunSuiteProgram(const QString &fileName)
{
    return RunSuiteProgram(fileName, productionSuiteProgramEnvironment());
}

} // namespace tmr
