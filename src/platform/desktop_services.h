#pragma once

// Opening a file or a web address with the desktop's default program and
// starting another program, behind one seam. The running program installs
// the Qt implementation (platform/ui/qt_desktop_services.h); tests install a
// scripted fake. Without an installed service, programs are found on PATH
// and started detached, and files and addresses are opened with xdg-open.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tmr {

// Told the exit code of a started program that ended with a failure.
using ProgramFailed = std::function<void(int exitCode)>;

// The desktop's services for opening and starting things.
class DesktopServices
{
public:
    virtual ~DesktopServices();
    // Opens a file (file: URL) or web address with its default program;
    // false when nothing could be started for it.
    virtual bool openUrl(const QUrl &url) = 0;
    // Starts a program detached, the arguments handed over one by one (never
    // through a shell); false when it could not be started.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory) = 0;
    // Starts a program like startDetached, and when it ends with a non-zero
    // exit code calls `failed` with it, from the starting thread's event
    // loop. Nothing waits for the program: it runs in its own session and is
    // left running when this program exits. False when it could not be
    // started.
    virtual bool startWatched(const QString &program, const QStringList &arguments,
                              const ProgramFailed &failed) = 0;
    // Full path of an executable found on PATH; empty when there is none.
    virtual QString findExecutable(const QString &name) = 0;
};

// Installs the service every request goes through and returns the one it
// replaces; nullptr restores the fallback. The caller keeps ownership.
DesktopServices *setDesktopServices(DesktopServices *services);
// The installed service, nullptr while none is installed.
DesktopServices *installedDesktopServices();

bool openUrl(const QUrl &url);
// Opens a local file with its default program.
bool openFile(const QString &path);
bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingDirectory = {});
bool startWatched(const QString &program, const QStringList &arguments, const ProgramFailed &failed);
QString findExecutable(const QString &name);

// DesktopServices::startWatched with QProcess: what the program's own
// implementations share.
bool startWatchedProcess(const QString &program, const QStringList &arguments,
                         const ProgramFailed &failed);

} // namespace tmr
