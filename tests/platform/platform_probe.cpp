// Run by platform.messages and platform.application as a child process.
//
//   platform_probe <function>   runs one function of ProbeTests under the
//                               project's test main: all but scriptFollowed
//                               are meant to FAIL through the message fake.
//   platform_probe --boundary   runs tmr::Application with slots that throw
//                               and prints every message the boundary showed.
//   platform_probe --watched <file>
//                               starts a long-running program through the
//                               program's desktop services and exits at once;
//                               the program writes its process id to <file>.

#include "test_main.h"
#include "scripted_messages.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/desktop_services.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_desktop_services.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <stdexcept>

using namespace Qt::StringLiterals;
using tmr::test::ScriptedMessages;

class ProbeTests : public QObject
{
    Q_OBJECT

private slots:
    void unexpectedWithoutScript()
    {
        tmr::warning(u"Nikt się tego nie spodziewał"_s);
    }

    void unexpectedExtraMessage()
    {
        ScriptedMessages msgs;
        msgs.expectInfo(u"Pierwszy"_s);
        tmr::info(u"Pierwszy"_s);
        tmr::info(u"Drugi"_s);
    }

    void differentText()
    {
        ScriptedMessages msgs;
        msgs.expectWarning(u"Oczekiwany tekst"_s);
        tmr::warning(u"Inny tekst"_s);
    }

    void differentKind()
    {
        ScriptedMessages msgs;
        msgs.expectInfo(u"Ten sam tekst"_s);
        tmr::error(u"Ten sam tekst"_s);
    }

    void differentCaption()
    {
        ScriptedMessages msgs;
        msgs.expectWarning(u"Tekst"_s, u"Podpis"_s);
        tmr::warning(u"Tekst"_s, u"Inny podpis"_s);
    }

    void unusedExpectation()
    {
        ScriptedMessages msgs;
        msgs.expectAsk(u"Czy zapisać zmiany ?"_s, true);
    }

    void scriptFollowed()
    {
        ScriptedMessages msgs;
        msgs.expectAsk(u"Czy zapisać zmiany ?"_s, true).expectInfo(u"Zapisano"_s);
        QVERIFY(tmr::ask(u"Czy zapisać zmiany ?"_s));
        tmr::info(u"Zapisano"_s);
    }
};

namespace {

// Prints every message the boundary shows, one line each.
class PrintingMessages : public tmr::MessageService
{
public:
    bool show(const tmr::Message &message) override
    {
        std::printf("shown: %s\n", qUtf8Printable(message.text));
        std::fflush(stdout);
        return false;
    }
};

// Throws from slots reached through the event loop and through a widget's
// mouse handling, then checks that the program still runs its events.
int runBoundary(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tmr::Application app(argc, argv);
    PrintingMessages printing;
    tmr::setMessageService(&printing);

    QPushButton button(u"Zapisz"_s);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, [&clicks] {
        ++clicks;
        throw tmr::Error(u"Błąd przy zapisie nr "_s + QString::number(clicks), u"detail"_s);
    });
    button.show();

    QTimer::singleShot(0, &app, [] { throw tmr::Error(u"Błąd w zdarzeniu"_s, u"detail"_s); });
    QTimer::singleShot(0, &app, [] { throw std::runtime_error("runtime failure"); });
    QTimer::singleShot(0, &app, [] { throw 42; });
    // Two clicks by mouse events, delivered through the application's notify;
    // the end is queued behind them, so a slow machine cannot quit first.
    bool reachedEnd = false;
    QTimer::singleShot(10, &app, [&] {
        const QPointF at(button.width() / 2.0, button.height() / 2.0);
        for (int i = 0; i < 2; ++i) {
            QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at,
                button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at,
                button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
        QMetaObject::invokeMethod(&app, [&] {
            reachedEnd = true;
            app.quit();
        }, Qt::QueuedConnection);
    });
    const int rc = app.exec();
    tmr::setMessageService(nullptr);
    std::printf("clicks: %d\nend: %s\n", clicks, reachedEnd ? "reached" : "missed");
    return rc;
}

// Starts a watched program and leaves while it runs: what happens when the
// user quits while the mail program is still open.
int runWatched(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tmr::Application app(argc, argv);
    tmr::installQtDesktopServices();
    const QString pidFile = QString::fromLocal8Bit(argv[2]);
    const QString script = u"echo $$ > \"$1.new\" && mv \"$1.new\" \"$1\" && exec sleep 30"_s;
    return tmr::startWatched(u"/bin/sh"_s, {u"-c"_s, script, u"sh"_s, pidFile}, [](int) {}) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--boundary") == 0)
        return runBoundary(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--watched") == 0)
        return runWatched(argc, argv);
    ProbeTests tests;
    return tmr::test::runTestObject(&tests, argc, argv);
}

#include "platform_probe.moc"
