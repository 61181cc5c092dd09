/*
 * Drives the sickness base window TPLACEF19 offscreen and checks its fields, the row it stores and
 * the sheet it prints. Before each test function, init builds a new database with parameters, a
 * contract, planned hours and payroll lines, and cleanup takes it down. The window is reached in
 * two ways: through the registered opener, which blocks in a modal loop and is driven from a
 * queued timer, or built directly and filled by prepare before show. Both ways take their input
 * from the same call record. Shared state such as wSYSTEM, the print services and the printer
 * settings has to be put back after use.
 */
#include "employees_test_support.h"
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/pay/payroll_parameters.h"
#include "employees/ui/install_windows.h"
#include "employees/ui/pay/sickness_base_window.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/row_insert.h"
#include "foundation/print/line_printer.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "platform/clock.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::FileLinePrintServices;
using namespace tmr::employees;

namespace {

// Enters text as a user would: the selection makes the keys replace the old value, and Return
// makes QLineEdit emit editingFinished, which setText alone would not do.
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// TPLACEF19 offscreen: employee Nowak Jan with a contract of 3000 + 500,
// rates 13.71, the minimum wage 1000; reference month July 2024 (the
// absence starts on 2024-07-10). June 2024 paid 3000 fixed over 20 of 20
// days, May 2024 2400 fixed and 800 variable over 14 of 21 days. A new
// sheet through the opener (its months and rates, typing a month, the
// question on closing, what it hands back), the view mode, and the
// printout against its golden file.
class SicknessBaseWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Works on the connection owned by m_database, so it must go first; the declaration order
    // ensures that too when the test object is destroyed.
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;
    int m_contract = 0;
    // The helpers count k months back from here: k = 1 is June 2024, k = 2 is May 2024.
    const QDate m_reference{2024, 7, 1};

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Adds one payroll line with its 'W' components. The line is dated the 10th of the month it
    // settles (the 1st plus 9 days), so both dates fall in the same month. The codes must be among
    // the zsklad rows of init.
    void pay(int k, int list, const QList<std::pair<int, QString>> &amounts)
    {
        const QDate month = m_reference.addMonths(-k);
        const int line = insertRow(db(), u"zlista"_s,
                                   {{u"ULI_ULG_ID"_s, list},
                                    {u"ULI_UMO_ID"_s, m_contract},
                                    {u"ULI_KON_ID"_s, m_employee},
                                    {u"ULI_OKRES"_s, month},
                                    {u"ULI_DATA"_s, month.addDays(9)}})
                             .toInt();
        for (const auto &[code, amount] : amounts) {
            insertRow(db(), u"zlistas"_s,
                      {{u"ULS_ULI_ID"_s, line},
                       {u"ULS_ULW_OZN"_s, u"W"_s},
                       {u"ULS_ULW_KOD"_s, code},
                       {u"ULS_KWOTA"_s, Money::fromText(amount).toVariant()}});
        }
    }

    // Plans 8 hours on each calendar day from 1 to `days`; a sickFrom above 0 adds an absence from
    // that day to the last planned one. planned(2, 21, 15) covers 15 to 21 May, 21 - 15 + 1 = 7
    // days, which leaves 14 of 21 worked.
    void planned(int k, int days, int sickFrom = 0)
    {
        const QDate month = m_reference.addMonths(-k);
        timerecords::TimeRow row = m_fixture->monthRow(m_employee, month.year(), month.month());
        row.TMR_H = days;
        for (int d = 1; d <= days; ++d)
            row.day(d).H = 8;
        m_fixture->save(row);
        if (sickFrom > 0)
            m_fixture->absence(m_employee, 5, month.addDays(sickFrom - 1), month.addDays(days - 1),
                               days - sickFrom + 1, 0);
    }

    // The defaults ask for a new sheet (id 0, mode 2). Counted from 1 July, the absence starts on
    // the 10th and OKRES is the 15th.
    SicknessBaseCall call(int id = 0, int mode = 2) const
    {
        SicknessBaseCall c;
        c.ID = id;
        c.TRYB = mode;
        c.KON_ID = m_employee;
        c.DATAOD = m_reference.addDays(9).startOfDay();
        c.OKRES = m_reference.addDays(14).startOfDay();
        c.KOD_ZUS = u"331"_s;
        return c;
    }

