#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

using DayTexts = QMap<int, QString>;

// Schedule generation: simple schemes with days off, weekly tables,
// rotations by weeks and by days continuing from the previous month, codes
// forcing a member, the contract window and its question, the inherited
// scheme, and the batch over a company. 2024: 1 January and 1 April are
// Mondays, 1 February a Thursday, 1 May a Wednesday; 31 March a Sunday.
class ScheduleGenerationTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    TimeRow calendar(int month) { return *TimeRowRepository(db()).find(m_fixture->companyId(), 2024, month); }

    // Planned texts of the previous month's days, saved.
    void previousMonth(int month, const QMap<int, QString> &planned, const QString &scheme = {})
    {
        TimeRow row = m_fixture->monthRow(m_employee, 2024, month);
        row.TMR_ZMIANA = scheme;
        for (auto it = planned.begin(); it != planned.end(); ++it)
            row.day(it.key()).HG = it.value();
        m_fixture->save(row);
    }

    // Generates the month with the scheme and some days typed beforehand.
    TimeRow generate(int month, const QString &scheme, const QMap<int, QString> &typed = {})
    {
        TimeRow row = m_fixture->monthRow(m_employee, 2024, month);
        row.TMR_ZMIANA = scheme;
        for (auto it = typed.begin(); it != typed.end(); ++it)
            row.day(it.key()).HG = it.value();
        GenerateEmployeeSchedule(db(), row, calendar(month));
        return row;
    }

    static void compareDays(const TimeRow &row, const QMap<int, QString> &expected)
    {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const TimeDay &day = row.day(it.key());
            if (day.HG != it.value())
                QFAIL(qPrintable(u"day %1: \"%2\", expected \"%3\""_s.arg(it.key()).arg(day.HG, it.value())));
        }
    }

    void rotationSchemes()
    {
        m_fixture->shiftScheme(u"R1"_s, u"6-14"_s, u"12345"_s);
        m_fixture->shiftScheme(u"R2"_s, u"14-22"_s, u"12345"_s);
        m_fixture->shiftScheme(u"R3"_s, u"22-6"_s, u"12345"_s);
        m_fixture->shiftScheme(u"ROT"_s, u"R1/R2/R3"_s);
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->calendarYear(2023);
        m_employee = m_fixture->employee(u"Kowalski"_s);
        m_fixture->contract(m_employee, QDate(2020, 1, 1));
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // "U" with "r": Monday to Friday except days off, holidays and closed
    // days; an empty scheme code falls back to "U".
    void simpleSchemeSkipsDaysOff()
    {
        m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        m_fixture->markCalendarDay(QDate(2024, 1, 10), u"0"_s);
        m_fixture->markCalendarDay(QDate(2024, 1, 15), u"3"_s);
        m_fixture->markCalendarDay(QDate(2024, 1, 16), u"2"_s);
        const TimeRow row = generate(1, QString());
        compareDays(row, {{1, u"7-15"_s}, {5, u"7-15"_s}, {6, QString()}, {7, QString()}, {10, QString()},
                          {15, QString()}, {16, QString()}, {31, u"7-15"_s}});
        QCOMPARE(row.day(1).H, 8.0);
        QCOMPARE(row.day(6).H, 0.0);
        QCOMPARE(row.TMR_ZMIANA, QString());
    }

    // Without "r" a holiday is worked; a closed day never is.
    void holidayWorkedWithoutR()
    {
        m_fixture->shiftScheme(u"S"_s, u"8-16"_s, u"12345"_s);
        m_fixture->markCalendarDay(QDate(2024, 1, 15), u"3"_s);
        m_fixture->markCalendarDay(QDate(2024, 1, 16), u"0"_s);
        compareDays(generate(1, u"S"_s), {{15, u"8-16"_s}, {16, QString()}, {20, QString()}});
    }

    // A weekly table: Monday to Thursday A, Friday B, weekends free,
    // holidays included; an unknown entry is a literal text.
    void weeklyTable()
    {
        m_fixture->shiftScheme(u"A"_s, u"6-14"_s);
        m_fixture->shiftScheme(u"B"_s, u"7-13"_s);
        m_fixture->shiftScheme(u"T"_s, u"A/A/A/A/B/w/w"_s, u"t"_s);
        m_fixture->shiftScheme(u"T2"_s, u"A/9-17"_s, u"t"_s);
        m_fixture->markCalendarDay(QDate(2024, 1, 3), u"3"_s);
        const TimeRow row = generate(1, u"T"_s);
        compareDays(row, {{1, u"6-14"_s}, {3, u"6-14"_s}, {4, u"6-14"_s}, {5, u"7-13"_s}, {6, QString()},
                          {7, QString()}, {8, u"6-14"_s}});
        QCOMPARE(row.day(5).H, 6.0);
        compareDays(generate(2, u"T2"_s), {{5, u"6-14"_s}, {6, u"9-17"_s}, {7, QString()}, {11, QString()}});
    }

    // A weekly rotation goes on from the previous month: after a month
    // ending on a Sunday in R2's week the next week is R3's; after a month
    // ending on a Tuesday R2 runs on until Sunday.
    void weeklyRotation_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<DayTexts>("previous");
        QTest::addColumn<DayTexts>("expected");

        QTest::newRow("after a month ending on Sunday")
            << 4 << QMap<int, QString>{{25, u"14-22"_s}, {29, u"14-22"_s}}
            << QMap<int, QString>{{1, u"22-6"_s}, {5, u"22-6"_s}, {6, QString()}, {8, u"6-14"_s},
                                  {15, u"14-22"_s}, {22, u"22-6"_s}, {29, u"6-14"_s}};
        QTest::newRow("after a month ending on Tuesday")
            << 5 << QMap<int, QString>{{29, u"14-22"_s}, {30, u"14-22"_s}}
            << QMap<int, QString>{{1, u"14-22"_s}, {3, u"14-22"_s}, {4, QString()}, {6, u"22-6"_s},
                                  {13, u"6-14"_s}};
        QTest::newRow("no previous schedule starts with the first member")
            << 4 << QMap<int, QString>{} << QMap<int, QString>{{1, u"6-14"_s}, {8, u"14-22"_s}};
    }

    void weeklyRotation()
    {
        QFETCH(int, month);
        QFETCH(DayTexts, previous);
        QFETCH(DayTexts, expected);
        rotationSchemes();
        previousMonth(month - 1, previous, u"ROT"_s);
        compareDays(generate(month, u"ROT"_s), expected);
    }

    // A daily rotation with a free member goes on across the month's
    // boundary: January ends A (29th), free (30th), B (31st).
    void dailyRotationAcrossMonths()
    {
        m_fixture->shiftScheme(u"A"_s, u"6-14"_s);
        m_fixture->shiftScheme(u"B"_s, u"14-22"_s);
        m_fixture->shiftScheme(u"D"_s, u"A/w/B"_s, u"d1234567"_s);
        previousMonth(1, {{29, u"6-14"_s}, {31, u"14-22"_s}}, u"D"_s);
        const TimeRow row = generate(2, QString());
        QCOMPARE(row.TMR_ZMIANA, u"D"_s); // inherited
        compareDays(row, {{1, u"6-14"_s}, {2, QString()}, {3, u"14-22"_s}, {4, u"6-14"_s}, {5, QString()},
                          {6, u"14-22"_s}, {29, QString()}, {30, QString()}});
    }

    // A code typed into a day forces that member from the day on; "w"
    // frees the day, and as the free day is no member the rotation starts
    // again at its first member the next day (R1 on the 24th, in R2's week).
    void forcedCodes()
    {
        rotationSchemes();
        const TimeRow row = generate(4, u"ROT"_s, {{10, u"R3"_s}, {23, u"w"_s}});
        compareDays(row, {{8, u"14-22"_s}, {9, u"14-22"_s}, {10, u"22-6"_s}, {12, u"22-6"_s}, {15, u"6-14"_s},
                          {22, u"14-22"_s}, {23, QString()}, {24, u"6-14"_s}});
        QCOMPARE(row.day(10).H, 8.0);
    }

    // A contract beginning on the 10th: Yes generates the whole month, No
    // leaves the days before it empty; an employee without a contract gets
    // nothing on No.
    void contractWindow_data()
    {
        QTest::addColumn<bool>("wholeMonth");
        QTest::addColumn<bool>("withContract");
        QTest::newRow("yes") << true << true;
        QTest::newRow("no") << false << true;
        QTest::newRow("no contract, no") << false << false;
    }

    void contractWindow()
    {
        QFETCH(bool, wholeMonth);
        QFETCH(bool, withContract);
        m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        m_employee = m_fixture->employee(u"Nowa"_s);
        if (withContract) {
            m_fixture->contract(m_employee, QDate(2024, 1, 10), QDate(2024, 1, 25));
            m_fixture->contract(m_employee, QDate(2024, 1, 20), QDate(2024, 1, 26), u"Z"_s);
        }
        test::ScriptedMessages messages;
        messages.expectAsk(QString::fromUtf16(ContractWindowQuestion), wholeMonth);
        const TimeRow row = generate(1, QString());
        const QString early = wholeMonth ? u"7-15"_s : QString();
        const QString inside = withContract || wholeMonth ? u"7-15"_s : QString();
        compareDays(row, {{9, early}, {10, inside}, {25, inside}, {26, early}});
    }

    void contractWindowDays()
    {
        using W = ScheduleWindow;
        QCOMPARE(ContractWindow({{QDate(2023, 5, 1), {}}}, 2024, 2), (W{1, 29}));
        QCOMPARE(ContractWindow({{QDate(2024, 2, 10), QDate(2024, 2, 20)}, {QDate(2024, 2, 15), QDate(2024, 2, 22)}},
                                2024, 2),
                 (W{10, 22}));
        QCOMPARE(ContractWindow({{QDate(2024, 1, 10), QDate(2024, 1, 31)}}, 2024, 2), W{});
    }

    // Planned days typed by hand that the scheme changes are replaced only
    // after "Tak", on the single row and in the batch for one unit; "Nie"
    // writes nothing. A code typed to force the free day and a day already
    // as planned ask nothing. March 2024: the 4th a Monday.
    void typedPlannedDaysAskFirst()
    {
        m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        TimeRow row = m_fixture->monthRow(m_employee, 2024, 3);
        row.TMR_ZMIANA = u"U"_s;
        row.day(4).HG = u"6-14"_s;
        row.day(4).H = 8;
        row.day(5).HG = u"7-15"_s;
        row.day(6).HG = u"w"_s;
        m_fixture->save(row);
        const auto stored = [&] { return *TimeRowRepository(db()).find(m_employee, 2024, 3); };

        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(ReplacePlannedDaysQuestion({1, 1}), false);
        TimeRow single = stored();
        QVERIFY(!GenerateEmployeeSchedule(db(), single, calendar(3)));
        QCOMPARE(static_cast<const TimeRowValues &>(single), static_cast<const TimeRowValues &>(stored()));

        messages.expectAskDefaultNo(ReplacePlannedDaysQuestion({1, 1}), false);
        QVERIFY(!GenerateSchedules(db(), 2024, 3, u"Produkcja"_s));
        QCOMPARE(stored().day(4).HG, u"6-14"_s);
        QCOMPARE(stored().day(7).HG, QString());

        messages.expectAskDefaultNo(ReplacePlannedDaysQuestion({1, 1}), true);
        QVERIFY(GenerateSchedules(db(), 2024, 3, u"Produkcja"_s));
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(stored().day(4).HG, u"7-15"_s);
        QCOMPARE(stored().day(6).HG, QString());
        QCOMPARE(stored().day(7).HG, u"7-15"_s);
        // Generated again: nothing typed differs, nothing asked.
        QVERIFY(GenerateSchedules(db(), 2024, 3, u"Produkcja"_s));
        QCOMPARE(messages.shown().size(), 3);
    }

    // The batch: a question for every unit, the company calendar, the
    // employees with a contract in the month (parameter 74) or all, the
    // unit, the totals; each employee once.
    void batch()
    {
        m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        m_fixture->contract(m_employee, QDate(2023, 1, 1)); // a second contract
        test::TimeFixture::Employee other;
        other.surname = u"Bez umowy"_s;
        const int noContract = m_fixture->employee(other);
        other.surname = u"Magazyn"_s;
        other.unit = u"Magazyn"_s;
        const int store = m_fixture->employee(other);
        m_fixture->contract(store, QDate(2024, 1, 1));

        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(QString::fromUtf16(AllUnitsScheduleQuestion), false);
        QVERIFY(!GenerateSchedules(db(), 2024, 3, QString::fromUtf16(AllUnits)));
        messages.expectWarning(QString::fromUtf16(NoCalendarText));
        QVERIFY(!GenerateSchedules(db(), 2025, 3, u"Produkcja"_s));
        messages.expectWarning(QString::fromUtf16(PeriodMonthErrorText));
        QVERIFY(!GenerateSchedules(db(), 2024, 13, QString::fromUtf16(AllUnits)));
        QVERIFY(!TimeRowRepository(db()).find(m_employee, 2024, 3));

        messages.expectAskDefaultNo(QString::fromUtf16(AllUnitsScheduleQuestion), true);
        QVERIFY(GenerateSchedules(db(), 2024, 3, QString::fromUtf16(AllUnits)));
        const TimeRow row = *TimeRowRepository(db()).find(m_employee, 2024, 3);
        QCOMPARE(row.day(1).HG, u"7-15"_s);
        QCOMPARE(row.TMR_HG, 21 * 8.0);
        QCOMPARE(row.TMR_H, 21.0);
        QVERIFY(TimeRowRepository(db()).find(store, 2024, 3));
        QVERIFY(!TimeRowRepository(db()).find(noContract, 2024, 3));

        // Every employee of one unit; the one without a contract is asked for.
        m_fixture->parameter(74, u"0"_s);
        messages.expectAsk(QString::fromUtf16(ContractWindowQuestion), true);
        QVERIFY(GenerateSchedules(db(), 2024, 4, u"Produkcja"_s));
        QCOMPARE(TimeRowRepository(db()).find(noContract, 2024, 4)->day(1).HG, u"7-15"_s);
        QVERIFY(!TimeRowRepository(db()).find(store, 2024, 4));
    }
};

TMR_TEST_MAIN(ScheduleGenerationTest)
#include "test_schedule_generation.moc"
