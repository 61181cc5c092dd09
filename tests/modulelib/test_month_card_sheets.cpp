/*
 * Builds the schedule overview, the schedule sheets and the month card from a test database and
 * compares the texts, fonts, fill colours and page counts of the finished documents. init() gives
 * each test its own database with one company, its 2024 calendar and three scheduled employees,
 * and cleanup() drops it again. The helpers overview(), sheets() and monthCard() fill a report's
 * public fields and call build(); the tests then search pageTexts(), where a string matches only a
 * whole text item. units() adds two further units for the tests that need them. The PDF test also
 * runs pdfinfo and pdftotext, which must be installed.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/print/report_renderer.h"
#include "modulelib/month_card.h"
#include "modulelib/schedule_overview.h"
#include "modulelib/schedule_sheets.h"
#include "modulelib/ui/month_card_dialog.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

// The library's schedule printouts, read page by page.
class MonthCardSheetsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Works on the connection of m_database, so it is declared after it and destroyed before it.
    std::unique_ptr<test::TimeFixture> m_fixture;
    // The employee ids belong to the database of the running test; init() sets them anew each
    // time.
    int m_nowak = 0;
    int m_adamski = 0;

    // Usable only between init() and cleanup(), since m_database is null outside them.
    QSqlDatabase db() const { return m_database->db(); }

    // An empty order leaves the sorting to the report.
    ReportDocument overview(int year, int month, const QString &order = {}) const
    {
        TTMRW7 report;
        // Listed against the alphabet, so a result with Adamski first shows that the report sorted
        // the rows itself.
        report.KON_TID = {m_nowak, m_adamski};
        report.ROK = year;
        report.MC = month;
        report.SORTOWANIE = order;
        FixedPitchMeasure measure;
        return report.build(db(), measure);
    }

    // Units A1 "Dział produkcji" and B2 "Magazyn" with one employee each
    // beside the fixture's three of "Produkcja"; March 2024 rows for both.
    struct Units
    {
        // Both fields hold the id of the unit's employee, not of the unit.
        int a1 = 0;
        int b2 = 0;
    };
    Units units()
    {
        // B2 goes in before A1, so a list that starts with A1 cannot simply follow the order of
        // insertion.
        insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"B2"_s}, {u"KON_NAZWA1"_s, u"Magazyn"_s}});
        insertRow(db(), u"hkontrah"_s,
                  {{u"KON_TYP"_s, u"J"_s}, {u"KON_SKROT"_s, u"A1"_s}, {u"KON_NAZWA1"_s, u"Dział produkcji"_s}});
        test::TimeFixture::Employee a1;
        a1.surname = u"Kowalska"_s;
        a1.name = u"Anna"_s;
        a1.unit = u"A1"_s;
        // The copy keeps the first name, which is why the tests expect "Wiśniewski Anna".
        test::TimeFixture::Employee b2 = a1;
        b2.surname = u"Wiśniewski"_s;
        b2.unit = u"B2"_s;
        // Braces evaluate from left to right, so the employee of A1 is created before the one of
        // B2.
        Units made{m_fixture->employee(a1), m_fixture->employee(b2)};
        for (const int employee : {made.a1, made.b2})
            m_fixture->scheduledMonth(employee, 2024, 3);
        return made;
    }

    // Always March 2024, the month units() schedules. With id 0 the unit decides who is printed;
    // another id picks that one employee.
    ReportDocument monthCard(const QString &unit, int id = 0) const
    {
        TTMRW1 report;
        report.ROK = 2024;
        report.MC = 3;
        report.ID = id;
        report.JEDNOSTKA = unit;
        FixedPitchMeasure measure;
        return report.build(db(), measure);
    }

private slots:
    // Qt Test calls this before every test function and again for every data row, so changes to
    // the tables never reach the next case.
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        // db() dereferences m_database, so the database has to be created first.
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company(u"Alfa"_s);
        m_nowak = m_fixture->employee(u"Nowak"_s);
        m_adamski = m_fixture->employee(u"Adamski"_s);
        // Kept out of the members because the tests look for this employee by name only, mostly to
        // see whether a selection leaves him out.
        const int other = m_fixture->employee(u"Zieliński"_s);
        for (const auto &[year, month] : {std::pair{2024, 2}, std::pair{2024, 3}, std::pair{2024, 4}})
            for (const int employee : {m_nowak, m_adamski, other})
                m_fixture->scheduledMonth(employee, year, month, u"7-15"_s, 8);
        // Writes the company's own rows to ztmr; the month card test reads the nominal hours from
        // them.
        m_fixture->calendarYear(2024);
    }

    // Runs even when a failed check has left the test early, so the slots set by
    // extraFieldAndOrder() cannot leak into a later test.
    void cleanup()
    {
        wSYSTEM.set(4, QString());
        wSYSTEM.set(17, QString());
        // The fixture goes first because it uses the database's connection.
        m_fixture.reset();
        m_database.reset();
    }

    // The listed employees only, with their planned days; the company's
    // calendar is no employee.
    void overviewOfTheListedEmployees()
    {
        // A value with a fraction, so the check for "167,5" below also covers the decimal comma.
        db::execute(db(), u"UPDATE ztmr SET TMR_HG = 167.5 WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                    {{u":I"_s, m_nowak}});
        const ReportDocument document = overview(2024, 3);
        QCOMPARE(document.pageCount(), 1);
        QCOMPARE(document.orientation, PageOrientation::Landscape);
        const QStringList texts = document.pageTexts(0);
        QVERIFY(texts.contains(u"Harmonogram czasu pracy za mc 03-2024"_s));
        QVERIFY(texts.contains(u"Alfa"_s));
        for (const QString &heading : {u"Imię i nazwisko"_s, u"Jednostka"_s, u"Grupa"_s, u"nominał godziny"_s, u"31"_s})
            QVERIFY2(texts.contains(heading), qPrintable(heading));
        // Zieliński has rows for March too, so only the selection in KON_TID can keep him out.
        QVERIFY(!texts.contains(u"Zieliński Jan"_s));
        // Without an order surname and first name; the grid's order otherwise.
        QVERIFY(texts.indexOf(u"Adamski Jan"_s) < texts.indexOf(u"Nowak Jan"_s));
        const QStringList descending = overview(2024, 3, u"KON_NAZWA1 DESC"_s).pageTexts(0);
        QVERIFY(descending.indexOf(u"Nowak Jan"_s) < descending.indexOf(u"Adamski Jan"_s));
        // The column does not exist, so the whole order is dropped, DESC included, and the
        // surnames ascend again.
        const QStringList unknown = overview(2024, 3, u"NIEMA DESC"_s).pageTexts(0);
        QVERIFY(unknown.indexOf(u"Adamski Jan"_s) < unknown.indexOf(u"Nowak Jan"_s));
        // March 2024 has 31 days with five Saturdays and five Sundays, which leaves 21 planned
        // days for each of the two employees.
        QCOMPARE(texts.count(u"7-15"_s), 2 * 21);
        QVERIFY(texts.contains(u"167,5"_s));
    }

    // Days past the month's end print nothing.
    void shortMonths_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("April") << 4 << 30;
        QTest::newRow("February of a leap year") << 2 << 29;
    }

    void shortMonths()
    {
        QFETCH(int, month);
        QFETCH(int, days);
        const QStringList texts = overview(2024, month).pageTexts(0);
        // For April 28, 29 and 30 must be there and 31 must not; for February 2024 both 30 and 31
        // must be missing.
        for (int d = 28; d <= 31; ++d)
            QCOMPARE(texts.contains(QString::number(d)), d <= days);
    }

    // Unlike the overview, the sheets take their employees as an argument of build(), and the
    // order of the ids counts.
    ReportDocument sheets(const TypID &ids, int year, int month, const QString &order = {}) const
    {
        TTMRW2 report;
        report.ROK = year;
        report.MC = month;
        report.SORT = order;
        FixedPitchMeasure measure;
        return report.build(db(), measure, ids);
    }

    // Six employees to a page; the blocks of the last page without one
    // print nothing.
    void sheetsOfThirteen()
    {
        TypID ids;
        for (int i = 0; i < 13; ++i) {
            // Two digits with a leading zero, from Pracownik00 to Pracownik12, so the order by
            // name and the order of the ids agree.
            const int employee = m_fixture->employee(u"Pracownik%1"_s.arg(i, 2, 10, QLatin1Char('0')));
            m_fixture->scheduledMonth(employee, 2024, 3);
            ids.append(employee);
        }
        const ReportDocument document = sheets(ids, 2024, 3);
        // 13 employees fill two pages of six and leave one for the third.
        QCOMPARE(document.pageCount(), 3);
        QCOMPARE(document.orientation, PageOrientation::Landscape);
        QVERIFY(document.pageTexts(0).contains(u"Strona : 1 / 3"_s));
        const QStringList last = document.pageTexts(2);
        QVERIFY(last.contains(u"Strona : 3 / 3"_s));
        QVERIFY(last.contains(u"Harmonogram pracy na mc : 03-2024"_s));
        // One employee on the last page means one block heading and one line for Saturday 2 March;
        // empty blocks would raise either count.
        QCOMPARE(last.count(u"Dzień mc"_s), 1);
        QCOMPARE(last.count(u"2 So"_s), 1);
        QVERIFY(last.contains(u"Pracownik12 Jan"_s));
        QCOMPARE(document.pageTexts(0).count(u"Dzień mc"_s), 6);
        QVERIFY(document.pageTexts(0).indexOf(u"Pracownik00 Jan"_s) < document.pageTexts(0).indexOf(u"Pracownik01 Jan"_s));
    }

    // The print dialog offers every unit by its padded short name and
    // gives the unit back without blanks; the current year and month.
    void monthCardDialog()
    {
        units();
        // The short name is padded to ten characters and followed by one blank: "A1" plus nine
        // blanks, then the unit's name. "Wszystkie" comes first and stands for no particular unit.
        const QStringList expected{u"Wszystkie"_s, u"A1         Dział produkcji"_s, u"B2         Magazyn"_s};
        QCOMPARE(MonthCardUnitItems(db()), expected);
        TTMRF4 dialog;
        QCOMPARE(dialog.ESKAD->count(), 3);
        QCOMPARE(dialog.ESKAD->currentText(), u"Wszystkie"_s);
        const QStringList taken{u"Wszystkie"_s, u"A1"_s, u"B2"_s};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(dialog.ESKAD->itemText(i), expected.at(i));
            // unit() reads the current entry, so each one is selected before its short name is
            // compared.
            dialog.ESKAD->setCurrentIndex(i);
            QCOMPARE(dialog.unit(), taken.at(i));
        }
        QCOMPARE(dialog.EROK->value(), QDate::currentDate().year());
        QCOMPARE(dialog.EROK->maximum(), 2100);
        QCOMPARE(dialog.month(), QDate::currentDate().month());
        // The unit is cut from the first ten characters, so the eleventh, "X", is lost although no
        // blank precedes it.
        QCOMPARE(MonthCardUnit(u"LONGUNIT12X Nazwa"_s), u"LONGUNIT12"_s);
    }

    // Every employee of the month, or one unit's with the unit's name; one
    // employee by id.
    void monthCardSelection()
    {
        const Units made = units();
        const QStringList all = monthCard(u"Wszystkie"_s).pageTexts(0);
        QCOMPARE(monthCard(u"Wszystkie"_s).orientation, PageOrientation::Landscape);
        for (const QString &name : {u"Nowak Jan"_s, u"Adamski Jan"_s, u"Zieliński Jan"_s, u"Kowalska Anna"_s,
                                    u"Wiśniewski Anna"_s})
            QVERIFY2(all.contains(name), qPrintable(name));
        QVERIFY(all.contains(u"KARTA EWIDENCJI CZASU PRACY"_s));
        QVERIFY(all.indexOf(u"Adamski Jan"_s) < all.indexOf(u"Zieliński Jan"_s));
        for (const QString &heading : {u"Nazwisko i Imię"_s, u"31"_s, u"Godziny przeprac."_s, u"Nadgodziny 100"_s,
                                       u"Godziny nocne"_s, u"Wszystkie"_s, u"MIESIĄC"_s})
            QVERIFY2(all.contains(heading), qPrintable(heading));

        // The unit's name is expected here as well, as the card was asked for by the short name
        // only.
        const QStringList a1 = monthCard(u"A1"_s).pageTexts(0);
        QVERIFY(a1.contains(u"Kowalska Anna"_s));
        QVERIFY(a1.contains(u"Dział produkcji"_s));
        for (const QString &name : {u"Nowak Jan"_s, u"Wiśniewski Anna"_s})
            QVERIFY2(!a1.contains(name), qPrintable(name));

        // The id narrows the card to one employee even though the unit is "Wszystkie".
        const QStringList one = monthCard(u"Wszystkie"_s, made.b2).pageTexts(0);
        QVERIFY(one.contains(u"Wiśniewski Anna"_s));
        QVERIFY(!one.contains(u"Kowalska Anna"_s));
        // A unit without rows prints no line and no unit name.
        const QStringList none = monthCard(u"C3"_s).pageTexts(0);
        // No unit C3 exists; the card still has a first page with its title.
        QVERIFY(!none.contains(u"Nowak Jan"_s));
        QVERIFY(none.contains(u"KARTA EWIDENCJI CZASU PRACY"_s));
    }

    // Hours worked print in the normal font, a day without hours its
    // label in the small one; the totals and their sums; the nominal hours
    // of the lowest own company.
    void monthCardDaysAndTotals()
    {
        // The made ids are needed to give each of the two employees a row of known figures.
        const Units made = units();
        // Day 4 gets 7.5 hours, and day 5 gets none but the label "UW", so one row shows both ways
        // a day can print.
        db::execute(db(), u"UPDATE ztmr SET TMR_4C1 = 7.5, TMR_5C1 = 0, TMR_5CG = 'UW', TMR_C1 = 7.5, TMR_UG = 8,"
                          " TMR_UD = 1, TMR_ZG = 0, TMR_ZD = 0, TMR_C2 = 1.25, TMR_C3 = 2, TMR_C4 = 3"
                          " WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                    {{u":I"_s, made.a1}});
        // The second row differs in every total, so each sum below depends on both employees or on
        // the one that is not zero.
        db::execute(db(), u"UPDATE ztmr SET TMR_C1 = 160, TMR_UG = 0, TMR_UD = 0, TMR_ZG = 16, TMR_ZD = 2,"
                          " TMR_C2 = 0.5, TMR_C3 = 0, TMR_C4 = 1"
                          " WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                    {{u":I"_s, made.b2}});
        // Read before the second company is added, because companyId() is asked again below for
        // the later one.
        const double nominal = db::selectValue(db(), u"SELECT TMR_H FROM ztmr WHERE TMR_IDN = :I AND TMR_ROK = 2024"
                                                     " AND TMR_MC = 3"_s,
                                               {{u":I"_s, m_fixture->companyId()}})
                                   .toDouble();
        // A missing row would read as 0 and make the comparison with the printed hours worthless.
        QVERIFY(nominal > 0);
        // A later own company, the login's, with other nominal hours.
        m_fixture->company(u"Beta"_s);
        // Gives the later company rows of its own; without them the update to 999 would change
        // nothing and its absence would prove nothing.
        m_fixture->calendarYear(2024);
        db::execute(db(), u"UPDATE ztmr SET TMR_H = 999 WHERE TMR_IDN = :I"_s, {{u":I"_s, m_fixture->companyId()}});
        // Moves Wiśniewski into unit A1, so the card of A1 has two employees to add up.
        db::execute(db(), u"UPDATE hkontrah SET KON_STAN = 'A1' WHERE KON_ID = :I"_s, {{u":I"_s, made.b2}});

        const ReportDocument document = monthCard(u"A1"_s);
        const ReportPage &page = document.pages.at(0);
        const QStringList texts = page.texts();
        QVERIFY(texts.contains(u"Nominalna ilość godzin :"_s));
        QVERIFY(texts.contains(QString::number(nominal)));
        QVERIFY(!texts.contains(u"999"_s));
        const ReportItem *hours = page.findText(u"7,5"_s);
        QVERIFY(hours);
        QCOMPARE(hours->font.pointSize, 8.0);
        const ReportItem *label = page.findText(u"UW"_s);
        QVERIFY(label);
        QCOMPARE(label->font.pointSize, 6.0);
        // The sums of the eight totals, in their order, at the end.
        const QStringList sums = texts.mid(texts.size() - 8);
        // In order: 7.5 + 160, 8 + 0, 1 + 0, 0 + 16, 0 + 2, 1.25 + 0.5, 2 + 0 and 3 + 1.
        QCOMPARE(sums, (QStringList{u"167,5"_s, u"8"_s, u"1"_s, u"16"_s, u"2"_s, u"1,75"_s, u"2"_s, u"4"_s}));
    }

    // A month of many employees runs over pages, each with the headings.
    void monthCardPages()
    {
        // With the three employees of init() the card has 63 rows, more than one page holds.
        for (int i = 0; i < 60; ++i)
            m_fixture->scheduledMonth(m_fixture->employee(u"Osoba%1"_s.arg(i, 2, 10, QLatin1Char('0'))), 2024, 3);
        const ReportDocument document = monthCard(u"Wszystkie"_s);
        QVERIFY(document.pageCount() > 1);
        for (int p = 0; p < document.pageCount(); ++p)
            QCOMPARE(document.pageTexts(p).count(u"Nazwisko i Imię"_s), 1);
        // The title belongs to the first page alone, while the column headings repeat on every
        // page.
        QCOMPARE(document.pageTexts(0).count(u"KARTA EWIDENCJI CZASU PRACY"_s), 1);
        QVERIFY(!document.pageTexts(1).contains(u"KARTA EWIDENCJI CZASU PRACY"_s));
        QVERIFY(document.pageTexts(document.pageCount() - 1).contains(u"Osoba59 Jan"_s));
    }

    // The schedule sheets as a PDF: landscape pages with the Polish texts.
    void sheetsPdf()
    {
        // Removes the PDF together with the folder when the test returns.
        QTemporaryDir folder;
        const QString file = folder.filePath(u"harmonogram.pdf"_s);
        QVERIFY(writeReportPdf(sheets({m_nowak, m_adamski}, 2024, 3), file));
        QProcess info;
        info.start(u"pdfinfo"_s, {file});
        // Also false when the tool could not be started, so a missing pdfinfo fails here and not
        // at the comparison.
        QVERIFY(info.waitForFinished(30000));
        const QString details = QString::fromUtf8(info.readAllStandardOutput());
        // Captures width and height; a page of 842 x 595 would pass the landscape check and 595 x
        // 842 would not.
        const QRegularExpressionMatch size =
            QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+)"_s).match(details);
        QVERIFY2(size.hasMatch(), qPrintable(details));
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
        QProcess text;
        // The "-" sends the text to standard output, so no second file is needed.
        text.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString read = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString &expected : {u"Dzień mc"_s, u"Śr"_s, u"03-2024"_s, u"Nowak Jan"_s})
            QVERIFY2(read.contains(expected), qPrintable(expected));
    }

    // Polish day names, hours in the Polish form and nothing for 0, no
    // days past the month's end.
    void dayRows()
    {
        // Replaces the planned 8 hours of two working days, Monday the 4th and Tuesday the 5th.
        db::execute(db(), u"UPDATE ztmr SET TMR_4H = 7.5, TMR_5H = 0 WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                    {{u":I"_s, m_nowak}});
        const QStringList march = sheets({m_nowak}, 2024, 3).pageTexts(0);
        for (const QString &label : {u"2 So"_s, u"3 N"_s, u"4 Pn"_s, u"6 Śr"_s, u"31 N"_s})
            QVERIFY2(march.contains(label), qPrintable(label));
        QVERIFY(march.contains(u"7,5"_s));
        // 21 working days less the two changed above; a day with 0 hours prints no figure.
        QCOMPARE(march.count(u"8"_s), 19);
        // Saturdays and Sundays on silver.
        const ReportPage &page = sheets({m_nowak}, 2024, 3).pages.at(0);
        QCOMPARE(page.findText(u"2 So"_s)->fillColor, 0xC0C0C0);
        QCOMPARE(page.findText(u"3 N"_s)->fillColor, 0xC0C0C0);
        QCOMPARE(page.findText(u"4 Pn"_s)->fillColor, -1);
        QVERIFY(march.contains(u"Razem"_s));
        QVERIFY(march.contains(u"Harmonogram zatwierdził:"_s));

        // init() schedules 2024 only, so the short February needs its own row.
        m_fixture->scheduledMonth(m_nowak, 2023, 2);
        const QStringList february = sheets({m_nowak}, 2023, 2).pageTexts(0);
        QVERIFY(february.contains(u"28 Wt"_s));
        // The labels are what the weekdays would give if the count ran on after Tuesday the 28th.
        for (const QString &label : {u"29"_s, u"29 Śr"_s, u"30 Cz"_s, u"31 Pt"_s})
            QVERIFY2(!february.contains(label), qPrintable(label));
    }

    // The extra field prints for the database "BREDMOR" only; the order is
    // the grid's, an unknown column dropped (the list's order then).
    void extraFieldAndOrder()
    {
        db::execute(db(), u"UPDATE hkontrah SET KON_NAZ6 = 'Brygada 7' WHERE KON_ID = :I"_s, {{u":I"_s, m_nowak}});
        // The name in slot 17 alone must not bring the field out; slot 4 decides.
        wSYSTEM.set(17, u"BREDMOR"_s);
        QVERIFY(!sheets({m_nowak}, 2024, 3).pageTexts(0).contains(u"Brygada 7"_s));
        wSYSTEM.set(4, u"BREDMOR"_s);
        QVERIFY(sheets({m_nowak}, 2024, 3).pageTexts(0).contains(u"Brygada 7"_s));
        // An unknown column leaves the list's order.
        const QStringList listed = sheets({m_nowak, m_adamski}, 2024, 3, u"NIEMA"_s).pageTexts(0);
        QVERIFY(listed.indexOf(u"Nowak Jan"_s) < listed.indexOf(u"Adamski Jan"_s));
        // The ids are given as Adamski, Nowak, so the descending result cannot come from the
        // list's order.
        const QStringList descending = sheets({m_adamski, m_nowak}, 2024, 3, u"KON_NAZWA1 DESC"_s).pageTexts(0);
        QVERIFY(descending.indexOf(u"Nowak Jan"_s) < descending.indexOf(u"Adamski Jan"_s));
    }

    // A report built twice keeps its fields until they are set again.
    void fieldsStay()
    {
        TTMRW7 report;
        report.KON_TID = {m_nowak};
        report.ROK = 2024;
        report.MC = 4;
        FixedPitchMeasure measure;
        // The result is dropped on purpose; only the second build shows whether the first one
        // cleared the selection.
        report.build(db(), measure);
        QCOMPARE(report.build(db(), measure).pageTexts(0).contains(u"Nowak Jan"_s), true);
        QCOMPARE(report.MC, 4);
        // The kept month card likewise.
        units();
        // TMRW1() hands out the same object at each call, so fields set through this reference are
        // seen by the calls below. The helper monthCard() uses an object of its own and is not
        // affected.
        TTMRW1 &card = TMRW1();
        card.ROK = 2024;
        card.MC = 3;
        card.JEDNOSTKA = u"A1"_s;
        card.build(db(), measure);
        QVERIFY(TMRW1().build(db(), measure).pageTexts(0).contains(u"Kowalska Anna"_s));
        QCOMPARE(TMRW1().JEDNOSTKA, u"A1"_s);
    }
};

TMR_TEST_MAIN(MonthCardSheetsTest)
#include "test_month_card_sheets.moc"
