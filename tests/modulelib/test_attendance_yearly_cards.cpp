/*
 * Builds the attendance list (TTMRW4), the yearly card (TTMRW6) and the month card of a year
 * (TTMRW5) from rows in a test database, and checks the texts, fills and fonts of the finished
 * report documents without a window or a printer. init() gives each test a new database with one
 * company and two employees scheduled for March 2024. The tests change or add rows first and build
 * the reports afterwards, mostly through the helpers attendance() and yearlyCard(). cleanup()
 * releases the fixture before the database it works on.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/records/records.h"
#include "foundation/ui/print/report_renderer.h"
#include "modulelib/attendance_list.h"
#include "modulelib/yearly_cards.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

namespace {

// The items of a page whose text is the given one, in drawing order.
QList<ReportItem> itemsWithText(const ReportDocument &document, int page, const QString &text)
{
    // Callers rely on the order: with several employees on a page, the index of a match tells
    // whose block it stands in.
    QList<ReportItem> found;
    for (const ReportItem &item : document.pages.at(page).items)
        if (item.kind == ReportItemKind::Text && item.text == text)
            found.append(item);
    return found;
}

} // namespace

// The attendance list and the two yearly cards, read page by page.
class AttendanceYearlyCardsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Works on the connection of m_database and is declared after it, so it is also destroyed
    // first.
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_nowak = 0;
    int m_adamski = 0;

    QSqlDatabase db() const { return m_database->db(); }

    // Makes a new report object for each call, so nothing is carried over from an earlier month;
    // attendanceShortMonth() keeps one object for two months instead.
    QList<ReportDocument> attendance(const TypID &ids, int year, int month) const
    {
        TTMRW4 report;
        report.ROK = year;
        report.MC = month;
        FixedPitchMeasure measure;
        return report.build(db(), measure, ids);
    }

    // The default year is the one init() writes rows for.
    ReportDocument yearlyCard(int employee, int year = 2024) const
    {
        TTMRW6 report;
        report.ROK = year;
        report.KON_ID = employee;
        FixedPitchMeasure measure;
        return report.build(db(), measure);
    }

    // The assignments are pasted into the statement as its SET list, so one call can change
    // several columns, as in "TMR_6H = 0, TMR_7H = 0"; only the employee is bound. Just the row of
    // March 2024 is touched, so that row has to exist, as it does for the two employees of init().
    void setDays(int employee, const QString &assignments)
    {
        db::execute(db(), u"UPDATE ztmr SET "_s + assignments + u" WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                    {{u":I"_s, employee}});
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company(u"Alfa"_s);
        m_fixture->calendarYear(2024);
        m_nowak = m_fixture->employee(u"Nowak"_s);
        m_adamski = m_fixture->employee(u"Adamski"_s);
        for (const int employee : {m_nowak, m_adamski})
            m_fixture->scheduledMonth(employee, 2024, 3);
    }

    void cleanup()
    {
        // wSYSTEM is not part of the database and outlives it: the value attendanceGreyDays() puts
        // in entry 4 would otherwise still be there for the next test.
        wSYSTEM.set(4, QString());
        m_fixture.reset();
        m_database.reset();
    }

    // Four employees to a page, each page its own document; the pages are
    // counted from the rows found, not from the list.
    void attendancePages()
    {
        TypID ids;
        // Nine employees at four to a page fill blocks of 4, 4 and 1 on three pages.
        for (int i = 0; i < 9; ++i) {
            const int employee = m_fixture->employee(u"Osoba%1"_s.arg(i));
            m_fixture->scheduledMonth(employee, 2024, 3);
            ids.append(employee);
        }
        const QList<ReportDocument> pages = attendance(ids, 2024, 3);
        QCOMPARE(pages.size(), 3);
        const QList<int> blocks{4, 4, 1};
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(pages.at(p).pageCount(), 1);
            QCOMPARE(pages.at(p).orientation, PageOrientation::Portrait);
            // Each filled block prints this heading once, so counting it gives the number of
            // employees on the page.
            QCOMPARE(pages.at(p).pageTexts(0).count(u"Dzień mc"_s), blocks.at(p));
        }
        const QStringList last = pages.at(2).pageTexts(0);
        QVERIFY(last.contains(u"Strona : 3 / 3"_s));
        QVERIFY(last.contains(u"Lista obecności na mc : 03-2024"_s));
        QVERIFY(last.contains(u"od  |  do"_s));
        QVERIFY(last.contains(u"podpis"_s));
        QVERIFY(last.contains(u"Osoba8 Jan"_s));
        // The empty blocks of the last page show nothing.
        QCOMPARE(last.count(u"1 Pt"_s), 1);

        // Ids without a month row, or no employee's, count no page.
        const TypID some{m_nowak, m_adamski, ids.at(0), ids.at(1), 999999, m_fixture->companyId()};
        // Six ids go in, but only four belong to employees with a row for March. Counted from the
        // list, six would need two pages; counted from the rows, four fit on one.
        const QList<ReportDocument> one = attendance(some, 2024, 3);
        QCOMPARE(one.size(), 1);
        QVERIFY(one.at(0).pageTexts(0).contains(u"Strona : 1 / 1"_s));
        QCOMPARE(one.at(0).pageTexts(0).count(u"Dzień mc"_s), 4);
        // When no id has a row the result is an empty list, not a page without blocks, so callers
        // must not take the first document unasked.
        QVERIFY(attendance({999999}, 2024, 3).isEmpty());
    }

    // Without "BREDMOR" a day without planned hours is grey in that
    // employee's block only; with it the company calendar decides, and
    // KON_NAZ6 prints.
    void attendanceGreyDays()
    {
        // Only Nowak loses the planned hours of the 6th; Adamski keeps his, which is what tells
        // the two blocks apart below.
        setDays(m_nowak, u"TMR_6H = 0"_s);
        db::execute(db(), u"UPDATE hkontrah SET KON_NAZ6 = 'Brygada 7' WHERE KON_ID = :I"_s, {{u":I"_s, m_nowak}});
        wSYSTEM.set(4, u"FIRMA"_s);
        ReportDocument page = attendance({m_adamski, m_nowak}, 2024, 3).at(0);
        QVERIFY(page.pageTexts(0).contains(u"FIRMA"_s));
        QVERIFY(!page.pageTexts(0).contains(u"Brygada 7"_s));
        // The blocks in the list's order: Adamski's, then Nowak's.
        QList<ReportItem> sixth = itemsWithText(page, 0, u"6 Śr"_s);
        QCOMPARE(sixth.size(), 2);
        // The fill of -1 is what a day that is not grey carries. Index 0 is Adamski's block and
        // index 1 Nowak's, following the ids passed in.
        QCOMPARE(sixth.at(0).fillColor, -1);
        QCOMPARE(sixth.at(1).fillColor, TTMRW4::GreyDay);
        QCOMPARE(itemsWithText(page, 0, u"7 Cz"_s).at(1).fillColor, -1);
        QCOMPARE(itemsWithText(page, 0, u"9 So"_s).at(0).fillColor, TTMRW4::GreyDay);

        // The rows stay as they were, with TMR_6H still 0 for Nowak, so any change on the page
        // comes from the switch and the calendar. The 6th loses its grey because the calendar does
        // not mark it, and the 7th turns grey in both blocks because the calendar belongs to the
        // company, not to one employee.
        wSYSTEM.set(4, u"BREDMOR"_s);
        m_fixture->markCalendarDay(QDate(2024, 3, 7), u"3"_s);
        page = attendance({m_adamski, m_nowak}, 2024, 3).at(0);
        QVERIFY(page.pageTexts(0).contains(u"Brygada 7"_s));
        QVERIFY(page.pageTexts(0).contains(u"BREDMOR"_s));
        sixth = itemsWithText(page, 0, u"6 Śr"_s);
        QCOMPARE(sixth.at(1).fillColor, -1);
        const QList<ReportItem> seventh = itemsWithText(page, 0, u"7 Cz"_s);
        QCOMPARE(seventh.at(0).fillColor, TTMRW4::GreyDay);
        QCOMPARE(seventh.at(1).fillColor, TTMRW4::GreyDay);
    }

    // A February print after a March print has no days 29 to 31.
    void attendanceShortMonth()
    {
        // One object serves both months, since the test is about what the March build could leave
        // behind in it.
        TTMRW4 report;
        FixedPitchMeasure measure;
        report.ROK = 2024;
        report.MC = 3;
        QVERIFY(report.build(db(), measure, {m_nowak}).at(0).pageTexts(0).contains(u"31 N"_s));
        // February 2023 has 28 days, so three days of the March page must disappear.
        m_fixture->scheduledMonth(m_nowak, 2023, 2);
        report.ROK = 2023;
        report.MC = 2;
        const QStringList february = report.build(db(), measure, {m_nowak}).at(0).pageTexts(0);
        QVERIFY(february.contains(u"28 Wt"_s));
        // A day prints as number, space and weekday, as in "28 Wt". The space in the prefix keeps
        // other texts that merely begin with these digits from matching.
        for (const QString &prefix : {u"29 "_s, u"30 "_s, u"31 "_s})
            for (const QString &text : february)
                QVERIFY2(!text.startsWith(prefix), qPrintable(text));
    }

    // NŚ and DW by the calendar and Sundays, day symbols or hours, GN, the
    // contract's lines; the month 0 row left out.
    void yearlyCardFigures()
    {
        // The 6th is a Wednesday, the 9th a Saturday and the 10th a Sunday. With the hours set
        // below, NŚ 16 is made of two of these eight-hour days and DW 8 of the remaining one,
        // while the unmarked 7th counts only in R.
        m_fixture->markCalendarDay(QDate(2024, 3, 6), u"3"_s);
        m_fixture->markCalendarDay(QDate(2024, 3, 9), u"2"_s);
        m_fixture->markCalendarDay(QDate(2024, 3, 10), u"2"_s);
        setDays(m_nowak, u"TMR_6C1 = 8, TMR_9C1 = 8, TMR_10C1 = 8, TMR_5C1 = 0, TMR_5CG = 'UW', TMR_7C1 = 8,"
                         " TMR_7CG = '7-15', TMR_WG = 32, TMR_C2 = 1.5, TMR_C3 = 2, TMR_C4 = 4"_s);
        m_fixture->monthRow(m_nowak, 2024, 0);
        const int contract = m_fixture->contract(m_nowak, QDate(2023, 1, 1));
        db::execute(db(), u"UPDATE zumowy SET UMO_KR = 2, UMO_STAN = 'Magazynier', UMO_LP = 3, UMO_NAZ7 = '7-15'"
                          " WHERE UMO_ID = :I"_s,
                    {{u":I"_s, contract}});

        const ReportDocument card = yearlyCard(m_nowak);
        QCOMPARE(card.orientation, PageOrientation::Landscape);
        const QStringList texts = card.pageTexts(0);
        QVERIFY(texts.contains(u"ROCZNA KARTA EWIDENCJI CZASU PRACY 2024"_s));
        QVERIFY(texts.contains(u"Alfa"_s));
        QVERIFY(texts.contains(u"Jan Nowak"_s));
        QVERIFY(texts.contains(u"Magazynier"_s));
        QVERIFY(texts.contains(u"zrównoważony przedłużony"_s));
        // Only March: its line follows the headings.
        const qsizetype march = texts.indexOf(u"Mar"_s);
        // The first "DW" is the last column heading. "Mar" directly after it shows that the month
        // 0 row printed no line of its own.
        QCOMPARE(march, texts.indexOf(u"DW"_s) + 1);
        // With a single month on the card, the five texts before the legend are its totals: R is
        // TMR_WG, N is TMR_C4, and GN is TMR_C2 plus TMR_C3, 1.5 + 2 = 3.5, printed with a decimal
        // comma.
        const qsizetype legend = texts.indexOf(u"Legenda:"_s);
        // R, NŚ, N, GN, DW.
        QCOMPARE(texts.mid(legend - 5, 5), (QStringList{u"32"_s, u"16"_s, u"4"_s, u"3,5"_s, u"8"_s}));
        // What lies between the month name and the totals are the day cells, here the 5th, 6th,
        // 7th, 9th and 10th. The 5th has no hours and prints its symbol; the 7th has both and
        // prints its hours. The other days add no text.
        const QStringList days = texts.mid(march + 1, legend - 5 - march - 1);
        QCOMPARE(days, (QStringList{u"UW"_s, u"8"_s, u"8"_s, u"8"_s, u"8"_s}));
        for (const QString &line : {u"R- godziny przepracowane ogółem w tym:"_s, u"NŚ - w niedziele i święta"_s,
                                    u"N -  w porze nocnej"_s, u"GN - w godzinach nadliczbowych"_s,
                                    u"DW -  w dniach wolnych"_s, u"UWAGI:"_s, u"imie i nazwisko: "_s})
            QVERIFY2(texts.contains(line), qPrintable(line));

        // The value 2 printed a name for the working time system above. A value without a name
        // leaves that text out but keeps the rest of the contract's lines.
        db::execute(db(), u"UPDATE zumowy SET UMO_KR = 9 WHERE UMO_ID = :I"_s, {{u":I"_s, contract}});
        const QStringList other = yearlyCard(m_nowak).pageTexts(0);
        QVERIFY(other.contains(u"Magazynier"_s));
        for (const QString &name : {u"podstawowy"_s, u"zrównoważony"_s, u"zrównoważony przedłużony"_s})
            QVERIFY(!other.contains(name));

        // A contract that ended before the year: no contract lines.
        db::execute(db(), u"UPDATE zumowy SET UMO_DATA_DO = :D WHERE UMO_ID = :I"_s,
                    {{u":D"_s, QDate(2023, 12, 31)}, {u":I"_s, contract}});
        QVERIFY(!yearlyCard(m_nowak).pageTexts(0).contains(u"Magazynier"_s));
    }

    // The month card of a year: months 1 to 12 only (March from the
    // fixture), by their names.
    void yearlyMonthCard()
    {
        // Months 0 and 13 lie just outside the range and must be dropped; 1 and 2 join the March
        // row of init(), so three captions are expected, in calendar order.
        for (const int month : {0, 1, 2, 13})
            m_fixture->monthRow(m_adamski, 2024, month);
        TTMRW5 report;
        report.ROK = 2024;
        report.ID = m_adamski;
        FixedPitchMeasure measure;
        const ReportDocument card = report.build(db(), measure);
        QCOMPARE(card.orientation, PageOrientation::Landscape);
        QStringList captions;
        // The month captions are recognised by their format alone: bold, 8 points and clipped. A
        // change to the card's fonts therefore has to be followed here.
        for (const ReportItem &item : card.pages.at(0).items)
            if (item.kind == ReportItemKind::Text && item.font.bold && item.font.pointSize == 8 && item.clip)
                captions.append(item.text);
        QVERIFY2(captions == (QStringList{u"Styczeń"_s, u"Luty"_s, u"Marzec"_s}), qPrintable(captions.join(u'|')));
        const QStringList texts = card.pageTexts(0);
        for (const QString &text : {u"KARTA EWIDENCJI CZASU PRACY"_s, u"Adamski Jan"_s, u"Alfa"_s, u"2024"_s,
                                    u"Nazwisko i Imię"_s, u"Godziny nocne"_s})
            QVERIFY2(texts.contains(text), qPrintable(text));
    }

    // The yearly card as a PDF, with the legend's texts as they stand.
    void yearlyCardPdf()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"karta.pdf"_s);
        QVERIFY(writeReportPdf(yearlyCard(m_nowak), file));
        QProcess text;
        // Needs the pdftotext program on the machine; "-" makes it write to standard output. If it
        // cannot be started, waitForFinished() returns false and the test fails there.
        text.start(u"pdftotext"_s, {file, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        // Line breaks and spacing in the extracted text depend on the layout, so each run of white
        // space becomes one space before the search.
        const QString read =
            QString::fromUtf8(text.readAllStandardOutput()).replace(QRegularExpression(u"\\s+"_s), u" "_s);
        QVERIFY2(read.contains(u"ROCZNA KARTA EWIDENCJI CZASU PRACY"_s), qPrintable(read));
        QVERIFY2(read.contains(u"urlop macieżyński"_s), qPrintable(read));
    }
};

TMR_TEST_MAIN(AttendanceYearlyCardsTest)
#include "test_attendance_yearly_cards.moc"
