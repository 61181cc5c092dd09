#include "scripted_desktop.h"

namespace tmr::test {

ScriptedDesktop::ScriptedDesktop()
{
    m_previous = tmr::setDesktopServices(this);
}

ScriptedDesktop::~ScriptedDesktop()
{
    tmr::setDesktopServices(m_previous);
}

bool ScriptedDesktop::openUrl(const QUrl &url)
{
    opened << url;
    return opensSucceed;
}

bool ScriptedDesktop::startDetached(const QString &program, const QStringList &arguments,
                                    const QString &workingDirectory)
{
    started << Start{program, arguments, workingDirectory, {}};
    return startsSucceed;
}

bool ScriptedDesktop::startWatched(const QString &program, const QStringList &arguments,
                                   const tmr::ProgramFailed &failed)
{
    started << Start{program, arguments, QString(), failed};
    return startsSucceed;
}

bool ScriptedDesktop::endLastWatched(int exitCode)
{
    for (qsizetype i = started.size() - 1; i >= 0; --i) {
        if (started[i].failed) {
            if (exitCode != 0)
                started[i].failed(exitCode);
            return true;
        }
    }
    return false;
}

QStringList ScriptedDesktop::openedFiles() const
{
    QStringList files;
    for (const QUrl &url : opened)
        files.append(url.toLocalFile());
    return files;
}

QString ScriptedDesktop::findExecutable(const QString &name)
{
    return executables.value(name);
}

} // namespace tmr::test
