#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "foundation/data/server_now.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/stale_events.h"
#include "timerecords/rows/time_row_repository.h"

#include <ctime>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// The reader import and the stale-event closer on the weekends the clocks
// change in Poland (2024: Sunday 31 March 02:00 -> 03:00, Sunday 27 October
// 03:00 -> 02:00). Schedules, ranges and waits are clock times there: a
// planned end is the same hour on the clock, the waits and the length of an
// event are counted on the clock, not in elapsed seconds.
class ClockChangeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;
    ServerClock m_previousClock;
    QDateTime m_now;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    static QDateTime at(int month, int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute));
    }

    TimeRow stored(const QDate &date) { return *TimeRowRepository(db()).find(m_employee, date.year(), date.month()); }

private slots:
    void initTestCase()
    {
        // Before any date is made: the zone of a Polish site, whatever this machine's is.
        qputenv("TZ", "Europe/Warsaw");
        tzset();
        // Without the zone's data (package tzdata) the cases would test nothing.
        QCOMPARE(at(3, 30, 12).offsetFromUtc(), 3600);
        QCOMPARE(at(3, 31, 12).offsetFromUtc(), 7200);
        QCOMPARE(at(10, 27, 12).offsetFromUtc(), 3600);
    }

    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Kowalski"_s);
        m_previousClock = setServerNowSource([this] { return m_now; });
    }

    void cleanup()
    {
        setServerNowSource(m_previousClock);
        m_fixture.reset();
        m_database.reset();
    }

    // An open event closed by the import: the exit from the schedule and the
    // day it gives, or the event left open while a wait has not passed on
    // the clock. Default zones (59 minutes), night window 21-7.
    void staleEventClosed_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("exit"); // invalid: stays open
        QTest::addColumn<QString>("CG");
        QTest::addColumn<double>("C1");
        QTest::addColumn<double>("C4");

        QTest::newRow("March, day shift on the Sunday")
            << u"7-15"_s << at(3, 31, 7) << at(4, 2, 12) << at(3, 31, 15) << u"7-15"_s << 8.0 << 0.0;
        QTest::newRow("October, day shift on the Sunday")
            << u"7-15"_s << at(10, 27, 7) << at(10, 29, 12) << at(10, 27, 15) << u"7-15"_s << 8.0 << 0.0;
        QTest::newRow("March, night shift into the Sunday")
            << u"22-6"_s << at(3, 30, 22) << at(4, 1, 12) << at(3, 31, 6) << u"22-6"_s << 8.0 << 8.0;
        QTest::newRow("October, night shift into the Sunday")
            << u"22-6"_s << at(10, 26, 22) << at(10, 28, 12) << at(10, 27, 6) << u"22-6"_s << 8.0 << 8.0;
        // 15 clock hours after 12:30 (14 elapsed); the exit 14:00 is 13.5 clock hours back.
        QTest::newRow("March, 15 hours on the clock")
            << QString() << at(3, 30, 12, 30) << at(3, 31, 3, 30) << at(3, 30, 14) << u"12:30-14:00"_s << 1.5
            << 0.0;
        // 13 clock hours after the exit 14:00 (12 elapsed).
        QTest::newRow("March, half a day on the clock")
            << u"6-14"_s << at(3, 30, 6) << at(3, 31, 3) << at(3, 30, 14) << u"6-14"_s << 8.0 << 1.0;
        // 14.5 clock hours after the entry (15.5 elapsed): not yet.
        QTest::newRow("October, under 15 hours on the clock")
            << u"7-14"_s << at(10, 26, 13) << at(10, 27, 3, 30) << QDateTime() << QString() << 0.0 << 0.0;
    }

    void staleEventClosed()
    {
        QFETCH(QString, planned);
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, exit);
        QFETCH(QString, CG);
        QFETCH(double, C1);
        QFETCH(double, C4);

        const QDate date = entry.date();
        TimeRow row = m_fixture->monthRow(m_employee, date.year(), date.month());
        row.day(date.day()).HG = planned;
        row.day(date.day()).H = planned.isEmpty() ? 0 : 8;
        m_fixture->save(row);
        const int id = m_fixture->readerEvent(m_employee, entry);
        m_now = now;

        QVERIFY(ImportReaderEvents(db(), date, date));
        const ReaderEvent event = ReadReaderEvent(db(), id);
        QCOMPARE(event.ZCZ_CZASDO, exit);
        QCOMPARE(event.ZCZ_BLAD, exit.isValid() ? 100 : 0);
        const TimeDay &day = stored(date).day(date.day());
        QCOMPARE(day.CG, CG);
        QCOMPARE(day.C1, C1);
        QCOMPARE(day.C4, C4);
    }

    // An event of 24 clock hours or more is split by days; a shorter
    // overnight event stays one range on its entry's day, whatever the
    // elapsed time. Each expected day as "day|CG|C1|C4".
    void longEventByClockHours_data()
    {
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("exit");
        QTest::addColumn<QStringList>("days");

        QTest::newRow("March, 24.5 clock hours (23.5 elapsed)")
            << at(3, 30, 8) << at(3, 31, 8, 30) << QStringList{u"30|08:00-24|16|3"_s, u"31|0-08:30|8.5|7"_s};
        QTest::newRow("March, 24 clock hours (23 elapsed)")
            << at(3, 30, 8) << at(3, 31, 8) << QStringList{u"30|08:00-24|16|3"_s, u"31|0-08:00|8|7"_s};
        QTest::newRow("October, 23.5 clock hours (24.5 elapsed)")
            << at(10, 26, 8) << at(10, 27, 7, 30) << QStringList{u"26|08:00-07:30|23.5|10"_s, u"27||0|0"_s};
    }

    void longEventByClockHours()
    {
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, exit);
        QFETCH(QStringList, days);

        m_now = exit.addDays(3);
        m_fixture->readerEvent(m_employee, entry, exit);
        QVERIFY(ImportReaderEvents(db(), entry.date(), entry.date()));

        const TimeRow row = stored(entry.date());
        double total = 0;
        for (const QString &expected : days) {
            const QStringList f = expected.split(u'|');
            const TimeDay &day = row.day(f[0].toInt());
            QCOMPARE(day.CG, f[1]);
            QCOMPARE(day.C1, f[2].toDouble());
            QCOMPARE(day.C4, f[3].toDouble());
            total += day.C1;
        }
        QCOMPARE(row.TMR_C1, total);
    }
};

TMR_TEST_MAIN(ClockChangeTest)
#include "test_clock_change.moc"
