#include "platform/desktop_services.h"

#include <QProcess>
#include <QStandardPaths>

#include <atomic>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

std::atomic<DesktopServices *> installed{nullptr};

// Used while nothing is installed: what a desktop without Qt GUI offers.
class FallbackDesktopServices : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        if (!url.isValid())
            return false;
        const QString opener = findExecutable(u"xdg-open"_s);
        return !opener.isEmpty()
            && QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
    }

    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override
    {
        return QProcess::startDetached(program, arguments, workingDirectory);
    }

    bool startWatched(const QString &program, const QStringList &arguments,
                      const ProgramFailed &failed) override
    {
        return startWatchedProcess(program, arguments, failed);
    }

    QString findExecutable(const QString &name) override
    {
        return QStandardPaths::findExecutable(name);
    }
};

DesktopServices &current()
{
    static FallbackDesktopServices fallback;
    DesktopServices *services = installed.load();
    return services ? *services : fallback;
}

} // namespace

DesktopServices::~DesktopServices() = default;

DesktopServices *setDesktopServices(DesktopServices *services)
{
    return installed.exchange(services);
}

DesktopServices *installedDesktopServices()
{
    return installed.load();
}

bool openUrl(const QUrl &url)
{
    return current().openUrl(url);
}

bool openFile(const QString &path)
{
    return !path.isEmpty() && current().openUrl(QUrl::fromLocalFile(path));
}

bool startDetached(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    return !program.isEmpty() && current().startDetached(program, arguments, workingDirectory);
}

bool startWatched(const QString &program, const QStringList &arguments, const ProgramFailed &failed)
{
    return !program.isEmpty() && current().startWatched(program, arguments, failed);
}

QString findExecutable(const QString &name)
{
    return name.isEmpty() ? QString() : current().findExecutable(name);
}

bool startWatchedProcess(const QString &program, const QStringList &arguments, const ProgramFailed &failed)
{
    // Deleted only once the program has ended: deleting a running QProcess
    // kills it, so one still running when this program exits is left alone.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    // As a detached start: no pipe to this program that the other one could
    // block on or lose when this program exits, and a session of its own,
    // so neither Ctrl+C nor closing this program's terminal ends it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setChildProcessModifier([] { ::setsid(); });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode != 0 && failed)
                             failed(exitCode);
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}

} // namespace tmr
