#pragma once

// The desktop services of the running program: QDesktopServices opens files
// and addresses, QProcess starts programs.

#include "platform/desktop_services.h"

namespace tmr {

// Opens with QDesktopServices, starts with QProcess::startDetached (a
// watched program with startWatchedProcess).
class QtDesktopServices : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override;
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;
    bool startWatched(const QString &program, const QStringList &arguments,
                      const ProgramFailed &failed) override;
    QString findExecutable(const QString &name) override;
};

// Installs one QtDesktopServices for the rest of the process, unless a
// service (a test's fake) is installed already.
void installQtDesktopServices();

} // namespace tmr
