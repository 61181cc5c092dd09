#pragma once

#include "platform/desktop_services.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tmr::test {

// Desktop services of a test: executables are found only where the test
// says, every start and open is recorded, and each answers as scripted.
class ScriptedDesktop : public tmr::DesktopServices
{
public:
    ScriptedDesktop();
    ~ScriptedDesktop() override;
    ScriptedDesktop(const ScriptedDesktop &) = delete;
    ScriptedDesktop &operator=(const ScriptedDesktop &) = delete;

    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
        tmr::ProgramFailed failed; // set for a watched start
    };

    QMap<QString, QString> executables;   // name -> full path
    bool startsSucceed = true;
    bool opensSucceed = true;

    QList<Start> started;
    QList<QUrl> opened;
    // The local files of the opened addresses, in order.
    QStringList openedFiles() const;
    // Ends the last watched start with an exit code, as the program would:
    // a non-zero one is reported to its caller. False when nothing was
    // started watched.
    bool endLastWatched(int exitCode);

    bool openUrl(const QUrl &url) override;
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;
    bool startWatched(const QString &program, const QStringList &arguments,
                      const tmr::ProgramFailed &failed) override;
    QString findExecutable(const QString &name) override;

private:
    tmr::DesktopServices *m_previous = nullptr;
};

} // namespace tmr::test