    // Gives a directly built window the same input that the opener takes as one record. Callers
    // run it before show().
    void prepare(TPLACEF19 &w, const SicknessBaseCall &c)
    {
        w.prepare(c.ID, c.TRYB);
        w.KON_ID = c.KON_ID;
        w.DATAOD = c.DATAOD;
        w.OKRES = c.OKRES;
        w.KOD_ZUS = c.KOD_ZUS;
    }

private slots:
    void init()
    {
        // The parameter cache is not part of the database object, so without this a test could
        // read rates left by an earlier one.
        ResetPayrollParameterCache();
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Nowak"_s);
        m_contract = m_fixture->contract(m_employee, QDate(2015, 1, 1));
        db::execute(db(), u"UPDATE zumowy SET UMO_KWOTA = 3000, UMO_KWOTA1 = 500"_s);
        // Codes 1, 3 and 17 add up to the expected rate: 9.76 + 2.45 + 1.5 = 13.71. Code 21 is the
        // minimum wage. The others get 1, so that a wrong code in the sum would show.
        for (int code = 1; code <= PayrollZCodeCount; ++code) {
            const QString value = code == 1 ? u"9.76"_s
                : code == 3                 ? u"2.45"_s
                : code == 17                ? u"1.5"_s
                : code == 21                ? u"1000"_s
                                            : u"1"_s;
            insertRow(db(), u"zparam"_s,
                      {{u"ULP_FIRMA"_s, 0},
                       {u"ULP_OZN"_s, u"Z"_s},
                       {u"ULP_KOD"_s, code},
                       {u"ULP_KWOTA"_s, Money::fromText(value).toVariant()},
                       {u"ULP_DATA_OD"_s, QDate(2000, 1, 1)}});
        }
        // S makes code 10 a fixed component and Z makes code 20 a variable one; the pay calls
        // below depend on this.
        insertRow(db(), u"zsklad"_s, {{u"ULW_OZN"_s, u"W"_s}, {u"ULW_KOD"_s, 10}, {u"ULW_RODZAJ"_s, u"S"_s}});
        insertRow(db(), u"zsklad"_s, {{u"ULW_OZN"_s, u"W"_s}, {u"ULW_KOD"_s, 20}, {u"ULW_RODZAJ"_s, u"Z"_s}});
        // The number must match the absence kind that planned() uses.
        m_fixture->absenceKind(5, u"L4"_s, false, false, true);
        const int reg = insertRow(db(), u"hrejestry"_s,
                                  {{u"REJ_OZN"_s, u"LWY"_s}, {u"REJ_FIR_ID"_s, m_fixture->companyId()}})
                            .toInt();
        const int list =
            insertRow(db(), u"zlistag"_s, {{u"ULG_REJESTR"_s, reg}, {u"ULG_NICK_ZATW"_s, u"ADMIN"_s}}).toInt();
        planned(1, 20);
        pay(1, list, {{10, u"3000"_s}});
        planned(2, 21, 15);
        pay(2, list, {{10, u"2400"_s}, {20, u"800"_s}});
    }

    void cleanup()
    {
        // Qt Test runs cleanup after a failed test as well, so the user set by
        // newSheetThroughOpener does not reach the next one.
        wSYSTEM.set(2, {});
        m_fixture.reset();
        m_database.reset();
        ResetPayrollParameterCache();
    }

    // A new sheet through the opener: its months and rates; a month typed
    // updates its base and the totals; closing asks, saves with the stamp
    // and hands back the sheet, its daily base and its month 1.
    void newSheetThroughOpener()
    {
        installWindows();
        const auto open = tmr::opener(SicknessBaseOpener);
        QVERIFY(open);
        FixedClock clock(QDateTime(QDate(2024, 7, 12), QTime(9, 30)));
        wSYSTEM.set(2, u"KADRY"_s);
        QWidget owner;
        test::ScriptedMessages messages;
        QStringList seen;
        // The call to open() blocks until the window closes, so these steps are queued first and
        // run inside its modal loop. Texts are collected in `seen` and compared afterwards,
        // because a failing comparison here would return before reject() and leave the window
        // open.
        QTimer::singleShot(0, &owner, [&] {
            auto *w = qobject_cast<TPLACEF19 *>(QApplication::activeModalWidget());
            QVERIFY(w);
            seen << w->windowTitle() << w->EOKRES[0]->text() << w->EOKRES[11]->text() << w->ESKL[0]->text();
            // Index 4 is month 5, February 2024. 2500 for 16 of 20 days becomes 2500 / 16 x 20 =
            // 3125, and less 13.71% it is 2696.56. It is the one month counted, so the total is
            // the same, and a thirtieth of it is 89.89.
            type(w->EDNIN[4], u"20"_s);
            type(w->EDNI[4], u"16"_s);
            type(w->EKWOTA[4], u"2500"_s);
            seen << w->EPOD[4]->text() << w->ESUMA->text() << w->EILM->text() << w->EPD->text();
            // The answer has to be scripted before reject() raises the question; true means save.
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
            w->reject();
        });
        const SicknessBaseResult result = open(&owner, call());
        QCOMPARE(seen, (QStringList{u"Podstawa chorobowego"_s, u"2024-06"_s, u"2023-07"_s, u"13,71"_s,
                                    u"2 696,56"_s, u"2 696,56"_s, u"1"_s, u"89,89"_s}));
        QVERIFY(result.ID > 0);
        QCOMPARE(result.PODSTAWA.toText(), u"89.8900"_s);
        QCOMPARE(result.DATA, QDate(2024, 6, 1).startOfDay());
        // Reads the table itself, to show that the answer led to a write and that the stamp came
        // from wSYSTEM slot 2 and the fixed clock.
        db::Query q(db(), u"SELECT UPO_POD5, UPO_NICK_ZMI, UPO_DATA_ZMI, UPO_OKRES12 FROM zpod WHERE UPO_ID = :ID"_s);
        q.bind(u":ID"_s, result.ID).exec();
        QVERIFY(q.next());
        QCOMPARE(Money::fromVariant(q.value(0)).toText(), u"2696.5600"_s);
        QCOMPARE(q.value(1).toString(), u"KADRY"_s);
        QCOMPARE(q.dateTimeValue(u"UPO_DATA_ZMI"_s), QDateTime(QDate(2024, 7, 12), QTime(9, 30)));
        QCOMPARE(q.dateValue(u"UPO_OKRES12"_s), QDate(2023, 7, 1));
    }

