/*
 * Runs the two absence windows and their queries against a real test database, and checks what
 * they list, store, print and hand to other windows. Before each test a new database is filled
 * with two employees, one contract and the absence kinds; the test adds its own absences, opens a
 * window and works its actions as a user would. Editors, menus, dialogs, messages and printers are
 * replaced by scripted answers that must be in place before the action that needs them, since
 * those calls run inside the trigger. Results are read from the window's labels and grid, from the
 * recorded calls, or straight from the tables. Process-wide state that a test changes has to be
 * put back by the test or by the common cleanup.
 */
#include "employees_test_support.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/absences/absence_lists.h"
#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/absences/absence_list_windows.h"
#include "foundation/data/row_insert.h"
#include "foundation/print/line_printer.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/visible_columns_dialog.h"
#include "foundation/ui/print/report_preview.h"
#include "platform/clock.h"
#include "timerecords/rows/held_messages.h"
#include "timerecords/rows/time_row_repository.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::FileLinePrintServices;
using tmr::test::at;
using namespace tmr::employees;

// The absence lists on a fixture of two employees, Nowak (contract from
// 2020, May 2024 scheduled 7-15) and Adamski, with the time fixture's
// absence kinds. The queries of both windows under every filter; TPLACEF16's
// editor calls, delete and benefit card; TPLACEF15's prints.
class AbsenceListsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Built on the connection of m_database, so it is declared after it and released before it.
    std::unique_ptr<test::TimeFixture> m_fixture;
    // The ids below are given by the database in init() and hold for one test only.
    int m_nowak = 0;
    int m_adamski = 0;
    // Nowak's contract, the one the benefit card has to write into the absence. Adamski has none.
    int m_contract = 0;

    // Usable only between init() and cleanup(), while m_database is set.
    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Runs the built query exactly as the windows' query objects give it, select text and
    // bindings, and keeps the keys alone. As a set, the result says nothing of row order or of a
    // row returned twice.
    QSet<int> ids(const AbsenceListQuery &query)
    {
        db::Query q(db(), query.select);
        q.bind(query.bindings).exec();
        QSet<int> found;
        while (q.next())
            found.insert(q.value(u"UPR_ID"_s).toInt());
        return found;
    }

    // A payment date in UPR_DATA is what makes a row paid. The 10th of April lies outside the
    // March days that queries() filters by, so a paid row can match there only through the days of
    // the absence.
    void setPaid(int id)
    {
        db::execute(db(), u"UPDATE zprze SET UPR_DATA = :D WHERE UPR_ID = :ID"_s,
                    {{u":D"_s, QDate(2024, 4, 10)}, {u":ID"_s, id}});
    }

    // Reads the stored row anew at each call, so a check after a delete sees the database and not
    // an earlier copy. Empty when the month has no row.
    std::optional<timerecords::TimeRow> monthRow(int month)
    {
        return timerecords::TimeRowRepository(db()).find(m_nowak, 2024, month);
    }

    // The row of the absence in the window's grid, made current.
    void standOn(AbsenceListWindow &w, int id)
    {
        // The row is looked up by key because its position changes with sorting and reloads. A
        // failed QVERIFY returns from this helper alone, and the calling test runs on.
        const std::optional<int> row = w.DS->model()->rowOfKey(id);
        QVERIFY(row);
        w.DS->setCurrentRow(*row);
    }

