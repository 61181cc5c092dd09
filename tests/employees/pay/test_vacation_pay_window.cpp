/*
 * Checks the vacation pay base window TPLACEF18 from its fields through its opener to its printed
 * sheet, with the amounts worked out from rows that init inserts. Each test function gets its own
 * database holding one contract, the company's calendar month and two paid months. The window
 * needs the employee and both absence dates set before FormShow, which fills the fields that the
 * tests then read or print. The decimal separator, wSYSTEM and the printer are shared state, so
 * they are reset after use.
 */
#include "employees_test_support.h"
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "employees/ui/install_windows.h"
#include "employees/ui/pay/vacation_pay_window.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/row_insert.h"
#include "foundation/print/line_printer.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "platform/clock.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::FileLinePrintServices;
using namespace tmr::employees;

// TPLACEF18 on a fixture: employee Nowak Jan with a contract of 4200 a
// month, May 2024 of 21 working days (168 hours), variable pay of 1000 paid
// in April for 160 hours and 500 paid in March for 150 hours; the absence
// runs from 2024-05-06 to 2024-05-10. The masked texts with either decimal
// separator, the opener, and the printout against its golden file.
class VacationPayWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;
    const QDateTime m_from{QDate(2024, 5, 6), QTime(0, 0)};
    const QDateTime m_to{QDate(2024, 5, 10), QTime(0, 0)};

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // TMR_C1 has two uses here: in the company's row it holds the month's working days (21), in
    // the employee's row the hours worked (160, 150).
    void setWorked(int owner, int year, int month, double c1)
    {
        timerecords::TimeRow row = m_fixture->monthRow(owner, year, month);
        row.TMR_C1 = c1;
        m_fixture->save(row);
    }

    // Adds a payroll line with one amount of component 10. It settles the month it is paid in, so
    // the hours come from that same month's row: 28 April goes with April's 160 hours.
    void payLine(int contract, int list, const QDate &paid, const QString &amount)
    {
        const int line = insertRow(db(), u"zlista"_s,
                                   {{u"ULI_ULG_ID"_s, list},
                                    {u"ULI_UMO_ID"_s, contract},
                                    {u"ULI_KON_ID"_s, m_employee},
                                    {u"ULI_OKRES"_s, QDate(paid.year(), paid.month(), 1)},
                                    {u"ULI_DATA"_s, paid}})
                             .toInt();
        insertRow(db(), u"zlistas"_s,
                  {{u"ULS_ULI_ID"_s, line},
                   {u"ULS_ULW_OZN"_s, u"W"_s},
                   {u"ULS_ULW_KOD"_s, 10},
                   {u"ULS_KWOTA"_s, Money::fromText(amount).toVariant()}});
    }

    // Finds a field by its object name. A missing one gives a text that no check expects; an empty
    // string would pass for EMiesiac3, which is expected to be empty.
    static QString text(TPLACEF18 &w, const char *name)
    {
        auto *edit = w.findChild<QLineEdit *>(QString::fromLatin1(name));
        return edit ? edit->text() : u"<missing>"_s;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Nowak"_s);
        const int contract = m_fixture->contract(m_employee, QDate(2020, 1, 1));
        db::execute(db(), u"UPDATE zumowy SET UMO_KWOTA = 4200 WHERE UMO_ID = :ID"_s, {{u":ID"_s, contract}});
        // One ";" makes one contract amount count, so the fixed part is UMO_KWOTA alone.
        m_fixture->parameter(245, u";"_s);
        // The employee gets no row for May, so the fixed hours come from this calendar month: 21
        // days x 8 = 168.
        setWorked(m_fixture->companyId(), 2024, 5, 21);
        // Z marks component 10 as variable pay; without this row the two payments below would not
        // count.
        insertRow(db(), u"zsklad"_s, {{u"ULW_OZN"_s, u"W"_s}, {u"ULW_KOD"_s, 10}, {u"ULW_URLOP"_s, u"Z"_s}});
        const int reg = insertRow(db(), u"hrejestry"_s,
                                  {{u"REJ_OZN"_s, u"LWY"_s}, {u"REJ_FIR_ID"_s, m_fixture->companyId()}})
                            .toInt();
        const int list = insertRow(db(), u"zlistag"_s, {{u"ULG_REJESTR"_s, reg}}).toInt();
        setWorked(m_employee, 2024, 4, 160);
        setWorked(m_employee, 2024, 3, 150);
        payLine(contract, list, QDate(2024, 4, 28), u"1000"_s);
        payLine(contract, list, QDate(2024, 3, 28), u"500"_s);
    }

    void cleanup()
    {
        // Puts back the blank setting, which stands for the comma, because the tests after texts
        // expect comma amounts.
        RegistrySetting(RegDecimalSeparator, u" "_s);
        m_fixture.reset();
        m_database.reset();
    }

    void texts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("sep");
        QTest::newRow("program's separator") << u" "_s << u","_s;
        // The spaces around the point do not matter: the fields are expected to show a plain
        // point.
        QTest::newRow("registry setting 5") << u" . "_s << u"."_s;
    }

    // Every field, the month columns 3, 2, 1; a month not found shows zeros.
    void texts()
    {
        QFETCH(QString, setting);
        QFETCH(QString, sep);
        // Set before the window is built, so that its texts are made with this separator.
        RegistrySetting(RegDecimalSeparator, setting);
        TPLACEF18 w;
        w.KON_ID = m_employee;
        w.UPR_OD = m_from;
        w.UPR_DO = m_to;
        w.FormShow();
        // Takes its text by value and swaps the comma, so one list of expected texts serves both
        // rows of data.
        const auto s = [&](QString t) { return t.replace(u',', sep); };
        QCOMPARE(w.windowTitle(), u"Podstawa dla urlopu"_s);
        // The leading spaces are part of the masked text: amounts are padded to 9 characters and
        // hourly rates to 11.
        QCOMPARE(text(w, "EPodstawaS"), s(u"  4200,00"_s));
        QCOMPARE(text(w, "EGodzinyS"), u"168"_s);
        // 4200 / 168 hours = 25.
        QCOMPARE(text(w, "EStawkaS"), s(u"    25,0000"_s));
        // Month 1 is the latest one, the month before the absence; higher numbers go further back.
        QCOMPARE(text(w, "EMiesiac1"), u"kwiecień 2024"_s);
        QCOMPARE(text(w, "EPodstawaM1"), s(u"  1000,00"_s));
        QCOMPARE(text(w, "EGodzinyM1"), u"160"_s);
        QCOMPARE(text(w, "EMiesiac2"), u"marzec 2024"_s);
        QCOMPARE(text(w, "EPodstawaM2"), s(u"   500,00"_s));
        QCOMPARE(text(w, "EGodzinyM2"), u"150"_s);
        QCOMPARE(text(w, "EMiesiac3"), QString());
        QCOMPARE(text(w, "EPodstawaM3"), s(u"     0,00"_s));
        QCOMPARE(text(w, "EGodzinyM3"), u"0"_s);
        QCOMPARE(text(w, "ESumaPodstaw"), s(u"  1500,00"_s));
        QCOMPARE(text(w, "ESumaGodzin"), u"310"_s);
        // The variable rate is taken from the sums, (1000 + 500) / (160 + 150) = 4.8387, and not
        // from an average of the monthly rates. With the fixed 25 it gives 29.8387, shown below as
        // 29,84.
        QCOMPARE(text(w, "EStawkaZ"), s(u"     4,8387"_s));
        QCOMPARE(text(w, "EStawka"), s(u"    29,84"_s));
        // Month 3 stands left of month 2, month 2 left of month 1.
        w.show();
        // Positions mean something only once show() has laid the window out. Index 0 is month 1,
        // so x has to fall as the index grows.
        QVERIFY(w.EMiesiac[2]->x() < w.EMiesiac[1]->x());
        QVERIFY(w.EMiesiac[1]->x() < w.EMiesiac[0]->x());
        w.hide();
    }

    // The opener registered at start shows the window for the absence and
    // gives the total hourly base as it closed.
    void opener()
    {
        installWindows();
        const auto open = tmr::opener(VacationPayBaseOpener);
        QVERIFY(open);
        QWidget owner;
        QString shown;
        // Queued before open(), which does not return until the window closes; the timer fires
        // inside its modal loop, reads a field and closes the window.
        QTimer::singleShot(0, &owner, [&] {
            auto *w = qobject_cast<TPLACEF18 *>(QApplication::activeModalWidget());
            QVERIFY(w);
            shown = w->EGodzinyS->text();
            w->reject();
        });
        // The result is the masked text with its padding, not a number, and it is returned even
        // though the window was closed by reject().
        QCOMPARE(open(&owner, m_employee, m_from, m_to), u"    29,84"_s);
        QCOMPARE(shown, u"168"_s);
    }

    // "Wydruk" writes the sheet line by line as the golden file holds it.
    void printout()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"urlop.txt"_s);
        FileLinePrintServices services(path);
        LinePrintServices *previous = setLinePrintServices(&services);
        FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
        wSYSTEM.set(5, u"FIRMA"_s);
        wSYSTEM.set(23, u"TMR"_s);
        TDRUK &druk = TDRUK::instance();
        // Keeps the settings of the shared printer object, so that the values set below do not
        // outlast this test.
        const LinePrintSettings stored = druk.settings();
        druk.applySettings({});
        druk.TypWydruku = drBW;
        druk.Pl = drLATIN852;
        druk.Bufor = true;

        TPLACEF18 w;
        w.KON_ID = m_employee;
        w.UPR_OD = m_from;
        w.UPR_DO = m_to;
        // Fills the sheet without showing the window; Wydruk then prints it.
        w.FormShow();
        w.Wydruk();

        // Comes ahead of the checks, because a failed one returns at once and would skip the
        // restoring.
        druk.applySettings(stored);
        setLinePrintServices(previous);
        wSYSTEM.set(5, {});
        wSYSTEM.set(23, {});

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = fromWindows1250(file.readAll()).split(u"\r\n"_s);
        // The folder comes from the environment; when the variable is unset the path starts at the
        // root and the open check below fails.
        QFile golden(qEnvironmentVariable("TMR_TEST_DATA") + u"/employees/vacation_pay_sheet.txt"_s);
        QVERIFY(golden.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(u'\n');
        // Equal sizes are checked first, which keeps expected[i] in range in the loop.
        QCOMPARE(lines.size(), expected.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines[i], expected[i]);
    }
};

TMR_TEST_MAIN(VacationPayWindowTest)
#include "test_vacation_pay_window.moc"
