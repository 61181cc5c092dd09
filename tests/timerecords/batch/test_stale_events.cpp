#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "timerecords/batch/stale_events.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

// CloseStalePresenceEvent: the exit taken from the schedule or from the
// entry's hour, the 15-hour and half-day waits, code 11, the children.
// January 2024: Monday the 1st.
class StaleEventsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2024, 1, 1).addDays(day - 1), QTime(hour, minute));
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Kowalski"_s);
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    void closing_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<int>("code");
        QTest::addColumn<QDateTime>("entry");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("exit"); // invalid: stays open
        QTest::addColumn<int>("newCode");

        QTest::newRow("schedule end, past 03:00") << u"7-15"_s << 0 << at(2, 7) << at(3, 3, 1) << at(2, 15) << 100;
        QTest::newRow("schedule end, not half a day yet") << u"7-15"_s << 0 << at(2, 7) << at(3, 2, 59) << QDateTime() << 0;
        QTest::newRow("schedule with minutes") << u"6-14:30"_s << 0 << at(2, 6) << at(3, 8) << at(2, 14, 30) << 100;
        QTest::newRow("night schedule ends next day") << u"22-6"_s << 0 << at(2, 22) << at(4, 0) << at(3, 6) << 100;
        QTest::newRow("code 11 ignores the schedule") << u"7-15"_s << 11 << at(2, 7) << at(3, 3) << at(2, 14) << 111;
        QTest::newRow("no schedule, before 5") << QString() << 0 << at(2, 4) << at(2, 19, 1) << at(2, 6) << 100;
        QTest::newRow("under 15 hours stays open") << QString() << 0 << at(2, 4) << at(2, 18, 59) << QDateTime() << 0;
        QTest::newRow("no schedule, before 13") << QString() << 0 << at(2, 12) << at(3, 3) << at(2, 14) << 100;
        QTest::newRow("no schedule, from 13") << QString() << 0 << at(2, 13) << at(3, 17, 1) << at(3, 5) << 100;
        QTest::newRow("schedule without a dash ends at 14") << u"8"_s << 0 << at(2, 7) << at(3, 3) << at(2, 14) << 100;
    }

    void closing()
    {
        QFETCH(QString, planned);
        QFETCH(int, code);
        QFETCH(QDateTime, entry);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, exit);
        QFETCH(int, newCode);

        if (!planned.isEmpty()) {
            TimeRow row = m_fixture->monthRow(m_employee, 2024, 1);
            row.day(entry.date().day()).HG = planned;
            m_fixture->save(row);
        }
        const int id = m_fixture->readerEvent(m_employee, entry, {}, code);
        const int brk = m_fixture->readerEvent(m_employee, entry.addSecs(3600), {}, 0, 2, id);
        const int other = m_fixture->readerEvent(m_employee, entry.addSecs(7200), {}, 5, 3, id);
        const int closedBreak = m_fixture->readerEvent(m_employee, entry.addSecs(60), entry.addSecs(600), 0, 2, id);

        ReaderEvent event = ReadReaderEvent(db(), id);
        QCOMPARE(CloseStalePresenceEvent(db(), event, now), exit.isValid());

        const ReaderEvent stored = ReadReaderEvent(db(), id);
        QCOMPARE(stored.ZCZ_CZASDO, exit);
        QCOMPARE(stored.ZCZ_BLAD, exit.isValid() ? newCode : code);
        // The open children are closed with the event; a closed one stays.
        QCOMPARE(ReadReaderEvent(db(), brk).ZCZ_CZASDO, exit);
        QCOMPARE(ReadReaderEvent(db(), brk).ZCZ_BLAD, exit.isValid() ? 100 : 0);
        QCOMPARE(ReadReaderEvent(db(), other).ZCZ_BLAD, exit.isValid() ? 105 : 5);
        QCOMPARE(ReadReaderEvent(db(), closedBreak).ZCZ_CZASDO, entry.addSecs(600));
        QCOMPARE(ReadReaderEvent(db(), closedBreak).ZCZ_BLAD, 0);
    }

    // A closed event is left as it is.
    void alreadyClosed()
    {
        const int id = m_fixture->readerEvent(m_employee, at(2, 7), at(2, 15));
        ReaderEvent event = ReadReaderEvent(db(), id);
        QVERIFY(CloseStalePresenceEvent(db(), event, at(10, 0)));
        QCOMPARE(ReadReaderEvent(db(), id).ZCZ_BLAD, 0);
    }
};

TMR_TEST_MAIN(StaleEventsTest)
#include "test_stale_events.moc"
