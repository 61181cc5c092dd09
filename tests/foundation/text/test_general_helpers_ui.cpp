/*
 * Checks the helpers that work on widgets and Qt's own types: bringing an open edit window
 * forward, applying a font setting text to a QFont or a QLabel, and converting colour numbers to
 * and from QColor. Each slot builds its own objects and relies on no other slot. A message is
 * announced to a ScriptedMessages object before the call that shows it.
 */
#include "test_main.h"
#include "scripted_messages.h"
#include "foundation/ui/windows/edit_window_focus.h"
#include "foundation/ui/widgets/font_from_setting.h"
#include "foundation/ui/widgets/qt_colors.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

using namespace Qt::StringLiterals;
using tmr::test::ScriptedMessages;

class GeneralHelpersUiTest : public QObject
{
    Q_OBJECT

private slots:
    void focusOpenEditWindow()
    {
        QVERIFY(!tmr::FocusOpenEditWindow(nullptr, 0));
        QWidget window;
        QVERIFY(!tmr::FocusOpenEditWindow(&window, 0));   // not showing: nothing said

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            // The braces end the life of this script before the next one is made, so each covers a
            // single call.
            ScriptedMessages msgs;
            msgs.expectInfo(u"Okienko edycji pozycji jest już otwarte"_s);
            QVERIFY(tmr::FocusOpenEditWindow(&window, 0));
        }
        {
            ScriptedMessages msgs;
            msgs.expectInfo(u"Przed zamknięcim należy zamknąć okienko edycji pozycji"_s);
            QVERIFY(tmr::FocusOpenEditWindow(&window, 1));
        }
        QVERIFY(tmr::FocusOpenEditWindow(&window, 2));   // other modes say nothing

        window.showMinimized();
        // The window system changes the state through events, so the check is repeated until it
        // holds or times out.
        QTRY_VERIFY(window.isMinimized());
        QVERIFY(tmr::FocusOpenEditWindow(&window, 5));
        QTRY_VERIFY(!window.isMinimized());
    }

    void fontFromString()
    {
        QFont base(u"Sans"_s, 8);
        // The italic base shows that the style is replaced, not added to: the setting names bold
        // and underline, and italic must go.
        base.setItalic(true);
        QColor color;
        const QFont font = tmr::FontFromSettingText(
            base, u"style=\"[fsBold,fsUnderline]\";color=\"$000000FF\";size=\"14\";name=\"Serif\";"_s, &color);
        QCOMPARE(font.family(), u"Serif"_s);
        QCOMPARE(font.pointSize(), 14);
        QVERIFY(font.bold() && font.underline() && !font.italic() && !font.strikeOut());
        QCOMPARE(color, QColor(255, 0, 0));

        // An empty setting leaves the font; unusable values keep what was there.
        QCOMPARE(tmr::FontFromSettingText(base, QString()), base);
        // The empty name and the size 0 are passed over, but an empty style still applies and
        // removes the italic.
        const QFont kept = tmr::FontFromSettingText(base, u"name=\"\";size=\"0\";style=\"\";"_s);
        QCOMPARE(kept.family(), base.family());
        QCOMPARE(kept.pointSize(), 8);
        QVERIFY(!kept.italic());
    }

    void fontOfWidget()
    {
        QLabel label;
        tmr::FontFromSettingText(&label, u"name=\"Serif\";size=\"11\";color=\"$00008000\";style=\"[fsItalic]\";"_s);
        QCOMPARE(label.font().family(), u"Serif"_s);
        QCOMPARE(label.font().pointSize(), 11);
        QVERIFY(label.font().italic());
        // The label's colour is set for both text roles. Green is the middle byte, so $00008000
        // gives 128.
        QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QCOMPARE(label.palette().color(QPalette::Text), QColor(0, 128, 0));
    }

    void qtColors()
    {
        QCOMPARE(tmr::toQColor(0x0000FF), QColor(255, 0, 0));
        QCOMPARE(tmr::toQColor(0x563412), QColor(0x12, 0x34, 0x56));
        QCOMPARE(tmr::fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
        // An invalid QColor has no parts to convert and becomes black.
        QCOMPARE(tmr::fromQColor(QColor()), tmr::clBlack);

        QPalette palette;
        // Three distinct colours, so that a system colour looked up in the wrong palette role is
        // noticed.
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
        palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
        palette.setColor(QPalette::Active, QPalette::Button, QColor(7, 8, 9));
        QCOMPARE(tmr::toQColor(tmr::clHighlight, palette), QColor(1, 2, 3));
        QCOMPARE(tmr::toQColor(tmr::WindowsColor(0xFF000005), palette), QColor(4, 5, 6));   // window
        QCOMPARE(tmr::toQColor(tmr::WindowsColor(0xFF00000F), palette), QColor(7, 8, 9));   // button face
        // A system colour number without a special expectation must still give a usable colour.
        QVERIFY(tmr::toQColor(tmr::WindowsColor(0xFF0000EE), palette).isValid());
    }
};

TMR_TEST_MAIN(GeneralHelpersUiTest)
#include "test_general_helpers_ui.moc"
