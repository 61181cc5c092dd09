#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "platform/clock.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/batch/booking.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// Booking the schedule as executed: planned time copied into actual time on
// the days without absence, absences posted and kept, only employees settled
// by the schedule and with a month row, the unit, the calendar.
// March 2024: Friday the 1st.
class BookingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }
    TimeRow stored(int employee) { return *TimeRowRepository(db()).find(employee, 2024, 3); }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2024);
        m_fixture->standardAbsenceKinds();
        m_employee = m_fixture->employee(u"Kowalski"_s);
        m_fixture->contract(m_employee, QDate(2020, 1, 1));
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    // Days without absence take the plan (earlier actual time gives way);
    // a vacation day and a day of an absence without hours keep their
    // label; booking twice gives the same row.
    void booksPlanAroundAbsences()
    {
        TimeRow row = m_fixture->scheduledMonth(m_employee, 2024, 3);
        row.day(7).CG = u"8-12"_s;
        row.day(7).C1 = 4;
        row.day(11).HG = u"22-6"_s;
        m_fixture->save(row);
        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 5), QDate(2024, 3, 5), 1, 8);
        m_fixture->absence(m_employee, test::TimeFixture::Unexcused, QDate(2024, 3, 6), QDate(2024, 3, 6), 1, 8);

        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(ReplaceTypedDaysQuestion({1, 1}), true);
        QVERIFY(BookScheduleAsExecuted(db(), 2024, 3, QString::fromUtf16(AllUnits)));
        const TimeRow first = stored(m_employee);
        QCOMPARE(first.day(4).CG, u"7-15"_s);
        QCOMPARE(first.day(4).C1, 8.0);
        QCOMPARE(first.day(4).C4, 0.0);
        QCOMPARE(first.day(5).CG, u"UW"_s);
        QCOMPARE(first.day(5).U, 8.0);
        QCOMPARE(first.day(5).C1, 0.0);
        QCOMPARE(first.day(6).CG, u"NN"_s);
        QCOMPARE(first.day(6).C1, 0.0);
        QCOMPARE(first.day(7).CG, u"7-15"_s);
        QCOMPARE(first.day(7).C1, 8.0);
        QCOMPARE(first.day(9).CG, QString());
        QCOMPARE(first.day(11).C4, 8.0);
        QCOMPARE(first.TMR_C1, 19 * 8.0);
        QCOMPARE(first.TMR_UD, 1.0);

        QVERIFY(BookScheduleAsExecuted(db(), 2024, 3, QString::fromUtf16(AllUnits)));
        QCOMPARE(static_cast<const TimeRowValues &>(stored(m_employee)).days, first.days);
    }

    // A day an absence covers is skipped whatever its text: a label that
    // begins with a digit (an article number) is not taken for time ranges.
    void absenceDayWithDigitLabel_data()
    {
        QTest::addColumn<bool>("vacation");
        QTest::addColumn<bool>("sickness");
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("monthHours");

        QTest::newRow("kind without hours, working day") << false << false << 5 << 20 * 8.0;
        QTest::newRow("sickness, Saturday") << false << true << 9 << 21 * 8.0;
        QTest::newRow("vacation not using the entitlement, Saturday") << true << false << 9 << 21 * 8.0;
    }

    void absenceDayWithDigitLabel()
    {
        QFETCH(bool, vacation);
        QFETCH(bool, sickness);
        QFETCH(int, day);
        QFETCH(double, monthHours);

        m_fixture->absenceKind(20, u"188"_s, vacation, false, sickness);
        m_fixture->scheduledMonth(m_employee, 2024, 3);
        m_fixture->absence(m_employee, 20, QDate(2024, 3, day), QDate(2024, 3, day), 1, 8);

        QVERIFY(BookScheduleAsExecuted(db(), 2024, 3, QString::fromUtf16(AllUnits)));
        const TimeRow row = stored(m_employee);
        QCOMPARE(row.day(day).CG, u"188"_s);
        QCOMPARE(row.day(day).C1, 0.0);
        QCOMPARE(row.TMR_C1, monthHours);
    }

    // Only 'H' or '' employees of the chosen unit with a month row are booked.
    void whoIsBooked()
    {
        m_fixture->scheduledMonth(m_employee, 2024, 3);
        test::TimeFixture::Employee e;
        e.surname = u"Akord"_s;
        e.settlement = u"K"_s;
        const int piecework = m_fixture->employee(e);
        m_fixture->scheduledMonth(piecework, 2024, 3);
        e.surname = u"Magazyn"_s;
        e.settlement = u"H"_s;
        e.unit = u"Magazyn"_s;
        const int store = m_fixture->employee(e);
        m_fixture->scheduledMonth(store, 2024, 3);
        const int noRow = m_fixture->employee(u"Bez kartoteki"_s);

        QVERIFY(BookScheduleAsExecuted(db(), 2024, 3, u"Produkcja"_s));
        QCOMPARE(stored(m_employee).day(1).CG, u"7-15"_s);
        QCOMPARE(stored(piecework).day(1).CG, QString());
        QCOMPARE(stored(store).day(1).CG, QString());
        QVERIFY(!TimeRowRepository(db()).find(noRow, 2024, 3));
    }

    // Typed actual time is replaced only after the question naming the days
    // and the employees, "Nie" its default; "Nie" leaves every month as
    // stored. A day an absence covers keeps its posting and does not count,
    // nor does a day whose actual time is its plan.
    void asksBeforeReplacingTypedDays_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Nie") << false;
        QTest::newRow("Tak") << true;
    }

    void asksBeforeReplacingTypedDays()
    {
        QFETCH(bool, yes);
        TimeRow row = m_fixture->scheduledMonth(m_employee, 2024, 3);
        row.day(4).CG = u"7-19"_s;
        row.day(5).CG = u"UW"_s;
        row.day(6).CG = u"22-6"_s;
        row.day(7).CG = u"7-15"_s;
        row.day(10).CG = u"8-16"_s; // a Sunday without a plan
        m_fixture->save(row);
        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 5), QDate(2024, 3, 5), 1, 8);
        const int other = m_fixture->employee(u"Nowak"_s);
        TimeRow otherRow = m_fixture->scheduledMonth(other, 2024, 3);
        otherRow.day(1).CG = u"6-14"_s;
        m_fixture->save(otherRow);

        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(
            u"Przeniesienie zastąpi wpisany czas pracy w 4 dniach u 2 pracowników.\rCzy kontynuować ?"_s, yes);
        QCOMPARE(BookScheduleAsExecuted(db(), 2024, 3, QString::fromUtf16(AllUnits)), yes);
        QCOMPARE(stored(m_employee).day(4).CG, yes ? u"7-15"_s : u"7-19"_s);
        QCOMPARE(stored(m_employee).day(5).CG, u"UW"_s);
        QCOMPARE(stored(m_employee).day(10).CG, yes ? QString() : u"8-16"_s);
        QCOMPARE(stored(m_employee).day(11).CG, yes ? u"7-15"_s : QString());
        QCOMPARE(stored(other).day(1).CG, yes ? u"7-15"_s : u"6-14"_s);
    }

    // A month not over on the workstation's date is booked only after a
    // question, "Nie" its default; from its next month on nothing is asked.
    void monthNotEnded()
    {
        m_fixture->scheduledMonth(m_employee, 2024, 3);
        {
            FixedClock clock(QDateTime(QDate(2024, 3, 31), QTime(23, 0)));
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(
                u"Miesiąc 03.2024 jeszcze się nie skończył.\rCzy przenieść harmonogram na wykonanie ?"_s, false);
            QVERIFY(!BookScheduleAsExecuted(db(), 2024, 3, QString::fromUtf16(AllUnits)));
            QCOMPARE(stored(m_employee).day(1).CG, QString());
        }
        FixedClock clock(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        QVERIFY(BookScheduleAsExecuted(db(), 2024, 3, QString::fromUtf16(AllUnits)));
        QCOMPARE(stored(m_employee).day(1).CG, u"7-15"_s);
    }

    void noCalendar()
    {
        m_fixture->scheduledMonth(m_employee, 2025, 3);
        test::ScriptedMessages messages;
        messages.expectWarning(QString::fromUtf16(NoCalendarText));
        QVERIFY(!BookScheduleAsExecuted(db(), 2025, 3, QString::fromUtf16(AllUnits)));
        messages.expectWarning(QString::fromUtf16(PeriodMonthErrorText));
        QVERIFY(!BookScheduleAsExecuted(db(), 2024, 0, QString::fromUtf16(AllUnits)));
        QCOMPARE(TimeRowRepository(db()).find(m_employee, 2025, 3)->day(1).CG, QString());
    }
};

TMR_TEST_MAIN(BookingTest)
#include "test_booking.moc"
