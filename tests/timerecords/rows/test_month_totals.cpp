/*
 * Checks how a month row's totals are recalculated from its days: rows are built in memory, passed
 * to RecalcMonthTotals and read back from the same object. One database serves the whole class,
 * because the settlement modes depend on parameter 51 and on earlier months stored there. State
 * therefore carries over between tests, so the parameter is put back to 0 before each one, and
 * each settlement case takes a new employee number to keep months saved for one case out of the
 * sums of another.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// Stored totals of an earlier month: month, planned hours TMR_HG, worked TMR_C1.
struct StoredMonth
{
    int year;
    int month;
    double planned;
    double worked;
};
Q_DECLARE_METATYPE(QList<StoredMonth>)

// RecalcMonthTotals: which days count, the fixed-point sums and their
// rounding, and every settlement mode of parameter 51.
class MonthTotalsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Works on the connection of m_database, so it is created after the database and released
    // before it.
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_nextEmployee = 100;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
    }

    void cleanupTestCase()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // Qt Test calls this before each data row as well, so the last mode set by settlementModes
    // cannot reach another test.
    void init() { m_fixture->parameter(51, u"0"_s); }

    void emptyRow()
    {
        TimeRow row = TimeRow::create(1, 2024, 5);
        row.TMR_C6 = 3;
        RecalcMonthTotals(db(), row);
        for (const QString &column : {u"TMR_HG"_s, u"TMR_H"_s, u"TMR_WG"_s, u"TMR_WD"_s, u"TMR_C"_s, u"TMR_C1"_s,
                                      u"TMR_C2"_s, u"TMR_C3"_s, u"TMR_C4"_s, u"TMR_C5"_s})
            QCOMPARE(row.value(column).toDouble(), 0.0);
        // Other hours of the month are not computed from the days.
        QCOMPARE(row.TMR_C6, 3.0);
    }

    void workedDays_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<double>("worked");
        QTest::addColumn<double>("vacation");
        QTest::addColumn<int>("workedDays");
        QTest::addColumn<int>("presentDays");
        QTest::newRow("work-card mark") << u"KP"_s << 8.0 << 0.0 << 1 << 1;
        QTest::newRow("worked mark") << u"PR"_s << 8.0 << 0.0 << 1 << 1;
        QTest::newRow("ranges") << u"7-15"_s << 8.0 << 0.0 << 1 << 1;
        // When the day has hours, an empty or blank text counts as worked just as KP, PR or ranges
        // do.
        QTest::newRow("nothing typed") << u""_s << 8.0 << 0.0 << 1 << 1;
        QTest::newRow("blanks") << u"   "_s << 8.0 << 0.0 << 1 << 1;
        // Hours under another label make the day present but not worked: TMR_WD is 1 and TMR_C is
        // 0. The marks are matched by case, so "kp" below ends the same way.
        QTest::newRow("absence label") << u"D12"_s << 8.0 << 0.0 << 0 << 1;
        QTest::newRow("mark in lower case") << u"kp"_s << 8.0 << 0.0 << 0 << 1;
        // Text alone counts for nothing: without hours both counts stay 0. Vacation hours, as in
        // the next row, are enough for TMR_WD but not for TMR_C.
        QTest::newRow("ranges without hours") << u"7-15"_s << 0.0 << 0.0 << 0 << 0;
        QTest::newRow("vacation only") << u"UW"_s << 0.0 << 8.0 << 0 << 1;
    }

    void workedDays()
    {
        QFETCH(QString, actual);
        QFETCH(double, worked);
        QFETCH(double, vacation);
        QFETCH(int, workedDays);
        QFETCH(int, presentDays);
        TimeRow row = TimeRow::create(1, 2024, 5);
        row.day(6).CG = actual;
        row.day(6).C1 = worked;
        row.day(6).U = vacation;
        row.day(6).H = 8;
        RecalcMonthTotals(db(), row);
        QCOMPARE(row.TMR_C, workedDays);
        QCOMPARE(row.TMR_WD, double(presentDays));
        QCOMPARE(row.TMR_WG, worked + vacation);
        // TMR_H counts the days with planned hours, here one, while TMR_HG sums those hours.
        QCOMPARE(row.TMR_H, 1.0);
        QCOMPARE(row.TMR_HG, 8.0);
    }

    // Sums are fixed point and round to two decimals with halves to even.
    void sumsAndHalves()
    {
        TimeRow row = TimeRow::create(1, 2024, 5);
        // 2.375 three times: 7.125 -> 7.12.
        for (int d : {1, 2, 3})
            row.day(d).H = 2.375;
        // 7.135 -> 7.14.
        row.day(4).C1 = 7.135;
        // The total follows the 7.135 set in C1; it is not worked out from this text, which spans
        // 7 hours.
        row.day(4).CG = u"7-14"_s;
        // 0.1 ten times is exactly 1 in fixed point.
        for (int d = 10; d < 20; ++d)
            row.day(d).C4 = 0.1;
        // A tie goes to the even digit: 1.005 to 1.00, 0.125 to 0.12, but 0.135 to 0.14. As a
        // double 1.005 lies slightly below the tie; fixed point makes it exact.
        row.day(20).C5 = 1.005;
        row.day(21).C2 = 0.125;
        row.day(22).C3 = 0.135;
        row.day(23).Z = 7.125;
        RecalcMonthTotals(db(), row);
        QCOMPARE(row.TMR_HG, 7.12);
        QCOMPARE(row.TMR_H, 3.0);
        QCOMPARE(row.TMR_C1, 7.14);
        QCOMPARE(row.TMR_C4, 1.0);
        QCOMPARE(row.TMR_C5, 1.0);
        QCOMPARE(row.TMR_C2, 0.12);
        QCOMPARE(row.TMR_C3, 0.14);
        // Days 4 and 23 give 7.135 + 7.125 = 14.26, and they are the two days in TMR_WD. Days 10
        // to 22 have hours just in C2 to C5 and enter neither this sum nor the day counts.
        QCOMPARE(row.TMR_WG, 14.26);
        QCOMPARE(row.TMR_WD, 2.0);
        QCOMPARE(row.TMR_C, 1);
    }

    void settlementModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("month");
        QTest::addColumn<QList<StoredMonth>>("earlier");
        QTest::addColumn<double>("planned");
        QTest::addColumn<double>("worked");
        QTest::addColumn<double>("overtime50");
        QTest::addColumn<double>("overtime100");

        const QList<StoredMonth> none;
        // The day values below: C2 = 1.25 and C3 = 0.5; the month held 9 and 9 before.
        QTest::newRow("0: day sums") << u"0"_s << 2 << none << 8.0 << 10.0 << 1.25 << 0.5;
        QTest::newRow("4: day sums") << u"4"_s << 2 << none << 8.0 << 10.0 << 1.25 << 0.5;
        QTest::newRow("not a whole number: mode 0") << u"x"_s << 2 << none << 8.0 << 10.0 << 1.25 << 0.5;
        QTest::newRow("decimal: mode 0") << u"1.5"_s << 2 << none << 8.0 << 10.0 << 1.25 << 0.5;
        QTest::newRow("1: above the plan") << u"1"_s << 2 << none << 168.0 << 170.0 << 2.0 << 0.0;
        QTest::newRow("1: below the plan") << u"1"_s << 2 << none << 168.0 << 160.0 << 0.0 << 0.0;
        QTest::newRow("1 with blanks") << u" 1 "_s << 2 << none << 168.0 << 170.5 << 2.5 << 0.0;
        // February does not close a quarter, so both overtime totals are set to 0, despite the
        // surplus of 50 in January and 12 in this month.
        QTest::newRow("2: February") << u"2"_s << 2 << QList<StoredMonth>{{2024, 1, 100, 150}} << 8.0 << 20.0
                                     << 0.0 << 0.0;
        // (170 - 168) + (165 - 160) + (170 - 176) = 1: a shortage in one month is set off against
        // the surplus of the others.
        QTest::newRow("2: March settles the quarter")
            << u"2"_s << 3 << QList<StoredMonth>{{2024, 1, 168, 170}, {2024, 2, 160, 165}} << 176.0 << 170.0
            << 1.0 << 0.0;
        // -8 + 5 + 0 = -3, and a negative balance becomes 0.
        QTest::newRow("2: quarter below the plan")
            << u"2"_s << 3 << QList<StoredMonth>{{2024, 1, 168, 160}, {2024, 2, 160, 165}} << 176.0 << 176.0
            << 0.0 << 0.0;
        QTest::newRow("2: missing months count 0") << u"2"_s << 6 << none << 8.0 << 10.0 << 2.0 << 0.0;
        // Looking up January and February without the year would add a surplus of 100.
        QTest::newRow("2: only the same year")
            << u"2"_s << 3 << QList<StoredMonth>{{2023, 1, 0, 50}, {2023, 2, 0, 50}} << 8.0 << 8.0 << 0.0 << 0.0;
        // Three surpluses of 10 and 0 for April itself make 30.
        QTest::newRow("3: April settles four months")
            << u"3"_s << 4
            << QList<StoredMonth>{{2024, 1, 160, 170}, {2024, 2, 160, 170}, {2024, 3, 160, 170}} << 160.0 << 160.0
            << 30.0 << 0.0;
        // August closes May to August: 10 + 0 + 0 + 0 = 10. Counting April too would give 110.
        QTest::newRow("3: the fifth month is not counted")
            << u"3"_s << 8
            << QList<StoredMonth>{{2024, 4, 0, 100}, {2024, 5, 160, 170}, {2024, 6, 160, 160}, {2024, 7, 160, 160}}
            << 160.0 << 160.0 << 10.0 << 0.0;
        QTest::newRow("3: March") << u"3"_s << 3 << QList<StoredMonth>{{2024, 1, 0, 100}} << 8.0 << 10.0 << 0.0
                                  << 0.0;
        // 5 and -1 are whole numbers, so they do not fall back to mode 0 as "x" and "1.5" do;
        // nothing is written to the overtime totals.
        QTest::newRow("5: left as they were") << u"5"_s << 3 << none << 8.0 << 10.0 << 9.0 << 9.0;
        QTest::newRow("-1: left as they were") << u"-1"_s << 2 << none << 8.0 << 10.0 << 9.0 << 9.0;
    }

    void settlementModes()
    {
        QFETCH(QString, mode);
        QFETCH(int, month);
        QFETCH(QList<StoredMonth>, earlier);
        QFETCH(double, planned);
        QFETCH(double, worked);
        QFETCH(double, overtime50);
        QFETCH(double, overtime100);

        m_fixture->parameter(51, mode);
        const int employee = ++m_nextEmployee;
        TimeRowRepository repository(db());
        // Earlier months must be saved, since RecalcMonthTotals is handed just the current row.
        // The current month is never saved here: its figures come from the row in memory.
        for (const StoredMonth &stored : earlier) {
            TimeRow row = TimeRow::create(employee, stored.year, stored.month);
            row.TMR_HG = stored.planned;
            row.TMR_C1 = stored.worked;
            row.TMR_C2 = 100; // a period settlement never looks at these
            repository.save(row);
        }
        TimeRow row = TimeRow::create(employee, 2024, month);
        // Day 1 carries the hours of the whole month, even 176, so that the month totals equal the
        // table's planned and worked values.
        row.day(1).H = planned;
        row.day(1).C1 = worked;
        row.day(1).CG = u"6-22"_s;
        row.day(2).C2 = 1.25;
        row.day(3).C3 = 0.5;
        // No computed case expects 9, so a mode that leaves the totals alone can be told from one
        // that writes 0 or the day sums.
        row.TMR_C2 = 9;
        row.TMR_C3 = 9;
        RecalcMonthTotals(db(), row);
        QCOMPARE(row.TMR_HG, planned);
        QCOMPARE(row.TMR_C1, worked);
        QCOMPARE(row.TMR_C2, overtime50);
        QCOMPARE(row.TMR_C3, overtime100);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
TMR_TEST_MAIN(MonthTotalsTest)
#include "test_month_totals.moc"
