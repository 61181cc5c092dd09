#include "test_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/records/records.h"
#include "modulelib/schedule_overview.h"
#include "modulelib/schedule_sheets.h"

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
        wSYSTEM.set(4, QString());
        wSYSTEM.set(17, QString());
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
            const int employee = m_fixture->employee(u"Pracownik%1"_s.arg(i, 2, 10, QLatin1Char('0')));
            m_fixture->scheduledMonth(employee, 2024, 3);
            ids.append(employee);
        }
        const ReportDocument document = sheets(ids, 2024, 3);
        QCOMPARE(document.pageCount(), 3);
        QCOMPARE(document.orientation, PageOrientation::Landscape);
        QVERIFY(document.pageTexts(0).contains(u"Strona : 1 / 3"_s));
        const QStringList last = document.pageTexts(2);
        QVERIFY(last.contains(u"Strona : 3 / 3"_s));
        QVERIFY(last.contains(u"Harmonogram pracy na mc : 03-2024"_s));
        QCOMPARE(last.count(u"Dzień mc"_s), 1);
        QCOMPARE(last.count(u"2 So"_s), 1);
        QVERIFY(last.contains(u"Pracownik12 Jan"_s));
        QCOMPARE(document.pageTexts(0).count(u"Dzień mc"_s), 6);
        QVERIFY(document.pageTexts(0).indexOf(u"Pracownik00 Jan"_s) < document.pageTexts(0).indexOf(u"Pracownik01 Jan"_s));
    }

    // Polish day names, hours in the Polish form and nothing for 0, no
    // days past the month's end.
    void dayRows()
    {
        db::execute(db(), u"UPDATE ztmr SET TMR_4H = 7.5, TMR_5H = 0 WHERE TMR_IDN = :I AND TMR_ROK = 2024 AND TMR_MC = 3"_s,
                    {{u":I"_s, m_nowak}});
        const QStringList march = sheets({m_nowak}, 2024, 3).pageTexts(0);
        for (const QString &label : {u"2 So"_s, u"3 N"_s, u"4 Pn"_s, u"6 Śr"_s, u"31 N"_s})
            QVERIFY2(march.contains(label), qPrintable(label));
        QVERIFY(march.contains(u"7,5"_s));
        QCOMPARE(march.count(u"8"_s), 19);
        QVERIFY(march.contains(u"Razem"_s));
        QVERIFY(march.contains(u"Harmonogram zatwierdził:"_s));

        m_fixture->scheduledMonth(m_nowak, 2023, 2);
        const QStringList february = sheets({m_nowak}, 2023, 2).pageTexts(0);
        QVERIFY(february.contains(u"28 Wt"_s));
        for (const QString &label : {u"29"_s, u"29 Śr"_s, u"30 Cz"_s, u"31 Pt"_s})
            QVERIFY2(!february.contains(label), qPrintable(label));
    }

    // The extra field prints for the database "BREDMOR" only; the order is
    // the grid's, an unknown column dropped.
    void extraFieldAndOrder()
    {
        db::execute(db(), u"UPDATE hkontrah SET KON_NAZ6 = 'Brygada 7' WHERE KON_ID = :I"_s, {{u":I"_s, m_nowak}});
        wSYSTEM.set(17, u"BREDMOR"_s);
        QVERIFY(!sheets({m_nowak}, 2024, 3).pageTexts(0).contains(u"Brygada 7"_s));
        wSYSTEM.set(4, u"BREDMOR"_s);
        QVERIFY(sheets({m_nowak}, 2024, 3).pageTexts(0).contains(u"Brygada 7"_s));
        const QStringList ascending = sheets({m_nowak, m_adamski}, 2024, 3, u"NIEMA"_s).pageTexts(0);
        QVERIFY(ascending.indexOf(u"Adamski Jan"_s) < ascending.indexOf(u"Nowak Jan"_s));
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
        report.build(db(), measure);
        QCOMPARE(report.build(db(), measure).pageTexts(0).contains(u"Nowak Jan"_s), true);
        QCOMPARE(report.MC, 4);
    }
};

TMR_TEST_MAIN(MonthCardSheetsTest)
#include "test_month_card_sheets.moc"
