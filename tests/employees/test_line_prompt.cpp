#include "test_main.h"

#include "employees/ui/line_prompt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr::employees;

// The one-line prompt driven offscreen: Enter confirms in one step, an
// empty text is a confirmed empty text, "Przerwij" abandons, and every use
// sets its own caption, label and button over the last one.
class LinePromptTest : public QObject
{
    Q_OBJECT

    // Runs `act` on the prompt once it is shown modally; the checks on what
    // it saw run after the prompt has closed.
    static void whenShown(std::function<void(TPRACOWF2 &)> act)
    {
        QTimer::singleShot(0, qApp, [act] {
            if (auto *w = qobject_cast<TPRACOWF2 *>(QApplication::activeModalWidget()))
                act(*w);
        });
    }

private slots:
    void enterConfirmsTheTypedText()
    {
        QStringList seen;
        bool focused = false;
        whenShown([&](TPRACOWF2 &w) {
            seen = {w.windowTitle(), w.Label1->text(), w.BitBtn1->text()};
            focused = w.focusWidget() == w.Edit1;
            QTest::keyClicks(w.Edit1, u"00451"_s);
            QTest::keyClick(w.Edit1, Qt::Key_Return);
        });
        QCOMPARE(AskLine(u"Szukaj wg karty"_s, u"Karta"_s, u"Szukaj"_s), std::optional(u"00451"_s));
        QCOMPARE(seen, QStringList({u"Szukaj wg karty"_s, u"Karta"_s, u"Szukaj"_s}));
        QVERIFY(focused);
        QCOMPARE(PRACOWF2().Edit1->echoMode(), QLineEdit::Password);
    }

    void aNewUseStartsEmptyAndEmptyIsConfirmed()
    {
        PRACOWF2().Edit1->setText(u"stare"_s);
        QString text = u"?"_s;
        whenShown([&](TPRACOWF2 &w) {
            text = w.Edit1->text();
            w.BitBtn1->click();
        });
        QCOMPARE(AskLine(u"Zmiana hasła"_s, u"Stare hasło :"_s, u"Dalej"_s), std::optional(QString()));
        QCOMPARE(text, QString());
    }

    void przerwijAbandons()
    {
        whenShown([](TPRACOWF2 &w) {
            QTest::keyClicks(w.Edit1, u"1234"_s);
            w.BitBtn2->click();
        });
        QCOMPARE(AskLine(u"Rejestracja karty"_s, u"Karta"_s, u"Rejestruj"_s), std::nullopt);
    }

    // Closing the window (Escape) abandons; the next use shows its own
    // caption, label and button, not those left by the last one.
    void closingAbandonsAndTheNextUseIsTheCallers()
    {
        whenShown([](TPRACOWF2 &w) {
            QTest::keyClicks(w.Edit1, u"0815"_s);
            QTest::keyClick(w.Edit1, Qt::Key_Escape);
        });
        QCOMPARE(AskLine(u"Rejestracja karty"_s, u"Karta"_s, u"Rejestruj"_s), std::nullopt);
        QStringList seen;
        whenShown([&](TPRACOWF2 &w) {
            seen = {w.windowTitle(), w.Label1->text(), w.BitBtn1->text(), w.Edit1->text()};
            w.reject();
        });
        QCOMPARE(AskLine(u"Zmiana hasła"_s, u"Stare hasło :"_s, u"Dalej"_s), std::nullopt);
        QCOMPARE(seen, QStringList({u"Zmiana hasła"_s, u"Stare hasło :"_s, u"Dalej"_s, QString()}));
    }
};

TMR_TEST_MAIN(LinePromptTest)
#include "test_line_prompt.moc"
