#include "recording_printer.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/print/line_printer.h"
#include "foundation/text/progress.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "modulelib/ui/group_schedules_window.h"
#include "modulelib/ui/month_card_dialog.h"
#include "platform/clock.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/rows/time_row_repository.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;
using timerecords::TimeRow;

namespace {

// Answers the month card's dialog with March 2024.
void chooseMarch2024()
{
    test::answerModal<TTMRF4>([](TTMRF4 &dialog) {
        dialog.EROK->setValue(2024);
        dialog.EMC->setCurrentIndex(2);
        dialog.accept();
    });
}

} // namespace

// The group schedules window offscreen, on March 2024 for two employees
// (Nowak, then Adamski: the list's order).
class GroupSchedulesWindowTest : public QObject
{
    Q_OBJECT

    // While it lives, answers each preview shown: keeps its first page's
    // texts and its parent, and closes it.
    class PreviewCloser
    {
    public:
        PreviewCloser() : m_before(setModalRunner({}))
        {
            setModalRunner(m_before);
            test::answerModal<ReportPreview>([this](ReportPreview &preview) {
                pages.append(preview.document().pageTexts(0));
                parents.append(preview.parentWidget());
                return QDialog::Rejected;
            });
        }
        ~PreviewCloser() { setModalRunner(std::move(m_before)); }
        PreviewCloser(const PreviewCloser &) = delete;
        PreviewCloser &operator=(const PreviewCloser &) = delete;

        QList<QStringList> pages;
        QList<QWidget *> parents;

    private:
        ModalRunner m_before;
    };

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    std::unique_ptr<FixedClock> m_clock;
    int m_nowak = 0;
    int m_adamski = 0;

    QSqlDatabase db() const { return m_database->db(); }

    TimeRow stored(int employee) const { return *timerecords::TimeRowRepository(db()).find(employee, 2024, 3); }

    static QModelIndex cell(TTMRF7 &w, int row, const QString &field)
    {
        return w.DS->model()->index(row, w.DS->columnOf(field));
    }

    static QVariant value(TTMRF7 &w, int row, const QString &field)
    {
        return w.DS->model()->value(row, field);
    }

    static bool type(TTMRF7 &w, int row, const QString &field, const QVariant &text)
    {
        return w.DS->model()->setData(cell(w, row, field), text, Qt::EditRole);
    }

