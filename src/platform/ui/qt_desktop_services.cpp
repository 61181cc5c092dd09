#include "platform/ui/qt_desktop_services.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace tmr {

bool QtDesktopServices::openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool QtDesktopServices::startDetached(const QString &program, const QStringList &arguments,
                                      const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool QtDesktopServices::startWatched(const QString &program, const QStringList &arguments,
                                     const ProgramFailed &failed)
{
    return startWatchedProcess(program, arguments, failed);
}

QString QtDesktopServices::findExecutable(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

void installQtDesktopServices()
{
    static QtDesktopServices services;
    if (!installedDesktopServices())
        setDesktopServices(&services);
}

} // namespace tmr
