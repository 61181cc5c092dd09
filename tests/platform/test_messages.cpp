/*
 * Follows a message from the free functions through the installed MessageService to the
 * QMessageBox built for it. Most tests put a ScriptedMessages in the service's place: the
 * expectations are queued first, then the calls must arrive in the same order. Two tests swap the
 * service by hand and put the previous one back. The fake's own failures are observed from
 * outside, by running functions of the probe program, and the last test inspects real boxes
 * without going through a service.
 */
#include "test_main.h"
#include "scripted_messages.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/message_box_service.h"

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using tmr::test::ScriptedMessages;

class MessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void freeFunctionsReachTheService()
    {
        // Each expectation must be queued before the call that uses it; the bool given to
        // expectAsk is the answer that ask then returns.
        ScriptedMessages msgs;
        msgs.expectInfo(u"Informacja"_s)
            .expectWarning(u"Uwaga"_s, u"Podpis"_s)
            .expectError(u"Błąd"_s)
            .expectAsk(u"Czy skasować ?"_s, true)
            .expectAsk(u"Czy zamknąć program ?"_s, false);
        tmr::info(u"Informacja"_s);
        tmr::warning(u"Uwaga"_s, u"Podpis"_s);
        tmr::error(u"Błąd"_s);
        QVERIFY(tmr::ask(u"Czy skasować ?"_s));
        QVERIFY(!tmr::ask(u"Czy zamknąć program ?"_s, {}, tmr::MessageIcon::Question));

        // The messages are recorded in call order, so shown[3] is the first question, asked
        // without an icon, and shown[4] the one that named its icon.
        const auto &shown = msgs.shown();
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown[0].icon, tmr::MessageIcon::Information);
        QCOMPARE(shown[1].icon, tmr::MessageIcon::Warning);
        QCOMPARE(shown[1].caption, u"Podpis"_s);
        QCOMPARE(shown[2].icon, tmr::MessageIcon::Error);
        QCOMPARE(shown[3].icon, tmr::MessageIcon::Warning);   // ask's default icon
        QCOMPARE(shown[4].icon, tmr::MessageIcon::Question);
        QCOMPARE(msgs.pending(), 0);
    }

    void taskModalMessagePassesThrough()
    {
        ScriptedMessages msgs;
        msgs.expectWarning(u"Błąd ładowania biblioteki ORB_X, funkcja Y"_s, u"ORB - ładowanie DLL"_s);
        tmr::showMessage({tmr::MessageKind::Warning, u"Błąd ładowania biblioteki ORB_X, funkcja Y"_s,
                          u"ORB - ładowanie DLL"_s, tmr::MessageIcon::Warning, true});
        // The expectation names only the text and the caption, so the task-modal flag has to be
        // read from the recorded message.
        QVERIFY(msgs.shown().constFirst().taskModal);
    }

    // A Yes from a service means nothing for a message that is not a question.
    void onlyQuestionsAnswerYes()
    {
        struct AlwaysYes : tmr::MessageService
        {
            bool show(const tmr::Message &) override { return true; }
        } yes;
        // The service is a local object, so the previous one must be back before this function
        // returns. The answers are kept in variables and checked only after that, because a
        // failing QVERIFY returns at once and would leave the pointer dangling.
        tmr::MessageService *previous = tmr::setMessageService(&yes);
        const bool info = tmr::showMessage({tmr::MessageKind::Info, u"x"_s, {}, tmr::MessageIcon::Information, false});
        const bool question = tmr::ask(u"x"_s);
        tmr::setMessageService(previous);
        QVERIFY(!info);
        QVERIFY(question);
    }

    void withoutServiceQuestionsAnswerNo()
    {
        tmr::MessageService *previous = tmr::setMessageService(nullptr);
        // With no service installed, ask must return false instead of waiting for an answer, and
        // the warning only has to return.
        const bool answer = tmr::ask(u"Czy otworzyć go jeszcze raz ?"_s);
        tmr::warning(u"Komunikat na stderr"_s);
        tmr::setMessageService(previous);
        QVERIFY(!answer);
    }

    void reportCurrentExceptionShowsTheError_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tmr::Error") << 0 << u"Nie można zapisać karty pracy."_s;
        QTest::newRow("std::exception") << 1 << u"zła wartość"_s;
        QTest::newRow("unknown") << 2 << tmr::unknownErrorText();
        // An error with an empty text must not give an empty box: the same general text is
        // expected as for a thrown int.
        QTest::newRow("tmr::Error without text") << 3 << tmr::unknownErrorText();
    }

    void reportCurrentExceptionShowsTheError()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        ScriptedMessages msgs;
        msgs.expectError(expected);
        try {
            switch (kind) {
            // Only the first text is expected in the message; the second, the SQL detail, must not
            // appear in it.
            case 0: throw tmr::Error(u"Nie można zapisać karty pracy."_s, u"SQL: UPDATE ztmr"_s);
            // The Polish letters also check that the bytes of what() are decoded correctly into
            // the shown text.
            case 1: throw std::runtime_error("zła wartość");
            case 2: throw 7;
            default: throw tmr::Error(QString());
            }
        } catch (...) {
            // Must be called inside the catch block, where the exception is still the current one;
            // the handler passes no argument.
            tmr::reportCurrentException();
        }
    }

    void reportCurrentExceptionOutsideCatchDoesNothing()
    {
        tmr::reportCurrentException();   // the strict default fails the test on any message
    }

    // The scripted fake must fail a test that shows a message it did not
    // expect, shows a different one, or leaves an expectation unused. Each
    // case runs in a child process whose test function is meant to fail.
    void scriptedFakeFailsTheTest_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("message with no script") << u"unexpectedWithoutScript"_s << false
            << u"Unexpected message (no ScriptedMessages active): warning \"Nikt się tego nie spodziewał\""_s;
        QTest::newRow("message after the script ran out") << u"unexpectedExtraMessage"_s << false
            << u"Unexpected message: info \"Drugi\""_s;
        QTest::newRow("different text") << u"differentText"_s << false
            << u"shown:    warning \"Inny tekst\""_s;
        QTest::newRow("different kind") << u"differentKind"_s << false
            << u"shown:    error \"Ten sam tekst\""_s;
        QTest::newRow("different caption") << u"differentCaption"_s << false
            << u"shown:    warning [Inny podpis] \"Tekst\""_s;
        // Nothing is shown in this case, so the failure can come only from the expectation left
        // over when the script ends.
        QTest::newRow("unused expectation") << u"unusedExpectation"_s << false
            << u"Expected message(s) never shown:"_s;
        // The reason stays empty because a passing run is not searched for one.
        QTest::newRow("script followed") << u"scriptFollowed"_s << true << QString();
    }

    void scriptedFakeFailsTheTest()
    {
        QFETCH(QString, function);
        QFETCH(bool, passes);
        QFETCH(QString, reason);

        QProcess probe;
        // Both output channels are merged, so the reason is found whether the child writes it to
        // stdout or stderr.
        probe.setProcessChannelMode(QProcess::MergedChannels);
        // The function name is passed on to Qt Test, which then runs only that function of
        // ProbeTests.
        probe.start(QStringLiteral(TMR_PLATFORM_PROBE), {function});
        QVERIFY2(probe.waitForFinished(60000), "probe did not finish");
        const QString output = QString::fromUtf8(probe.readAll());
        // A crash must not count as the failure the row expects, so the child has to exit normally
        // before its exit code is looked at.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        if (passes) {
            QVERIFY2(probe.exitCode() == 0, qPrintable(output));
            QVERIFY2(output.contains(u"PASS   : ProbeTests::"_s + function), qPrintable(output));
        } else {
            QVERIFY2(probe.exitCode() != 0, qPrintable(output));
            QVERIFY2(output.contains(u"FAIL!  : ProbeTests::"_s + function), qPrintable(output));
            // A failure alone is not enough: it must carry the row's reason, or a function failing
            // for some other cause would pass here.
            QVERIFY2(output.contains(reason), qPrintable(output));
        }
    }

    void messageBoxHasPolishButtons()
    {
        const std::unique_ptr<QMessageBox> question(tmr::MessageBoxService::createBox(
            {tmr::MessageKind::Question, u"Czy zapisać zmiany ?"_s, u"Karta"_s, tmr::MessageIcon::Warning, false}));
        QCOMPARE(question->windowTitle(), u"Karta"_s);
        QCOMPARE(question->text(), u"Czy zapisać zmiany ?"_s);
        QCOMPARE(question->icon(), QMessageBox::Warning);
        QCOMPARE(question->buttons().size(), 2);
        QCOMPARE(question->button(QMessageBox::Yes)->text(), u"Tak"_s);
        QCOMPARE(question->button(QMessageBox::No)->text(), u"Nie"_s);
        // The message does not set defaultNo, so Enter means Tak, while Escape still means Nie.
        QCOMPARE(question->defaultButton(), question->button(QMessageBox::Yes));
        QCOMPARE(question->escapeButton(), question->button(QMessageBox::No));

        // The error message has no caption, so its box takes the title from the display name. The
        // name must be set before the box is created and is cleared again before the next box,
        // which has to get the same title from the default caption alone.
        QApplication::setApplicationDisplayName(u"ORB OBLIVA TMR 2020.11.1"_s);
        const std::unique_ptr<QMessageBox> error(tmr::MessageBoxService::createBox(
            {tmr::MessageKind::Error, u"Błąd"_s, {}, tmr::MessageIcon::Error, true}));
        QCOMPARE(error->windowTitle(), u"ORB OBLIVA TMR 2020.11.1"_s);
        // The program names its boxes without setting a display name (which
        // the platform would append to every window's title).
        QApplication::setApplicationDisplayName(QString());
        tmr::MessageBoxService::setDefaultCaption(u"ORB OBLIVA TMR 2020.11.1"_s);
        const std::unique_ptr<QMessageBox> titled(tmr::MessageBoxService::createBox(
            {tmr::MessageKind::Info, u"Informacja"_s, {}, tmr::MessageIcon::Information, false}));
        QCOMPARE(titled->windowTitle(), u"ORB OBLIVA TMR 2020.11.1"_s);
        // The default caption is static and outlives the boxes, so it is emptied again for
        // whatever runs later in this process.
        tmr::MessageBoxService::setDefaultCaption(QString());
        QCOMPARE(error->icon(), QMessageBox::Critical);
        QCOMPARE(error->buttons().size(), 1);
        QCOMPARE(error->button(QMessageBox::Ok)->text(), u"OK"_s);
        // The last value of the error message, true, asks for a task-modal box, which shows as the
        // stay-on-top flag.
        QVERIFY(error->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Plain text keeps Qt from reading markup into a message that happens to contain angle
        // brackets.
        QCOMPARE(error->textFormat(), Qt::PlainText);
        // A short text: the box is still wide enough for its whole title
        // beside the title bar's buttons.
        error->show();
        // The width is measured only after show(), once the box has been laid out; the 100 pixels
        // are the room left for the title bar's buttons.
        QVERIFY(error->width() >= error->fontMetrics().horizontalAdvance(error->windowTitle()) + 100);
        error->hide();
    }
};

TMR_TEST_MAIN(MessagesTest)
#include "test_messages.moc"
