/*
 * Drives the dialog TTMRF15 through its own buttons and checks which cards reach the printer or
 * the preview. init() writes this year's rows and swaps the global printer and progress services
 * for a recording printer and a progress that can cancel; cleanup() puts the former ones back. The
 * single test is one long session with the same window, so list, marks and check box carry over
 * from step to step and the order of the steps matters.
 */
#include "recording_printer.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "foundation/print/line_printer.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "modulelib/ui/yearly_card_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

// "Wydruk Ewidencji Czasu Pracy": the company's employees of a year, their
// yearly cards printed or previewed in marking order.
class AttendanceYearlyCardsWindowTest : public QObject
{
    Q_OBJECT

    // Progress whose user cancels after the given number of steps.
    class CancellingProgress : public NullProgress
    {
    public:
        // The default is far above the number of cards printed here, so a run is cancelled only
        // when a test lowers it.
        int cancelAfter = 1000;
        int steps = 0;
        QString title;

        void Start(const QString &text, int, bool) override
        {
            title = text;
            // Each run counts from zero; otherwise the steps of an earlier print would use up the
            // allowance of the next.
            steps = 0;
        }
        // True means that the user cancels. With cancelAfter = 1 the first step gives 1 > 1,
        // false, and the second 2 > 1, true, so one card gets through.
        bool Postep() override { return ++steps > cancelAfter; }
    };

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    test::RecordingPrinter m_printer;
    // The services set before init(), kept so that cleanup() can restore them and no global
    // pointer to a member of this object remains.
    LinePrintServices *m_previousPrinter = nullptr;
    CancellingProgress m_progress;
    Progress *m_previousProgress = nullptr;
    QList<int> m_employees;

    // Finds the employee by the first text ending in the given name the fixture's employees share,
    // so it suits cards that print the surname first. Empty when no text matches.
    static QString cardName(const ReportDocument &card)
    {
        const QStringList texts = card.pageTexts(0);
        for (const QString &text : texts)
            if (text.endsWith(u" Jan"_s))
                return text;
        return {};
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(m_database->db());
        m_fixture->company(u"Alfa"_s);
        const int year = QDate::currentDate().year();
        m_employees.clear();
        for (const QString &surname : {u"Nowak"_s, u"Adamski"_s, u"Zieliński"_s, u"Bez"_s}) {
            const int employee = m_fixture->employee(surname);
            // This employee exists without a month row, so the list must show three of the four.
            if (surname != u"Bez"_s)
                m_fixture->monthRow(employee, year, 2);
            m_employees.append(employee);
        }
        m_printer.printed.clear();
        m_printer.installed = true;
        m_previousPrinter = setLinePrintServices(&m_printer);
        m_progress.cancelAfter = 1000;
        m_previousProgress = setProgress(&m_progress);
    }

    void cleanup()
    {
        setModalRunner({});
        setLinePrintServices(m_previousPrinter);
        setProgress(m_previousProgress);
        m_fixture.reset();
        m_database.reset();
    }

    void listsAndPrintsTheMarkedEmployees()
    {
        TTMRF15 w;
        w.show();
        QCOMPARE(w.SpinEdit1->value(), QDate::currentDate().year());
        QCOMPARE(w.SpinEdit1->maximum(), 2100);
        QVERIFY(w.CheckBox1->isChecked());
        QCOMPARE(w.windowTitle(), u"Wydruk Ewidencji Czasu Pracy"_s);

        // Nothing before "Przelicz".
        w.BitBtn2->click();
        QVERIFY(m_printer.printed.isEmpty());

        w.BitBtn1->click();
        // The rows are sorted by surname, although Nowak was created first.
        QCOMPARE(w.DS->model()->totalRowCount(), 3);
        QCOMPARE(w.DS->model()->value(0, u"KON_NAZWA1"_s).toString(), u"Adamski"_s);
        QCOMPARE(w.DS->model()->value(2, u"KON_NAZWA1"_s).toString(), u"Zieliński"_s);
        {
            // An open list without marks gives a warning, whereas the click before the list was
            // opened passed in silence.
            test::ScriptedMessages messages;
            messages.expectWarning(u"Brak oznaczonych pracowników do wydruku."_s);
            w.BitBtn2->click();
        }

        // Marked as Zieliński, Adamski, Nowak: printed in the list's order.
        w.CheckBox1->setChecked(false);
        for (const int row : {2, 0, 1})
            w.DS->toggleMark(row);
        w.BitBtn2->click();
        QCOMPARE(m_progress.title, u"Wydruk Ewidencji Czasu Pracy"_s);
        QCOMPARE(m_printer.printed.size(), 3);
        QCOMPARE(cardName(m_printer.printed.at(0)), u"Adamski Jan"_s);
        QCOMPARE(cardName(m_printer.printed.at(1)), u"Nowak Jan"_s);
        QCOMPARE(cardName(m_printer.printed.at(2)), u"Zieliński Jan"_s);

        // A cancel after the first card stops the loop.
        m_printer.printed.clear();
        // The three marks are still set from the previous print, so a loop that ignored the cancel
        // would print three cards.
        m_progress.cancelAfter = 1;
        w.BitBtn2->click();
        QCOMPARE(m_printer.printed.size(), 1);

        // No printer: the report layer's warning, and the loop stops.
        m_printer.printed.clear();
        m_progress.cancelAfter = 1000;
        m_printer.installed = false;
        {
            test::ScriptedMessages messages;
            // One warning is expected for three marked cards; a loop that went on would raise it
            // again for the next card.
            messages.expectWarning(noPrinterWarningText());
            w.BitBtn2->click();
        }
        QVERIFY(m_printer.printed.isEmpty());

        // With "Podgląd" each card is previewed.
        m_printer.installed = true;
        w.CheckBox1->setChecked(true);
        // Removes the three earlier marks, so exactly one card is left to preview.
        w.DS->model()->clearMarks();
        w.DS->toggleMark(0);
        int previewed = 0;
        // Answers the preview window in place of a user, counting it and closing it, so the click
        // below does not wait for anyone.
        test::answerWindow(u"TQRStandardPreview"_s, [&previewed](QDialog &) {
            ++previewed;
            return QDialog::Rejected;
        });
        w.BitBtn2->click();
        QCOMPARE(previewed, 1);
        QVERIFY(m_printer.printed.isEmpty());

        // Hiding closes the list; the next showing proposes this year again.
        w.SpinEdit1->setValue(2001);
        w.hide();
        QVERIFY(!w.DS->model()->isOpen());
        w.show();
        QCOMPARE(w.SpinEdit1->value(), QDate::currentDate().year());
        // With the list closed the button behaves as before the first "Przelicz": nothing is
        // printed.
        w.BitBtn2->click();
        QVERIFY(m_printer.printed.isEmpty());
    }
};

TMR_TEST_MAIN(AttendanceYearlyCardsWindowTest)
#include "test_attendance_yearly_cards_window.moc"
