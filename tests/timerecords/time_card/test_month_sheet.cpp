/*
 * Builds the month sheet from stored rows and checks it twice, first as the items of a
 * ReportDocument and then as text extracted from the written PDF. The database is filled once,
 * before the first test, with April 2024 rows for two employees and none for a third. The tests
 * only read those rows, so they share them and can run in any order. The figures expected on the
 * pages follow from the hours stored there, so a change to either needs the other changed too.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "foundation/ui/print/report_renderer.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/time_card/month_sheet.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The month sheet TTMRW3: one page per employee month, weekday names from
// the program's tables, zeros printed empty, the totals line; read back
// from the PDF.
class MonthSheetTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Works on the connection of m_database, so it is released first, in cleanupTestCase() as well
    // as by the order of the members.
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_nowak = 0;
    int m_adamski = 0;
    // An employee with no month row, who must get no page.
    int m_without = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Texts of one day line of a page: the texts whose top is that of the day number.
    static QStringList lineOf(const ReportPage &page, const QString &first, const QString &second)
    {
        // The first text alone is ambiguous, as a "1" or "8" may also be an hours figure. The
        // anchor is therefore a text whose next text item is the second one at the same height,
        // such as "1" followed by "poniedziałek".
        const ReportItem *anchor = nullptr;
        for (int i = 0; i + 1 < page.items.size(); ++i) {
            if (page.items[i].kind == ReportItemKind::Text && page.items[i].text == first) {
                for (int j = i + 1; j < page.items.size(); ++j) {
                    // Items of other kinds may lie between the two texts; the first text item
                    // reached decides, match or not.
                    if (page.items[j].kind != ReportItemKind::Text)
                        continue;
                    if (page.items[j].text == second && qFuzzyCompare(page.items[j].rect.top(), page.items[i].rect.top()))
                        anchor = &page.items[i];
                    break;
                }
            }
            if (anchor)
                break;
        }
        QStringList texts;
        // No such line gives an empty list, which then fails the caller's comparison.
        if (!anchor)
            return texts;
        // The texts come in the order the page holds them, not sorted by position, so the expected
        // lists follow the drawing order.
        for (const ReportItem &item : page.items)
            if (item.kind == ReportItemKind::Text && qFuzzyCompare(item.rect.top(), anchor->rect.top()))
                texts << item.text;
        return texts;
    }

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company(u"Firma testowa"_s);
        m_fixture->parameter(51, u"0"_s);
        test::TimeFixture::Employee nowak;
        nowak.surname = u"Nowak"_s;
        nowak.name = u"Jan"_s;
        nowak.number = u"P0042"_s;
        nowak.unit = u"Produkcja"_s;
        m_nowak = m_fixture->employee(nowak);
        m_adamski = m_fixture->employee(u"Adamski"_s);
        m_without = m_fixture->employee(u"Zieliński"_s);

        // Three days planned at 8 hours make 24. Worked are 8 + 0.5 = 8.5, and day 3 adds 8 hours
        // of absence, so the totals line ends with 16.5.
        TimeRow row = m_fixture->monthRow(m_nowak, 2024, 4);
        row.day(1).HG = u"7-15"_s;
        row.day(1).H = 8;
        row.day(1).CG = u"7-15"_s;
        row.day(1).C1 = 8;
        row.day(2).HG = u"7-15"_s;
        row.day(2).H = 8;
        row.day(2).CG = u"7-7:30"_s;
        // Half an hour, to show that a fraction is printed with a decimal comma.
        row.day(2).C1 = 0.5;
        row.day(3).HG = u"7-15"_s;
        row.day(3).H = 8;
        row.day(3).CG = u"UW"_s;
        row.day(3).U = 8;
        // The 8 absence hours of day 3, set by hand before the totals are recounted and the row is
        // saved.
        row.TMR_UG = 8;
        RecalcMonthTotals(db(), row);
        m_fixture->save(row);
        // Stored after Nowak but sorted before him, so the page order cannot come from the order
        // of saving.
        TimeRow other = m_fixture->monthRow(m_adamski, 2024, 4);
        other.day(5).CG = u"6-14"_s;
        other.day(5).C1 = 8;
        RecalcMonthTotals(db(), other);
        m_fixture->save(other);
    }

    void cleanupTestCase()
    {
        m_fixture.reset();
        m_database.reset();
    }

    void pagesAndDays()
    {
        TTMRW3 sheet;
        // Deliberately not in surname order: Nowak is listed first yet lands on the second page.
        sheet.KON_TID = {m_nowak, m_without, m_adamski};
        sheet.ROK = 2024;
        sheet.MC = 4;
        QCOMPARE(sheet.title(), u"EWIDENCJA CZASU PRACY ZA MIESIĄC 04-2024"_s);
        const ReportDocument document = sheet.build(db(), FixedPitchMeasure());
        QCOMPARE(document.orientation, PageOrientation::Landscape);
        // No month row, no page; sorted by surname.
        QCOMPARE(document.pageCount(), 2);
        QVERIFY(document.pageTexts(0).contains(u"Adamski Jan"_s));
        const ReportPage &page = document.pages[1];
        const QStringList texts = page.texts();
        for (const QString &expected : {u"Nowak Jan"_s, u"P0042"_s, u"Produkcja"_s, u"Firma testowa"_s,
                                        u"HARMONOGRAM"_s, u"WYKONANIE"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected));
        // April 2024 begins on a Monday and has 30 days.
        QCOMPARE(lineOf(page, u"1"_s, u"poniedziałek"_s),
                 (QStringList{u"1"_s, u"poniedziałek"_s, u"7-15"_s, u"8"_s, u"7-15"_s, u"8"_s, u"8"_s}));
        // After the day's name come the planned text and hours, the actual text and hours, and the
        // day's sum.
        QCOMPARE(lineOf(page, u"2"_s, u"wtorek"_s),
                 (QStringList{u"2"_s, u"wtorek"_s, u"7-15"_s, u"8"_s, u"7-7:30"_s, u"0,5"_s, u"0,5"_s}));
        // The first 8 after UW is the absence and the last the day's sum; the worked hours are
        // zero and leave no text, so the list is no longer than on other days.
        QCOMPARE(lineOf(page, u"3"_s, u"środa"_s),
                 (QStringList{u"3"_s, u"środa"_s, u"7-15"_s, u"8"_s, u"UW"_s, u"8"_s, u"8"_s}));
        // A day without entries keeps only its number and name.
        QCOMPARE(lineOf(page, u"30"_s, u"wtorek"_s), (QStringList{u"30"_s, u"wtorek"_s}));
        QVERIFY(!texts.contains(u"0"_s));
        // Day 31 has no name; the totals line follows.
        QVERIFY(texts.contains(u"31"_s));
        // The 7th, 14th, 21st and 28th.
        QCOMPARE(texts.count(u"niedziela"_s), 4);
        QCOMPARE(lineOf(page, u"Razem:"_s, u"24"_s),
                 (QStringList{u"Razem:"_s, u"24"_s, u"8,5"_s, u"8"_s, u"16,5"_s}));
    }

    void everyRowOfTheMonthWithoutAList()
    {
        // KON_TID stays empty, which takes in every employee with a row in the month: two in
        // April, none in May.
        TTMRW3 sheet;
        sheet.ROK = 2024;
        sheet.MC = 4;
        QCOMPARE(sheet.build(db(), FixedPitchMeasure()).pageCount(), 2);
        sheet.MC = 5;
        QCOMPARE(sheet.build(db(), FixedPitchMeasure()).pageCount(), 0);
    }

    void readBackFromPdf()
    {
        TTMRW3 sheet;
        sheet.KON_TID = {m_nowak};
        sheet.ROK = 2024;
        sheet.MC = 4;
        // Measured with QtTextMeasure here, where the other tests use FixedPitchMeasure.
        const ReportDocument document = sheet.build(db(), QtTextMeasure());
        QTemporaryDir folder;
        const QString file = folder.filePath(u"arkusz.pdf"_s);
        QVERIFY(writeReportPdf(document, file));
        QProcess pdftotext;
        // Needs the pdftotext program on the search path. The "-" sends the text to standard
        // output, and -layout keeps what stands on one line of the page together, which the check
        // of day 31 relies on.
        pdftotext.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        // Also false when the program cannot be started, so a machine without it fails here.
        QVERIFY(pdftotext.waitForFinished(30000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const QString &expected : {u"EWIDENCJA CZASU PRACY ZA MIESIĄC 04-2024"_s, u"Nowak Jan"_s,
                                        u"poniedziałek"_s, u"środa"_s, u"czwartek"_s, u"piątek"_s, u"sobota"_s,
                                        u"niedziela"_s, u"Razem:"_s, u"16,5"_s, u"0,5"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // Day 31 stands alone on its line: no weekday, no zeros.
        const QStringList lines = text.split(u'\n');
        bool found = false;
        for (const QString &line : lines) {
            // Trimmed because -layout pads with blanks; a weekday or a zero beside the number
            // would make the line differ.
            if (line.trimmed() == u"31"_s)
                found = true;
        }
        QVERIFY(found);
    }
};

TMR_TEST_MAIN(MonthSheetTest)
#include "test_month_sheet.moc"
