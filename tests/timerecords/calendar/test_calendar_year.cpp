/*
 * Creates calendar years for the fixture's company and reads the stored month rows back, checking
 * day types, hours and monthly totals. Day type 1 counts as a working day of 8 hours, 2 marks
 * weekends, 3 the holidays and 100 the days a month lacks. CreateCalendarYear returns how many
 * rows it added, which the tests compare with a direct count in the table. A database and company
 * made anew for each slot keep those counts exact.
 */
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/sample_time_records.h"

#include <QMutex>

#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The company calendar's rows of a year: day types by weekday, days the
// month does not have, working days and hours, and months that exist kept
// as they are.
class CalendarYearTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_company = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Requires the row to exist: the result of find() is dereferenced unchecked.
    TimeRow month(int year, int month) const { return *TimeRowRepository(db()).find(m_company, year, month); }

    int rowsOf(int year) const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :IDN AND TMR_ROK = :ROK"_s,
                               {{u":IDN"_s, m_company}, {u":ROK"_s, year}})
            .toInt();
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_company = m_fixture->company();
    }

    void cleanup()
    {
        // Reverse of init(): the fixture uses the database's connection.
        m_fixture.reset();
        m_database.reset();
    }

    void year2024()
    {
        const ChangeStamp stamp{QDateTime(QDate(2023, 12, 20), QTime(9, 30)), u"ADMIN"_s};
        QCOMPARE(CreateCalendarYear(db(), m_company, 2024, false, stamp), 12);
        QCOMPARE(rowsOf(2024), 12);

        const TimeRow january = month(2024, 1);
        // January 2024 has 23 weekdays, and 23 * 8 = 184 hours. 1 January counts among them, since
        // a new calendar knows weekdays only and no holidays.
        QCOMPARE(january.TMR_C1, 23.0);
        QCOMPARE(january.TMR_H, 184.0);
        QCOMPARE(january.day(1).HG, u"1"_s); // Monday
        QCOMPARE(january.day(1).H, 8.0);
        QCOMPARE(january.day(6).HG, u"2"_s); // Saturday
        QCOMPARE(january.day(7).HG, u"2"_s);
        QCOMPARE(january.day(7).H, 0.0);
        QCOMPARE(january.day(31).HG, u"1"_s);
        QCOMPARE(january.TMR_DATA_ZMI, stamp.when);
        QCOMPARE(january.TMR_NICK_ZMI, u"ADMIN"_s);

        const TimeRow february = month(2024, 2);
        QCOMPARE(february.day(29).HG, u"1"_s); // leap year, Thursday
        QCOMPARE(february.day(30).HG, u"100"_s);
        QCOMPARE(february.day(31).HG, u"100"_s);
        QCOMPARE(february.day(30).H, 0.0);
        // Four full weeks give 20 weekdays and Thursday the 29th makes 21; the two days marked 100
        // add nothing.
        QCOMPARE(february.TMR_C1, 21.0);
        QCOMPARE(month(2024, 4).day(31).HG, u"100"_s);

        // A complete year is left alone.
        QCOMPARE(CreateCalendarYear(db(), m_company, 2024, false, stamp), 0);
    }

    // A year with 11 rows gets the missing month; the others keep the
    // holidays marked by hand.
    void missingMonthOnly()
    {
        m_fixture->calendarYear(2024);
        m_fixture->markCalendarDay(QDate(2024, 1, 1), u"3"_s);
        m_fixture->markCalendarDay(QDate(2024, 5, 3), u"3"_s);
        // Leaves eleven rows, so the call below has to fill a gap in a year that already exists.
        db::execute(db(), u"DELETE FROM ztmr WHERE TMR_IDN = :IDN AND TMR_MC = 12"_s, {{u":IDN"_s, m_company}});
        QCOMPARE(rowsOf(2024), 11);

        QCOMPARE(CreateCalendarYear(db(), m_company, 2024, false), 1);
        QCOMPARE(rowsOf(2024), 12);
        const TimeRow january = month(2024, 1);
        QCOMPARE(january.day(1).HG, u"3"_s);
        QCOMPARE(january.day(1).H, 0.0);
        // 23 weekdays less the holiday marked on the 1st. Had January been written anew, this
        // would be 23 again.
        QCOMPARE(january.TMR_C1, 22.0);
        QCOMPARE(january.TMR_H, 176.0);
        QCOMPARE(month(2024, 5).day(3).HG, u"3"_s);
        const TimeRow december = month(2024, 12);
        QCOMPARE(december.TMR_C1, 22.0);
        QCOMPARE(december.day(1).HG, u"2"_s);
    }

    // The production calendar is kept under year - 1000 with the real year's weekdays.
    void productionCalendar()
    {
        QCOMPARE(CreateCalendarYear(db(), m_company, 2025, true), 12);
        QCOMPARE(rowsOf(1025), 12);
        // Nothing may land under the real year, where it would be taken for the ordinary calendar.
        QCOMPARE(rowsOf(2025), 0);
        const TimeRow january = month(1025, 1);
        QCOMPARE(january.day(1).HG, u"1"_s); // 1 January 2025 is a Wednesday
        QCOMPARE(january.day(4).HG, u"2"_s);
        QCOMPARE(january.TMR_C1, 23.0);
    }

    // Day types typed into a row: only "1" is a working day.
    void recount()
    {
        // Stays in memory; the recount works on the row alone and needs nothing stored.
        TimeRow row = TimeRow::create(m_company, 2024, 1);
        FillCalendarMonth(row, 2024, 1);
        // A Tuesday turned into a holiday: 23 - 1 = 22 days and 22 * 8 = 176 hours.
        row.day(2).HG = u"3"_s;
        RecountCalendarMonth(row);
        QCOMPARE(row.TMR_C1, 22.0);
        QCOMPARE(row.TMR_H, 176.0);
        // Wednesday the 3rd is lost to an unknown type and Saturday the 6th is gained, so the
        // total stays 22. Only the hours of the two days show that both changes were counted.
        row.day(3).HG = u"x"_s;
        row.day(6).HG = u"1"_s;
        RecountCalendarMonth(row);
        QCOMPARE(row.TMR_C1, 22.0);
        QCOMPARE(row.day(3).H, 0.0);
        QCOMPARE(row.day(6).H, 8.0);
    }

    // Two workstations creating the same year at once make twelve rows.
    void createdOnceByTwo()
    {
        const QString name = m_database->database().connectionName();
        QStringList failures;
        QMutex mutex;
        // Runs in both threads, each with its own connection from the shared name. A failure is
        // only collected here and tested after the joins, so the workstation that comes second
        // must finish without an error as well.
        const auto create = [&] {
            try {
                CreateCalendarYear(db::connection(name), m_company, 2030, false);
            } catch (const std::exception &e) {
                QMutexLocker lock(&mutex);
                failures << QString::fromUtf8(e.what());
            }
            db::closeThreadConnections();
        };
        std::thread first(create);
        std::thread second(create);
        first.join();
        second.join();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(rowsOf(2030), 12);
    }

    // The sample database's calendars: 2025 and 2026 with their holidays.
    void sampleCalendars()
    {
        WriteSampleTimeRecords(db());
        QCOMPARE(rowsOf(2025), 12);
        QCOMPARE(rowsOf(2026), 12);
        const TimeRow january = month(2026, 1);
        QCOMPARE(january.day(1).HG, u"3"_s);
        QCOMPARE(january.day(6).HG, u"3"_s);
        // January 2026 has 22 weekdays; the 1st and the 6th are holidays on a Thursday and a
        // Tuesday, which leaves 20 days and 160 hours.
        QCOMPARE(january.TMR_C1, 20.0);
        QCOMPARE(january.TMR_H, 160.0);
        // December 2025 has 23 weekdays, so three of them are marked as free.
        QCOMPARE(month(2025, 12).TMR_C1, 20.0);
    }
};

TMR_TEST_MAIN(CalendarYearTest)
#include "test_calendar_year.moc"
