#include "platform/desktop_services.h"

#include <QProcess>
#include <QStandardPaths>

#include <atomic>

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

QString findExecutable(const QString &name)
{
    return name.isEmpty() ? QString() : current().findExecutable(name);
}

} // namespace tmr