    // View mode: no saving, no calculation, no typing.
    void viewMode()
    {
        const int id = insertRow(db(), u"zpod"_s, {{u"UPO_OKRES1"_s, QDate(2024, 6, 1)}, {u"UPO_KWOTA1"_s, 100}})
                           .toInt();
        TPLACEF19 w;
        prepare(w, call(id, 1));
        w.show();
        auto *zapisz = w.findChild<QPushButton *>(u"buttonZapisz"_s);
        auto *przelicz = w.findChild<QPushButton *>(u"buttonPrzelicz"_s);
        QVERIFY(zapisz && przelicz);
        QVERIFY(!zapisz->isEnabled());
        QVERIFY(!przelicz->isEnabled());
        QVERIFY(w.EKWOTA[0]->isReadOnly());
        QCOMPARE(w.EOKRES[0]->text(), u"2024-06"_s);
        // Browse shows that opening the sheet did not start an edit of its row.
        QCOMPARE(w.sheet().row().state(), BufferState::Browse);
        w.hide();
        QCOMPARE(w.ID, id);
    }

    // "Przelicz" then "Wydruk": the sheet line by line as the golden file holds it.
    void printout()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"chorobowe.txt"_s);
        FileLinePrintServices services(path);
        LinePrintServices *previous = setLinePrintServices(&services);
        FixedClock clock(QDateTime(QDate(2024, 7, 12), QTime(10, 0)));
        wSYSTEM.set(5, u"FIRMA"_s);
        wSYSTEM.set(23, u"TMR"_s);
        TDRUK &druk = TDRUK::instance();
        // TDRUK is one shared instance, so its settings are kept here and put back below; applying
        // empty settings first gives a known starting point.
        const LinePrintSettings stored = druk.settings();
        druk.applySettings({});
        druk.TypWydruku = drBW;
        druk.Pl = drLATIN852;
        druk.Bufor = true;

        TPLACEF19 w;
        prepare(w, call());
        w.show();
        // On a new sheet the payroll months do not enter the totals by themselves, so this has to
        // come before printing.
        w.actionPrzelicz->trigger();
        w.Wydruk();
        w.Anuluj();

        // Shared state is restored before the first check, since a failing QVERIFY or QCOMPARE
        // leaves the function at once.
        druk.applySettings(stored);
        setLinePrintServices(previous);
        wSYSTEM.set(5, {});
        wSYSTEM.set(23, {});

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The printed file is Windows-1250 with CRLF, the golden file UTF-8 with LF. A closing
        // line end gives an empty last element on either side, so it counts in the sizes.
        const QStringList lines = fromWindows1250(file.readAll()).split(u"\r\n"_s);
        QFile golden(qEnvironmentVariable("TMR_TEST_DATA") + u"/employees/sickness_base_sheet.txt"_s);
        QVERIFY(golden.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
        // The common lines are compared before the sizes, so a difference is reported at the first
        // line that departs, not just as a wrong count.
        for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
            QCOMPARE(lines[i], expected[i]);
        QCOMPARE(lines.size(), expected.size());
    }
};

// The Q_OBJECT class is defined in a source file, so its moc output has to be included after the
// definition.
TMR_TEST_MAIN(SicknessBaseWindowTest)
#include "test_sickness_base_window.moc"