private slots:
    void init()
    {
        // Qt Test calls this before each test function and each data row. The order matters: the
        // fixture needs the connection, and the contract needs Nowak's id.
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->standardAbsenceKinds();
        m_nowak = m_fixture->employee(u"Nowak"_s);
        m_adamski = m_fixture->employee(u"Adamski"_s);
        m_contract = m_fixture->contract(m_nowak, QDate(2020, 1, 1));
    }

    void cleanup()
    {
        // Runs after failed tests too, so a runner or a parameter slot left by one test cannot
        // reach the next. The fixture goes before the database whose connection it was given.
        setModalRunner({});
        setMenuRunner({});
        wPARAM.clear();
        m_fixture.reset();
        m_database.reset();
    }

    // "historyczne od :" 2024-03-10 to 2024-03-20: TPLACEF16 takes what
    // overlaps the days, TPLACEF15 what starts in them up to the end of the
    // last day; "bieżące" leaves paid rows out; the type picks the rows.
    void queries()
    {
        using test::TimeFixture;
        // Begins before the 10th and ends within the range: it overlaps the days but does not
        // start in them, so of the historic lists only the employee's has it.
        const int overlapping = m_fixture->absence(m_nowak, TimeFixture::Vacation, {2024, 3, 1}, {2024, 3, 12}, 8, 64);
        // This row and the next differ only in the hour they start on the last day. Midnight of
        // the 20th falls in both historic lists; 10:00 is past the employee list's limit but still
        // inside the register's, which runs to the end of the 20th.
        const int midnight = m_fixture->absenceAt(m_nowak, TimeFixture::Vacation, at(2024, 3, 20), at(2024, 3, 21), 2, 16);
        const int morning = m_fixture->absenceAt(m_nowak, TimeFixture::Vacation, at(2024, 3, 20, 10), at(2024, 3, 21), 2, 16);
        const int paid = m_fixture->absence(m_nowak, TimeFixture::Vacation, {2024, 3, 14}, {2024, 3, 15}, 2, 16);
        setPaid(paid);
        // The one row of the other type, with days inside the range, so that only the type can
        // keep it out of the vacation lists.
        const int sick = m_fixture->absence(m_nowak, TimeFixture::Sickness, {2024, 3, 11}, {2024, 3, 12}, 2, 16);
        // Adamski's row belongs in the register's lists but in none of Nowak's.
        const int other = m_fixture->absence(m_adamski, TimeFixture::Vacation, {2024, 3, 11}, {2024, 3, 11}, 1, 8);

        // One filter with the keys expected from each window's query; the name is what a failure
        // prints.
        struct Case
        {
            const char *name;
            int typ;
            AbsenceRange range;
            QSet<int> employee;   // TPLACEF16 of Nowak
            QSet<int> registry;   // TPLACEF15
        };
        // Outside the historic range the days do not count: the absence starting on 1 March is in
        // the register under "current" and "all", though not under "historic". The paid row is
        // missing from "current" alone.
        const QList<Case> cases{
            {"historic vacations", 0, AbsenceRange::Historic, {overlapping, midnight, paid},
             {midnight, morning, paid, other}},
            {"current vacations", 0, AbsenceRange::Current, {overlapping, midnight, morning},
             {overlapping, midnight, morning, other}},
            {"all vacations", 0, AbsenceRange::All, {overlapping, midnight, morning, paid},
             {overlapping, midnight, morning, paid, other}},
            {"historic sickness", 1, AbsenceRange::Historic, {sick}, {sick}},
        };
        for (const Case &c : cases) {
            AbsenceListFilter filter;
            filter.typ = c.typ;
            filter.range = c.range;
            // Set in every case, also where the range has to ignore them, so that a query applying
            // the days under "current" or "all" would lose rows and fail.
            filter.from = QDate(2024, 3, 10);
            filter.to = QDate(2024, 3, 20);
            QVERIFY2(ids(EmployeeAbsencesQuery(m_nowak, filter)) == c.employee, c.name);
            QVERIFY2(ids(AbsenceRegisterQuery(filter)) == c.registry, c.name);
            // True for the last case alone, type 1 with the historic range. Sickness under the
            // current range is checked in benefitCard() through the action's visibility.
            QCOMPARE(BenefitCardOffered(filter), c.typ == 1 && c.range != AbsenceRange::Current);
        }
    }

    // "Nowy urlop" calls the editor for a new vacation of the window's
    // employee with this grid as its list; the absence it saved becomes the
    // current row. "Edytuj" and the double click pass the row in modes 2
    // and 1; nothing is opened on an empty list.
    void editorCalls()
    {
        FixedClock clock(at(2024, 5, 20, 9));
        const int first = m_fixture->absence(m_nowak, 1, {2024, 5, 2}, {2024, 5, 2}, 1, 8);
        QList<AbsenceEditorCall> calls;
        int saved = 0;
        ScopedOpener<int(QWidget *, const AbsenceEditorCall &)> editor(
            AbsenceEditorOpener, [&](QWidget *, const AbsenceEditorCall &call) {
                calls.append(call);
                if (call.ID == 0)
                    saved = m_fixture->absence(m_nowak, 1, {2024, 5, 13}, {2024, 5, 14}, 2, 16);
                // The returned key is the row the window has to stand on afterwards: the new
                // absence for a call with ID 0, otherwise the one it was given.
                return call.ID == 0 ? saved : call.ID;
            });
        TPLACEF16 w;
        // The employee is set before show(), because the title and the count checked next already
        // depend on it.
        w.KON_ID = m_nowak;
        w.show();
        QVERIFY(w.windowTitle().startsWith(u"Pracownik : Nowak"_s));
        QCOMPARE(w.LIlosc->text(), u"Ilość : 1"_s);

        w.ANowyUrlop->trigger();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].ID, 0);
        QCOMPARE(calls[0].TYP, 0);
        QCOMPARE(calls[0].TRYB, 2);
        QCOMPARE(calls[0].KON_ID, m_nowak);
        QVERIFY(calls[0].Z_Przewin);
        QCOMPARE(w.DS->currentKey().toInt(), saved);
        QCOMPARE(w.LIlosc->text(), u"Ilość : 2"_s);

        // The newly saved absence is current at this point, so the older one has to be chosen
        // again before it can be edited.
        standOn(w, first);
        w.AEdytuj->trigger();
        // Emitting the grid's signal takes the place of a double click. It gives mode 1, while
        // "Edytuj" just above gave mode 2.
        emit w.DS->rowActivated(w.DS->currentRow());
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls[1].ID, first);
        QCOMPARE(calls[1].TRYB, 2);
        QCOMPARE(calls[2].TRYB, 1);
        QCOMPARE(w.DS->currentKey().toInt(), first);

        w.AKopiuj->trigger();
        QVERIFY(!w.APrzerwy->isEnabled());
        // Nowak has no sickness here, so the list becomes empty and "Edytuj" must add no call. The
        // count of 3 also shows that "Kopiuj" above opened no editor.
        w.RZasilki->click();
        QCOMPARE(w.LIlosc->text(), u"Ilość : 0"_s);
        w.AEdytuj->trigger();
        QCOMPARE(calls.size(), 3);
        w.hide();
    }

    // An approved absence is not deleted; the question names its days.
    void deleteApprovedRefused()
    {
        FixedClock clock(at(2024, 5, 20, 9));
        const int id = m_fixture->absence(m_nowak, 1, {2024, 5, 6}, {2024, 5, 7}, 2, 16);
        // Approval is written straight into the table before the window opens, so the list loads
        // the row as already approved.
        db::execute(db(), u"UPDATE zprze SET UPR_NICK_ZATW = 'KASIA' WHERE UPR_ID = :ID"_s, {{u":ID"_s, id}});
        TPLACEF16 w;
        w.KON_ID = m_nowak;
        w.show();
        standOn(w, id);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Przerwa Zatwierdzona brak możliowści kasowania"_s);
            w.AKasuj->trigger();
        }
        // This update goes past the open window, so the filter button is clicked before the second
        // attempt and the row is found again by its key.
        db::execute(db(), u"UPDATE zprze SET UPR_NICK_ZATW = NULL WHERE UPR_ID = :ID"_s, {{u":ID"_s, id}});
        w.RBiezace->click();
        standOn(w, id);
        {
            test::ScriptedMessages messages;
            // The question is answered with no, so the absence has to survive this attempt as well
            // as the refused one; the count of 1 below covers both.
            messages.expectAskDefaultNo(u"Czy skasować przerwę : 2024-05-06 - 2024-05-07"_s, false);
            w.AKasuj->trigger();
        }
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM zprze"_s).toInt(), 1);
        w.hide();
    }

    // With parameter 70 "1" the delete empties the day in the month row and
    // its totals follow; with "0" the month row stays as it was; a month
    // without a row gets none.
    void deleteRepostsMonth()
    {
        FixedClock clock(at(2024, 5, 20, 9));
        // Creates the month row for May only. June is left without one for the check that a delete
        // does not create it.
        m_fixture->scheduledMonth(m_nowak, 2024, 5);
        // Inserts an absence and posts it to the month row, so there are hours in the day for a
        // later delete to take out. The June absence is inserted without this step.
        const auto posted = [&](int day) {
            const int id = m_fixture->absence(m_nowak, 1, {2024, 5, day}, {2024, 5, day}, 1, 8);
            timerecords::HeldMessages held;
            AbsenceMonthRepost(held)(db(), m_nowak, 2024, 5);
            return id;
        };
        const int sixth = posted(6);
        const int seventh = posted(7);
        const int june = m_fixture->absence(m_nowak, 1, {2024, 6, 3}, {2024, 6, 3}, 1, 8);
        QCOMPARE(monthRow(5)->day(6).U, 8.0);
        // Two posted days of 8 hours each: 8 + 8 = 16.
        QCOMPARE(monthRow(5)->TMR_UG, 16.0);

        TPLACEF16 w;
        w.KON_ID = m_nowak;
        w.show();
        // Deletes through the window with the question answered yes, then checks that the row has
        // left the grid. Each call scripts its own single question.
        const auto remove = [&](int id, const QString &question) {
            standOn(w, id);
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(question, true);
            w.AKasuj->trigger();
            QVERIFY(!w.DS->model()->rowOfKey(id));
        };

        // Set while the window is already open, and changed to "0" further down without reopening
        // it, so the parameter has to be read at the time of the delete.
        m_fixture->parameter(70, u"1"_s);
        remove(sixth, u"Czy skasować przerwę : 2024-05-06 - 2024-05-06"_s);
        QCOMPARE(monthRow(5)->day(6).U, 0.0);
        QCOMPARE(monthRow(5)->day(6).CG, QString());
        QCOMPARE(monthRow(5)->day(7).U, 8.0);
        // One of the two days is gone: 16 - 8 = 8 hours, and one day left in TMR_UD.
        QCOMPARE(monthRow(5)->TMR_UG, 8.0);
        QCOMPARE(monthRow(5)->TMR_UD, 1.0);
        remove(june, u"Czy skasować przerwę : 2024-06-03 - 2024-06-03"_s);
        QVERIFY(!monthRow(6));

        m_fixture->parameter(70, u"0"_s);
        // The absence itself is deleted here too; only the month row keeps the 8 hours of the 7th,
        // and so its total of 8.
        remove(seventh, u"Czy skasować przerwę : 2024-05-07 - 2024-05-07"_s);
        QCOMPARE(monthRow(5)->day(7).U, 8.0);
        QCOMPARE(monthRow(5)->TMR_UG, 8.0);
        w.hide();
    }

    // "Karta zasiłkowa" of an unpaid sickness: shown only under "Zasiłki"
    // beyond "bieżące"; links the year's absences to the contract and
    // hands the template printer the employee, the year and "0".
    void benefitCard()
    {
        FixedClock clock(at(2024, 5, 20, 9));
        const int id = m_fixture->absence(m_nowak, test::TimeFixture::Sickness, {2024, 3, 11}, {2024, 3, 12}, 2, 16);
        // Unlinks the absence from any contract, so that the contract id found at the end can only
        // come from printing the card. It is the only row in the table, hence no condition.
        db::execute(db(), u"UPDATE zprze SET UPR_UMO_ID = 0"_s);
        QList<ReportTemplateCall> printed;
        QStringList slotValues;
        TPLACEF16 w;
        // Replaces the template printer. The wPARAM slots are copied during the call, because
        // their contents at that moment are what a printer would read.
        w.printTemplate = [&](const ReportTemplateCall &call) {
            printed.append(call);
            slotValues = {wPARAM.get(0), wPARAM.get(1), wPARAM.get(2)};
            return 1;
        };
        w.KON_ID = m_nowak;
        w.show();
        QVERIFY(!w.AKarta->isVisible());
        // The type alone is not enough: the window still stands on the current range, so the
        // action stays hidden until "Wszystkie" is clicked.
        w.RZasilki->click();
        QVERIFY(!w.AKarta->isVisible());
        w.RWszystkie->click();
        QVERIFY(w.AKarta->isVisible());
        standOn(w, id);
        w.AKarta->trigger();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].templateName, u"KartaZasilkowa.fr3"_s);
        QCOMPARE(printed[0].currency, u"PLN"_s);
        QCOMPARE(printed[0].printerIndex, -1);
        QCOMPARE(printed[0].copies, 1);
        QVERIFY(printed[0].preview);
        QCOMPARE(slotValues, (QStringList{QString::number(m_nowak), u"2024"_s, u"0"_s}));
        QCOMPARE(db::selectValue(db(), u"SELECT UPR_UMO_ID FROM zprze WHERE UPR_ID = :ID"_s, {{u":ID"_s, id}})
                     .toInt(),
                 m_contract);
        w.hide();
    }

    // TPLACEF15: "Ekranu" prints the register with the amount total as the
    // golden file holds it; "Ekran" prints the marked rows when two are
    // marked and all when one is, under the report name of the type.
    void registerPrints()
    {
        FixedClock clock(at(2024, 5, 20, 9));
        // The three amounts add up to 400.50 + 200 + 100.25 = 700.75. Nowak has one row and
        // Adamski two, which the surname counts below rely on.
        const int a = m_fixture->absence(m_nowak, 1, {2024, 5, 6}, {2024, 5, 7}, 2, 16, Money::fromDouble(400.50));
        const int b = m_fixture->absence(m_adamski, 1, {2024, 5, 8}, {2024, 5, 8}, 1, 8, Money::fromDouble(200));
        m_fixture->absence(m_adamski, 3, {2024, 5, 9}, {2024, 5, 9}, 1, 8, Money::fromDouble(100.25));
        // These two slots supply the operator and program names looked for in the printout.
        // cleanup() does not reset them, so the test empties them at its end.
        wSYSTEM.set(6, u"Anna"_s);
        wSYSTEM.set(23, u"TMR"_s);
        TPLACEF15 w;
        w.show();
        QVERIFY(w.windowTitle().startsWith(u"Przerwy"_s));
        QCOMPARE(w.LIlosc->text(), u"Ilość : 3"_s);
        QCOMPARE(w.LKolumna->text(), u"Kolumna : Akronim"_s);

        QTemporaryDir folder;
        const QString path = folder.filePath(u"przerwy.txt"_s);
        FileLinePrintServices services(path);
        // Line printing now goes to the file. The previous services are kept, because this object
        // and its folder end with the test.
        LinePrintServices *previous = setLinePrintServices(&services);
        TDRUK &druk = TDRUK::instance();
        // The printer object is shared by the whole process, so its settings are saved first and
        // put back right after the print. Defaults are applied before the three options, so the
        // output does not depend on what was stored.
        const LinePrintSettings stored = druk.settings();
        druk.applySettings({});
        druk.TypWydruku = drBW;
        druk.Pl = drLATIN852;
        druk.Bufor = true;
        w.AEkranu->trigger();
        druk.applySettings(stored);
        setLinePrintServices(previous);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The printed file is Windows-1250 with CRLF line ends, the golden file UTF-8 read in text
        // mode; both become lists of strings before they are compared.
        const QStringList lines = fromWindows1250(file.readAll()).split(u"\r\n"_s);
        QFile golden(qEnvironmentVariable("TMR_TEST_DATA") + u"/employees/absence_register.txt"_s);
        QVERIFY(golden.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
        // Equal sizes are checked first, which also keeps the index into expected within bounds.
        // Comparing line by line makes a failure show the line that differs.
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], expected[i]);

        // Counts the surnames on the first page, Adamski first and then Nowak, for whatever rows
        // are marked at the time of the call.
        const auto printed = [&] {
            const QString texts = w.screenPrint().pageTexts(0).join(u'|');
            QStringList names;
            for (const QString &surname : {u"Adamski"_s, u"Nowak"_s})
                names.append(QString::number(texts.count(surname)));
            return names;
        };
        // A single mark does not narrow the print: all three rows come out, so Adamski's two rows
        // give 4 and Nowak's one gives 2.
        w.DS->model()->setMarked(*w.DS->model()->rowOfKey(a), true);
        // Each row names its employee twice: in the acronym and the surname.
        QCOMPARE(printed(), (QStringList{u"4"_s, u"2"_s}));
        // With two marks only those rows are printed, one for each employee, so both surnames are
        // counted twice.
        w.DS->model()->setMarked(*w.DS->model()->rowOfKey(b), true);
        QCOMPARE(printed(), (QStringList{u"2"_s, u"2"_s}));
        QCOMPARE(w.LOznaczone->text(), u"Oznaczonych 2"_s);
        // Taken while two rows are marked; the preview opened below has to match its title and
        // page count.
        const ReportDocument document = w.screenPrint();
        QCOMPARE(document.title, u"ORB - Raport urlopy"_s);
        const QString texts = document.pageTexts(0).join(u'\n');
        for (const QString &part : {u"Operator : Anna"_s, u"Data wydruku : 2024-05-20 09:00:00"_s,
                                    u" Program : TMR"_s, u"Raport urlopy"_s})
            QVERIFY2(texts.contains(part), qPrintable(part + u" in "_s + texts));
        // "Ekran" previews that printout.
        QStringList previewed;
        // The answer is set before the trigger, as the preview runs inside it. It notes what is
        // shown and closes the preview at once.
        test::answerModal<ReportPreview>([&previewed](ReportPreview &preview) {
            previewed << preview.document().title << QString::number(preview.document().pageCount());
            return QDialog::Rejected;
        });
        w.AEkran->trigger();
        QCOMPARE(previewed, (QStringList{u"ORB - Raport urlopy"_s, QString::number(document.pageCount())}));
        // The report title follows the chosen type, even when the list has no rows of that type.
        w.RZasilki->click();
        QCOMPARE(w.screenPrint().title, u"ORB - Raport zasiłki"_s);
        wSYSTEM.set(6, {});
        wSYSTEM.set(23, {});
        w.hide();
    }

    // The grid's empty area: "Wydruk" opens the printed-columns dialog,
    // whose choice leaves the screen's columns alone and the printout's
    // column out; "Ekran" opens the visible-columns dialog.
    void registerPrintedColumns()
    {
        m_fixture->absence(m_nowak, 1, {2024, 5, 6}, {2024, 5, 7}, 2, 16);
        TPLACEF15 w;
        w.show();
        QStringList titles;
        // The menu's item, then the columns dialog it opens: "Nazwisko"
        // unticked and confirmed.
        test::answerModal<VisibleColumnsDialog>([&titles](VisibleColumnsDialog &dialog) {
            // One answer serves both dialogs of this test; the collected titles tell which of them
            // was opened.
            titles << dialog.windowTitle();
            for (int i = 0; i < dialog.list()->count(); ++i) {
                if (dialog.list()->item(i)->text() == u"Nazwisko"_s)
                    dialog.list()->item(i)->setCheckState(Qt::Unchecked);
            }
            return QDialog::Accepted;
        });
        // Sets the menu's answer first and then opens the menu, which runs until an item is
        // chosen. The point is mapped to global coordinates because popups are placed on the
        // screen.
        const auto choose = [&w](const QString &item) {
            test::answerMenu([item](QMenu &menu) { return test::actionByText(menu, item); });
            w.columnsMenu(w.DS->mapToGlobal(QPoint(5, 5)));
        };
        const auto printed = [&w] { return w.screenPrint().pageTexts(0).join(u'|'); };
        QVERIFY(printed().contains(u"Nowak"_s));

        choose(u"Wydruk"_s);
        QCOMPARE(titles, QStringList{u"Drukowane kolumny"_s});
        // The unticked caption "Nazwisko" belongs to the field KON_NAZWA1, and the fields left out
        // are kept by field name.
        QCOMPARE(w.UnprintedFields(), QSet<QString>{u"KON_NAZWA1"_s});
        QVERIFY(w.DS->isColumnVisible(u"KON_NAZWA1"_s));
        // Looks for the column's heading and not for "Nowak", since the acronym column still
        // prints the surname.
        QVERIFY(!printed().contains(u"Nazwisko"_s));

        // The same unticking, now in the dialog for the screen, hides the grid's column that the
        // first choice had left visible.
        choose(u"Ekran"_s);
        QCOMPARE(titles.last(), u"Widoczne kolumny"_s);
        QVERIFY(!w.DS->isColumnVisible(u"KON_NAZWA1"_s));
        w.hide();
    }

    // "Zawężenie wg frazy" keeps the rows whose first sort column begins
    // with the phrase; "Zerowanie zawężenia" shows all again.
    void registerNarrowing()
    {
        FixedClock clock(at(2024, 5, 20, 9));
        m_fixture->absence(m_nowak, 1, {2024, 5, 6}, {2024, 5, 7}, 2, 16);
        m_fixture->absence(m_adamski, 1, {2024, 5, 8}, {2024, 5, 8}, 1, 8);
        TPLACEF15 w;
        w.show();
        // The list opens sorted by the acronym, so the surname has to become the first sort column
        // before the phrase is compared with it.
        w.DS->titleClicked(w.DS->columnOf(u"KON_NAZWA1"_s));
        // Lower case on purpose: "nowa" has to match "Nowak", so the comparison must ignore case.
        w.EFraza->setText(u"nowa"_s);
        w.BZawezenie->click();
        QCOMPARE(w.LIlosc->text(), u"Ilość : 1"_s);
        QCOMPARE(w.DS->model()->value(0, u"KON_NAZWA1"_s).toString().trimmed(), u"Nowak"_s);
        w.BZerowanie->click();
        QCOMPARE(w.LIlosc->text(), u"Ilość : 2"_s);
        w.hide();
    }

    // A typed "od" or "do" that is no date is reported and the list stays
    // as it was, whatever the mistake.
    void mistypedFilterDateKeepsTheList_data()
    {
        // Qt Test runs the test once for each row below, each time with init() and cleanup()
        // around it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("od, no such month") << u"od"_s << u"2024-13-01"_s;
        QTest::newRow("do, two-digit year") << u"do"_s << u"24-05-31"_s;
        QTest::newRow("od, letters") << u"od"_s << u"maj"_s;
    }

    void mistypedFilterDateKeepsTheList()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        FixedClock clock(at(2024, 5, 20, 9));
        m_fixture->absence(m_nowak, 1, {2024, 5, 6}, {2024, 5, 7}, 2, 16);
        m_fixture->absence(m_adamski, 1, {2024, 5, 8}, {2024, 5, 8}, 1, 8);
        TPLACEF15 w;
        w.show();
        w.RHistoryczne->click();
        // Of the two absences only Adamski's starts on or after 8 May, as Nowak's starts on the
        // 6th. The count of 1 thus differs from the unfiltered 2, and a list reloaded without its
        // days would be noticed.
        w.EOd->setText(u"2024-05-08"_s);
        w.EDo->setText(u"2024-05-31"_s);
        w.USTAWQS();
        QCOMPARE(w.LIlosc->text(), u"Ilość : 1"_s);
        (field == u"od"_s ? w.EOd : w.EDo)->setText(typed);
        {
            test::ScriptedMessages messages;
            // The message has to quote the text just as it was typed. USTAWQS() is called directly
            // to apply the fields.
            messages.expectError(u"„"_s + typed + u"” nie jest poprawną datą."_s);
            w.USTAWQS();
        }
        QCOMPARE(w.LIlosc->text(), u"Ilość : 1"_s);
        w.hide();
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class.
TMR_TEST_MAIN(AbsenceListsTest)
#include "test_absence_lists.moc"
