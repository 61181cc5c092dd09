#include "test_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "modulelib/schedule_overview.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

// The library's schedule printouts, read page by page.
class MonthCardSheetsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_nowak = 0;
    int m_adamski = 0;

    QSqlDatabase db() const { return m_database->db(); }

    ReportDocument overview(int year, int month, const QString &order = {}) const
    {
        TTMRW7 report;
        report.KON_TID = {m_nowak, m_adamski};
        report.ROK = year;
        report.MC = month;
        report.SORTOWANIE = order;
        FixedPitchMeasure measure;
        return report.build(db(), measure);
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company(u"Alfa"_s);
        m_nowak = m_fixture->employee(u"Nowak"_s);
        m_adamski = m_fixture->employee(u"Adamski"_s);
        const int other = m_fixture->employee(u"Zieliński"_s);
        for (const auto &[year, month] : {std::pair{2024, 2}, std::pair{2024, 3}, std::pair{2024, 4}})
            for (const int employee : {m_nowak, m_adamski, other})
                m_fixture->scheduledMonth(employee, year, month, u"7-15"_s, 8);
        m_fixture->calendarYear(2024);
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // The listed employees only, with their planned days; the company's
    // calendar is no employee.
    void overviewOfTheListedEmployees()
    {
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
        QVERIFY(!texts.contains(u"Zieliński Jan"_s));
        // Without an order surname and first name; the grid's order otherwise.
        QVERIFY(texts.indexOf(u"Adamski Jan"_s) < texts.indexOf(u"Nowak Jan"_s));
        const QStringList descending = overview(2024, 3, u"KON_NAZWA1 DESC"_s).pageTexts(0);
        QVERIFY(descending.indexOf(u"Nowak Jan"_s) < descending.indexOf(u"Adamski Jan"_s));
        const QStringList unknown = overview(2024, 3, u"NIEMA DESC"_s).pageTexts(0);
        QVERIFY(unknown.indexOf(u"Adamski Jan"_s) < unknown.indexOf(u"Nowak Jan"_s));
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
        for (int d = 28; d <= 31; ++d)
            QCOMPARE(texts.contains(QString::number(d)), d <= days);
    }
};

TMR_TEST_MAIN(MonthCardSheetsTest)
#include "test_month_card_sheets.moc"