    void approve(int employee)
    {
        db::execute(db(), u"UPDATE ztmr SET TMR_NICK_ZATW = 'SZEF' WHERE TMR_IDN = :I AND TMR_MC = 3"_s,
                    {{u":I"_s, employee}});
    }

private slots:
    void init()
    {
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30, 400)));
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->parameter(48, u"21"_s);
        m_fixture->parameter(49, u"7"_s);
        m_fixture->parameter(51, u"0"_s);
        m_nowak = m_fixture->employee(u"Nowak"_s);
        m_adamski = m_fixture->employee(u"Adamski"_s);
        ChosenIdList() = {m_nowak, m_adamski};
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(8, u"KADRY"_s);
    }

    void cleanup()
    {
        setModalRunner({});
        ChosenIdList().clear();
        m_fixture.reset();
        m_database.reset();
        m_clock.reset();
    }

    // The month's rows are created for the list and shown in its order;
    // the unit-wide values come from the parameters of the showing.
    void showsTheListedMonth()
    {
        m_fixture->parameter(48, u"22:30"_s);
        m_fixture->parameter(49, u"6"_s);
        m_fixture->parameter(51, u"abc"_s);
        TTMRF7 w;
        w.show();
        QCOMPARE(w.year(), 2024);
        QCOMPARE(w.month(), 3);
        QCOMPARE(w.windowTitle(), u"Harmonogramowanie"_s);
        QCOMPARE(w.DS->model()->totalRowCount(), 2);
        QCOMPARE(value(w, 0, u"KON_NAZWA1"_s).toString(), u"Nowak"_s);
        QCOMPARE(value(w, 1, u"KON_NAZWA1"_s).toString(), u"Adamski"_s);
        QCOMPARE(w.nightWindow(), timerecords::NightWindow::fromHours(22.5, 6));
        QCOMPARE(w.settlementMode(), 0);
        QCOMPARE(w.calendar().TMR_IDN, m_fixture->companyId());
        QVERIFY(w.calendar().TMR_H > 0);
        QCOMPARE(w.ENomGodziny->text(), formatPlainNumber(w.calendar().TMR_H));
        QCOMPARE(w.ENomDni->text(), formatPlainNumber(w.calendar().TMR_C1));
    }

    // Every opening starts in the schedule's grid, also after a button had
    // the focus: a Space meant for a cell presses no button.
    void opensInTheGrid()
    {
        TTMRF7 w;
        for (int opening = 0; opening < 2; ++opening) {
            w.show();
            QCOMPARE(w.focusWidget(), w.DS->view());
            w.BitBtn7->setFocus();
            w.hide();
        }
    }

    // Typed days are recalculated, written and shown at once.
    void typedDaysUpdateGridAndDatabase()
    {
        TTMRF7 w;
        w.show();
        QVERIFY(type(w, 0, u"TMR_5HG"_s, u"7-15"_s));
        QCOMPARE(value(w, 0, u"TMR_5H"_s).toDouble(), 8.0);
        QCOMPARE(value(w, 0, u"TMR_HG"_s).toDouble(), 8.0);
        w.Wykonanie();
        QCOMPARE(w.windowTitle(), u"Wykonanie"_s);
        QCOMPARE(w.Bwykonanie->text(), u"Harmonogram"_s);
        QVERIFY(w.BitBtn7->isHidden());
        QVERIFY(w.DS->isColumnVisible(u"TMR_5CG"_s));
        QVERIFY(!w.DS->isColumnVisible(u"TMR_5HG"_s));
        QVERIFY(type(w, 0, u"TMR_5CG"_s, u"6-18"_s));
        QCOMPARE(value(w, 0, u"TMR_5C1"_s).toDouble(), 12.0);
        QCOMPARE(value(w, 0, u"TMR_C1"_s).toDouble(), 12.0);
        const TimeRow row = stored(m_nowak);
        QCOMPARE(row.day(5).C2, 2.0);
        QCOMPARE(row.day(5).C3, 2.0);
        QCOMPARE(row.TMR_C4, 1.0);
        QCOMPARE(row.TMR_NICK_ZMI, u"ANNA"_s);
        QCOMPARE(row.TMR_DATA_ZMI.toString(u"yyyy-MM-dd hh:mm:ss"_s), u"2024-03-15 10:20:30"_s);
        QCOMPARE(stored(m_adamski).TMR_C1, 0.0);
        // The next showing is the schedule view again.
        w.hide();
        w.show();
        QCOMPARE(w.Bwykonanie->text(), u"Wykonanie"_s);
        QVERIFY(w.DS->isColumnVisible(u"TMR_5HG"_s));
    }

    void approvedRowRefusesEdits()
    {
        TTMRF7 w;
        w.show();
        approve(m_nowak);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Harmonogram zatwierdzony , brak możliwości poprawy."_s);
            type(w, 0, u"TMR_5HG"_s, u"7-15"_s);
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(value(w, 0, u"TMR_5HG"_s).toString(), QString());
        QCOMPARE(stored(m_nowak).day(5).HG, QString());
        QCOMPARE(stored(m_nowak).TMR_NICK_ZMI, QString());
    }

    // Two marked rows, one approved: one warning, the other generated.
    void generateSkipsApprovedRows()
    {
        m_fixture->contract(m_nowak, QDate(2020, 1, 1));
        m_fixture->contract(m_adamski, QDate(2020, 1, 1));
        m_fixture->shiftScheme(u"R1"_s, u"6-14"_s, u"12345"_s);
        TTMRF7 w;
        w.show();
        db::execute(db(), u"UPDATE ztmr SET TMR_ZMIANA = 'R1' WHERE TMR_MC = 3"_s);
        approve(m_nowak);
        w.DS->toggleMark(1);
        w.DS->toggleMark(0);
        w.DS->setCurrentRow(1);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Harmonogram dla pracownika: Nowak Jan jest ZATWIERDZONY"_s);
            w.GenerujHarmonogram();
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(stored(m_nowak).day(4).HG, QString());
        QCOMPARE(stored(m_adamski).day(4).HG, u"6-14"_s); // a Monday
        QCOMPARE(stored(m_adamski).TMR_HG, 21 * 8.0);
        QCOMPARE(value(w, 1, u"TMR_4HG"_s).toString(), u"6-14"_s);
        QCOMPARE(w.DS->currentRow(), 1);
        QCOMPARE(w.DS->model()->markedCount(), 2);
    }

    // "Generuj harmonogram" by one Space on the button: planned days typed
    // into the grid that the scheme changes are replaced only after "Tak";
    // "Nie" writes nothing. Nowak's "6-14" typed on Monday 4th and Tuesday
    // 5th March, the scheme 7-15.
    void generateAsksBeforeReplacingTypedDays()
    {
        m_fixture->contract(m_nowak, QDate(2020, 1, 1));
        m_fixture->shiftScheme(u"R1"_s, u"7-15"_s, u"12345"_s);
        TTMRF7 w;
        w.show();
        db::execute(db(), u"UPDATE ztmr SET TMR_ZMIANA = 'R1' WHERE TMR_MC = 3"_s);
        QVERIFY(type(w, 0, u"TMR_4HG"_s, u"6-14"_s));
        QVERIFY(type(w, 0, u"TMR_5HG"_s, u"6-14"_s));
        w.DS->setCurrentRow(0);
        for (const bool yes : {false, true}) {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(timerecords::ReplacePlannedDaysQuestion({2, 1}), yes);
            w.BitBtn7->setFocus();
            QTest::keyClick(w.BitBtn7, Qt::Key_Space);
            QCOMPARE(messages.pending(), 0);
            const QString expected = yes ? u"7-15"_s : u"6-14"_s;
            QCOMPARE(stored(m_nowak).day(4).HG, expected);
            QCOMPARE(stored(m_nowak).day(5).HG, expected);
            QCOMPARE(stored(m_nowak).day(6).HG, yes ? u"7-15"_s : QString());
            QCOMPARE(value(w, 0, u"TMR_4HG"_s).toString(), expected);
        }
    }

    // Approval stamps the workstation's time and the nick; the names turn lime.
    void approvalPaintsNamesLime()
    {
        TTMRF7 w;
        w.show();
        w.DS->setCurrentRow(1);
        w.Zatwierdz();
        const TimeRow row = stored(m_adamski);
        QCOMPARE(row.TMR_DATA_ZATW, QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
        QCOMPARE(row.TMR_NICK_ZATW, u"ANNA"_s);
        QCOMPARE(stored(m_nowak).TMR_NICK_ZATW, QString());
        QCOMPARE(w.DS->currentRow(), 1);
        QCOMPARE(w.cellColor(1, w.DS->columnOf(u"KON_NAZWA1"_s)), std::optional<WindowsColor>(0x00FF00));
        QCOMPARE(w.cellColor(0, w.DS->columnOf(u"KON_NAZWA1"_s)), std::optional<WindowsColor>());
        w.Odtwierdz();
        QCOMPARE(stored(m_adamski).TMR_NICK_ZATW, QString());
        QVERIFY(!stored(m_adamski).TMR_DATA_ZATW.isValid());
    }

    // Only an administrator deletes, and only the current row.
    void deleteForAdministrators()
    {
        wSYSTEM.set(1, u"0"_s);
        {
            TTMRF7 w;
            w.show();
            QVERIFY(w.XFBitBtn3->isHidden());
            QVERIFY(w.BitBtn11->isHidden());
            w.Kasuj();
            QCOMPARE(w.DS->model()->totalRowCount(), 2);
        }
        wSYSTEM.set(1, u"1"_s);
        TTMRF7 w;
        w.show();
        QVERIFY(!w.XFBitBtn3->isHidden());
        w.DS->toggleMark(1);
        w.DS->setCurrentRow(0);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować harmonogram dla Nowak Jan"_s, false, u"Kasowanie harmonogramu"_s);
            messages.expectAskDefaultNo(u"Czy skasować harmonogram dla Nowak Jan"_s, true, u"Kasowanie harmonogramu"_s);
            w.Kasuj();
            QCOMPARE(w.DS->model()->totalRowCount(), 2);
            w.Kasuj();
            QCOMPARE(messages.pending(), 0);
            QVERIFY(messages.shown().last().taskModal);
        }
        QVERIFY(!timerecords::TimeRowRepository(db()).find(m_nowak, 2024, 3));
        QVERIFY(timerecords::TimeRowRepository(db()).find(m_adamski, 2024, 3));
        QCOMPARE(w.DS->model()->totalRowCount(), 1);
    }

    // A day typed into the grid's editor is written when the window hides.
    void dayTypedBeforeHidingIsStored()
    {
        TTMRF7 w;
        w.show();
        QApplication::setActiveWindow(&w);
        const QModelIndex index = cell(w, 1, u"TMR_7HG"_s);
        w.DS->view()->setCurrentIndex(index);
        w.DS->view()->edit(index);
        auto *editor = w.DS->view()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(u"8-16"_s);
        w.hide();
        QCOMPARE(stored(m_adamski).day(7).HG, u"8-16"_s);
        QCOMPARE(stored(m_adamski).day(7).H, 8.0);
    }

    void previousMonthAcrossTheYear()
    {
        TTMRF7 w;
        w.show();
        w.EROK->setValue(2024);
        w.EMC->setCurrentIndex(0);
        w.S1Click();
        QCOMPARE(w.year(), 2023);
        QCOMPARE(w.month(), 12);
        QVERIFY(timerecords::TimeRowRepository(db()).find(m_nowak, 2023, 12));
        w.S2Click();
        QCOMPARE(w.year(), 2024);
        QCOMPARE(w.month(), 1);
    }

    // A holiday's column is green; in the execution view a day whose TYP
    // begins with "1" is $FF80FF, one with "1" second $FFFF80.
    void dayColours()
    {
        m_fixture->markCalendarDay(QDate(2024, 3, 5), u"3"_s);
        TTMRF7 w;
        w.show();
        QCOMPARE(w.cellColor(0, w.DS->columnOf(u"TMR_5HG"_s)), std::optional<WindowsColor>(0x008000));
        db::execute(db(), u"UPDATE ztmr SET TMR_6TYP = '11', TMR_7TYP = ' 1' WHERE TMR_IDN = :I AND TMR_MC = 3"_s,
                    {{u":I"_s, m_nowak}});
        w.USTAW_QS();
        QCOMPARE(w.cellColor(0, w.DS->columnOf(u"TMR_6CG"_s)), std::optional<WindowsColor>());
        w.Wykonanie();
        QCOMPARE(w.cellColor(0, w.DS->columnOf(u"TMR_6CG"_s)), std::optional<WindowsColor>(0xFF80FF));
        QCOMPARE(w.cellColor(0, w.DS->columnOf(u"TMR_7C1"_s)), std::optional<WindowsColor>(0xFFFF80));
        QCOMPARE(w.cellColor(0, w.DS->columnOf(u"TMR_5CG"_s)), std::optional<WindowsColor>(0x008000));
    }

    // The layout stored when the window hides comes back with the frozen
    // columns; the marks stay for the next call.
    void layoutAndMarksComeBack()
    {
        {
            TTMRF7 w;
            w.show();
            QCOMPARE(w.DS->fixedField(), u"TMR_H"_s);
            w.DS->setColumnVisible(u"KON_STAN"_s, false);
            w.DS->setColumnWidth(u"TMR_UD"_s, 77);
            w.DS->toggleMark(1);
            w.hide();
            w.show();
            QCOMPARE(w.DS->model()->markedKeys(), QVariantList{value(w, 1, u"TMR_ID"_s)});
            w.hide();
        }
        TTMRF7 w;
        w.show();
        QVERIFY(!w.DS->isColumnVisible(u"KON_STAN"_s));
        QCOMPARE(w.DS->columnWidth(u"TMR_UD"_s), 77);
        QCOMPARE(w.DS->fixedField(), u"TMR_H"_s);
        w.AZablokowane->setChecked(false);
        QCOMPARE(w.DS->fixedField(), QString());
        w.AZablokowane->setChecked(true);
        w.Wykonanie();
        QCOMPARE(w.DS->fixedField(), u"TMR_C"_s);
    }

    // Both columns under "Urlop" (days and hours) show at every opening:
    // the same window shown again and a new one over the stored layout.
    void vacationColumnsShowAtEveryOpening()
    {
        const auto bothShown = [](TTMRF7 &w) {
            for (const QString &field : {u"TMR_UD"_s, u"TMR_UG"_s}) {
                if (!w.DS->isColumnVisible(field) || w.DS->columnWidth(field) <= 0)
                    return false;
            }
            return true;
        };
        for (int window = 0; window < 2; ++window) {
            TTMRF7 w;
            for (int showing = 0; showing < 3; ++showing) {
                w.show();
                QVERIFY2(bothShown(w), qPrintable(u"window %1, showing %2"_s.arg(window).arg(showing)));
                w.hide();
            }
        }
    }

    // "Wydruk ewidencji" previews the month sheet of the marked employees.
    void monthSheetOfTheMarkedRows()
    {
        TTMRF7 w;
        w.show();
        w.DS->toggleMark(1);
        PreviewCloser closer;
        w.WydrukEwidencji();
        QCOMPARE(closer.pages.size(), 1);
        QCOMPARE(w.DS->model()->markedCount(), 1);
    }

    // "Wydruk harmonogramu całość" previews the marked employees, every
    // row's when none is marked; the current row stays.
    void overviewOfTheMarkedRows()
    {
        TTMRF7 w;
        w.show();
        QVERIFY(w.AWydrukHarmonogramuCalosc->isEnabled());
        PreviewCloser closer;
        const auto previewed = [&] {
            closer.pages.clear();
            w.WydrukHarmonogramuCalosc();
            return closer.pages.value(0);
        };
        w.DS->setCurrentRow(1);
        QStringList texts = previewed();
        QVERIFY(texts.contains(u"Nowak Jan"_s));
        QVERIFY(texts.contains(u"Adamski Jan"_s));
        w.DS->toggleMark(0);
        texts = previewed();
        QVERIFY(texts.contains(u"Nowak Jan"_s));
        QVERIFY(!texts.contains(u"Adamski Jan"_s));
        QCOMPARE(w.DS->currentRow(), 1);

        // "Wydruk harmonogramu": the list's sheets, in the grid's order:
        // the list's own before a title is clicked, then the title's.
        const auto sheets = [&] {
            closer.pages.clear();
            w.WydrukHarmonogramu();
            return closer.pages.value(0);
        };
        texts = sheets();
        QVERIFY(texts.indexOf(u"Nowak Jan"_s) >= 0);
        QVERIFY(texts.indexOf(u"Nowak Jan"_s) < texts.indexOf(u"Adamski Jan"_s));
        w.DS->titleClicked(w.DS->columnOf(u"KON_NAZWA1"_s));
        texts = sheets();
        QVERIFY(texts.indexOf(u"Adamski Jan"_s) >= 0);
        QVERIFY(texts.indexOf(u"Adamski Jan"_s) < texts.indexOf(u"Nowak Jan"_s));
    }

    // "Wydruk listy obecności": one preview per page; "Wydruk ewidencji
    // roczny": a preview of the one row, direct printing of several marked
    // rows; the current row stays.
    void attendanceAndYearlyPrintouts()
    {
        TTMRF7 w;
        w.show();
        for (QAction *item : {w.AWydrukListyObecnosci, w.AWydrukEwidencjiRoczny, w.AKartaEwidencji})
            QVERIFY(item->isEnabled());
        {
            PreviewCloser closer;
            w.WydrukListyObecnosci();
            QCOMPARE(closer.pages.size(), 1);
            QVERIFY(closer.pages.at(0).contains(u"Lista obecności na mc : 03-2024"_s));
            // In the grid's order: the list's, no title clicked.
            const QStringList &page = closer.pages.at(0);
            QVERIFY(page.indexOf(u"Nowak Jan"_s) >= 0);
            QVERIFY(page.indexOf(u"Nowak Jan"_s) < page.indexOf(u"Adamski Jan"_s));
            QCOMPARE(closer.parents.at(0), &w);
        }
        w.DS->setCurrentRow(1);
        {
            PreviewCloser closer;
            w.WydrukEwidencjiRoczny();
            QCOMPARE(closer.pages.size(), 1);
            QVERIFY(closer.pages.at(0).contains(u"Jan Adamski"_s));
        }
        test::RecordingPrinter printer;
        LinePrintServices *previous = setLinePrintServices(&printer);
        w.DS->toggleMark(0);
        w.DS->toggleMark(1);
        w.WydrukEwidencjiRoczny();
        setLinePrintServices(previous);
        QCOMPARE(printer.printed.size(), 2);
        QVERIFY(printer.printed.at(0).pageTexts(0).contains(u"Jan Nowak"_s));
        QCOMPARE(w.DS->currentRow(), 1);
    }

    // "Karta ewidencji Czasu Pracy": the print dialog, then the card of the
    // chosen month; Abort prints nothing.
    void monthCardFromTheWindow()
    {
        TTMRF7 w;
        w.show();
        PreviewCloser closer;
        chooseMarch2024();
        w.KartaEwidencji();
        QCOMPARE(closer.pages.size(), 1);
        QVERIFY(closer.pages.at(0).contains(u"KARTA EWIDENCJI CZASU PRACY"_s));
        QVERIFY(closer.pages.at(0).contains(u"Nowak Jan"_s));
        test::answerModal<TTMRF4>([](TTMRF4 &) { return QDialog::Rejected; });
        w.KartaEwidencji();
        QCOMPARE(closer.pages.size(), 1);
        w.hide();

        // The card prints by unit and period: an empty grid does not stop it.
        ChosenIdList() = {999999};
        TTMRF7 empty;
        empty.show();
        QCOMPARE(empty.DS->model()->totalRowCount(), 0);
        closer.pages.clear();
        chooseMarch2024();
        empty.KartaEwidencji();
        QCOMPARE(closer.pages.size(), 1);
        QVERIFY(closer.pages.at(0).contains(u"Nowak Jan"_s));
    }
};

TMR_TEST_MAIN(GroupSchedulesWindowTest)
#include "test_group_schedules_window.moc"
