/*
 * Checks how a question box built by MessageBoxService reacts to a single key press. One test goes
 * through the scripted fake to see that askSaveChanges marks its question as deliberate; the
 * data-driven test sets that flag itself on a Message and presses keys on the resulting
 * QMessageBox.
 */
#include "scripted_messages.h"
#include "test_main.h"

#include "platform/messages.h"
#include "platform/ui/message_box_service.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Message boxes by keyboard: Escape does not answer the save question (only
// Tak or Nie does), Enter takes the box's default answer.
class PlatformKeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void saveQuestionIsDeliberate()
    {
        tmr::test::ScriptedMessages messages;
        messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
        QVERIFY(!tmr::askSaveChanges());
        QVERIFY(messages.shown().last().deliberate);
    }

    void keysOnQuestions_data()
    {
        QTest::addColumn<bool>("deliberate");
        QTest::addColumn<bool>("defaultNo");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<int>("answer");
        QTest::newRow("Escape answers an ordinary question No") << false << false << int(Qt::Key_Escape) << false
                                                                << int(QMessageBox::No);
        // The answer 0 is only a filler: while the box stays open no button is compared.
        QTest::newRow("Escape leaves the save question open") << true << false << int(Qt::Key_Escape) << true << 0;
        QTest::newRow("Enter answers the save question Tak") << true << false << int(Qt::Key_Return) << false
                                                             << int(QMessageBox::Yes);
        QTest::newRow("Enter answers a No-default question Nie") << false << true << int(Qt::Key_Return) << false
                                                                 << int(QMessageBox::No);
    }

    void keysOnQuestions()
    {
        QFETCH(bool, deliberate);
        QFETCH(bool, defaultNo);
        QFETCH(int, key);
        QFETCH(bool, stillOpen);
        QFETCH(int, answer);
        tmr::Message message{tmr::MessageKind::Question, u"Czy zapisać zmiany ?"_s, {}, tmr::MessageIcon::Warning};
        message.deliberate = deliberate;
        message.defaultNo = defaultNo;
        // The test owns the box and opens it with show(), which returns at once, so the key can be
        // sent while the box is up.
        const std::unique_ptr<QMessageBox> box(tmr::MessageBoxService::createBox(message));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // Stays null until the box reports a button; Escape on an ordinary question is reported
        // here as a click on Nie.
        QAbstractButton *clicked = nullptr;
        connect(box.get(), &QMessageBox::buttonClicked, this, [&clicked](QAbstractButton *b) { clicked = b; });
        QTest::keyClick(box->defaultButton(), Qt::Key(key));
        QCOMPARE(box->isVisible(), stillOpen);
        if (!stillOpen)
            QCOMPARE(box->standardButton(clicked), QMessageBox::StandardButton(answer));
        // A box that stayed visible must not have reported an answer either, so for the open row
        // clicked has to be null.
        QVERIFY(!stillOpen || !clicked);
    }
};

TMR_TEST_MAIN(PlatformKeyboardTest)
#include "test_keyboard.moc"
