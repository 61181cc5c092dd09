/*
 * Checks the opening of shifts against a real test database, at three levels. OpeningStart() turns
 * a date and a typed hour into a start time, OpenEmployeeShift() opens one employee's shift and
 * returns an outcome, and OpenEmergencyShifts() asks the user, goes through a list and shows the
 * refusals as messages. The tests script the expected messages before the call and afterwards read
 * the table zczytnik, where each opened shift is a row. Each test starts with a new database
 * holding only a company.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "modulelib/emergency_opening.h"
#include "platform/clock.h"

#include <QMutex>

#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::modulelib;

namespace {

// The question breaks its line with a carriage return, while the warnings below use a line feed;
// the texts are kept exactly so.
const QString question = u"Nastąpi otwarcie zmiany w systemie RCP.\rCzy kontynuować ?"_s;
const QString entryConversionWarning = u"Błąd konwersji daty wejścia\nProszę sprawdzić poprawność zapisu."_s;

// The name is the surname followed by the given name, as in "Nowak Jan".
QString alreadyOpen(const QString &name)
{
    return u"Pracownik : "_s + name + u" posiada otwartą zmianę.\nBrak możliwości otwarcia powtórnie"_s;
}

QString openedThatDay(const QString &name)
{
    return u"Pracownik : "_s + name + u" miał otwartą zmianę w określonym dniu.\nBrak możliwości otwarcia powtórnie"_s;
}

} // namespace

// Opening the shift of marked employees: the start time, the two refusals,
// the row written, and two workstations opening one employee at once.
class EmergencyOpeningTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Uses the connection of m_database, so cleanup() releases it first.
    std::unique_ptr<test::TimeFixture> m_fixture;

    QSqlDatabase db() const { return m_database->db(); }

    // Stores the employee through the fixture and returns the same person in the form the opening
    // functions take, with the id and number the database now has.
    OpeningEmployee employee(const QString &surname)
    {
        test::TimeFixture::Employee e;
        e.surname = surname;
        const int id = m_fixture->employee(e);
        return {id, m_fixture->employeeNumber(id), surname, e.name};
    }

    // Counts open and closed events alike, so a test sees both a row too many and a row missing.
    int events(int employeeId) const
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM zczytnik WHERE ZCZ_KON_ID = :K"_s,
                               {{u":K"_s, employeeId}})
            .toInt();
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
    }

    void cleanup()
    {
        m_fixture.reset();
        m_database.reset();
    }

    void startTime_data()
    {
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QTime>("expected"); // invalid: refused
        QTest::newRow("22:30") << u"22:30"_s << QTime(22, 30);
        QTest::newRow("first digit left blank") << u" 6:05"_s << QTime(6, 5);
        // QTime(0, 0) is a valid time while QTime() is not, so midnight is not mistaken for a
        // refusal.
        QTest::newRow("midnight") << u"00:00"_s << QTime(0, 0);
        QTest::newRow("hour 24") << u"24:10"_s << QTime();
        QTest::newRow("minute 60") << u"12:60"_s << QTime();
        QTest::newRow("minutes left empty") << u"12:  "_s << QTime();
        QTest::newRow("hours left empty") << u"  :15"_s << QTime();
    }

    void startTime()
    {
        QFETCH(QString, hour);
        QFETCH(QTime, expected);
        const std::optional<QDateTime> start = OpeningStart(QDate(2024, 3, 12), hour);
        // An invalid expected time stands for an empty result; the comparison of the values below
        // is made only when there is one.
        QCOMPARE(start.has_value(), expected.isValid());
        if (start)
            QCOMPARE(*start, QDateTime(QDate(2024, 3, 12), expected));
    }

    // The row is written as if the employee had clocked in.
    void writesTheOpenEvent()
    {
        const OpeningEmployee kowalski = employee(u"Kowalski"_s);
        test::ScriptedMessages messages;
        messages.expectAsk(question, true);
        // The result is the number of shifts opened, not of employees passed in.
        QCOMPARE(OpenEmergencyShifts(db(), QDate(2024, 3, 12), u"22:30"_s, {kowalski}), 1);
        QCOMPARE(messages.pending(), 0);
        db::Query q(db(), u"SELECT * FROM zczytnik WHERE ZCZ_KON_ID = :K"_s);
        q.bind(u":K"_s, kowalski.id).exec();
        QVERIFY(q.next());
        QCOMPARE(q.dateTimeValue(u"ZCZ_CZASOD"_s), QDateTime(QDate(2024, 3, 12), QTime(22, 30)));
        // An empty end time is what makes the shift an open one.
        QVERIFY(q.value(u"ZCZ_CZASDO"_s).isNull());
        QCOMPARE(q.value(u"ZCZ_TYP"_s).toInt(), 1);
        QCOMPARE(q.value(u"ZCZ_NAZ1"_s).toString(), kowalski.number);
        QCOMPARE(q.value(u"ZCZ_NAZ2"_s).toString(), u"Kowalski Jan"_s);
        QCOMPARE(q.value(u"ZCZ_BLAD"_s).toInt(), 0);
        // Exactly one row may have been written.
        QVERIFY(!q.next());
    }

    // Only A is opened; B (open since yesterday) and C (closed today) are
    // refused, in order.
    void refusesOpenAndSameDayShifts()
    {
        // Read once, so the prepared events and the opening stay on the same day even if midnight
        // passes during the test.
        const QDate today = workstationToday();
        const OpeningEmployee a = employee(u"Adamski"_s);
        const OpeningEmployee b = employee(u"Bielski"_s);
        const OpeningEmployee c = employee(u"Cieślak"_s);
        m_fixture->readerEvent(b.id, QDateTime(today.addDays(-1), QTime(22, 0)));
        // This shift was over at 00:20, hours before the requested 06:00, and still blocks the
        // day.
        m_fixture->readerEvent(c.id, QDateTime(today, QTime(0, 10)), QDateTime(today, QTime(0, 20)));
        test::ScriptedMessages messages;
        messages.expectAsk(question, true)
            .expectWarning(alreadyOpen(u"Bielski Jan"_s))
            .expectWarning(openedThatDay(u"Cieślak Jan"_s));
        // A refusal does not end the run: C is still examined after B was turned down.
        QCOMPARE(OpenEmergencyShifts(db(), today, u"06:00"_s, {a, b, c}), 1);
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(events(a.id), 1);
        QCOMPARE(events(b.id), 1);
        QCOMPARE(events(c.id), 1);
    }

    // The day test takes the start's date only.
    void closedEventRefusesItsDayOnly()
    {
        const OpeningEmployee e = employee(u"Nowak"_s);
        m_fixture->readerEvent(e.id, QDateTime(QDate(2024, 3, 12), QTime(0, 30)),
                               QDateTime(QDate(2024, 3, 12), QTime(8, 0)));
        const QDateTime sameDay(QDate(2024, 3, 12), QTime(23, 59));
        // The earlier shift ended at 08:00, yet 23:59 of the same day is refused; one minute
        // later, at 00:00 on the 13th, the opening succeeds.
        QCOMPARE(OpenEmployeeShift(db(), e, sameDay), OpeningOutcome::OpenedThatDay);
        QCOMPARE(OpenEmployeeShift(db(), e, QDateTime(QDate(2024, 3, 13), QTime(0, 0))), OpeningOutcome::Opened);
        // Here the shift opened on the 13th is in the way: it has no end yet, so it blocks later
        // days as well.
        QCOMPARE(OpenEmployeeShift(db(), e, QDateTime(QDate(2024, 3, 14), QTime(6, 0))),
                 OpeningOutcome::AlreadyOpen);
        // The closed event and the one opening that succeeded.
        QCOMPARE(events(e.id), 2);
    }

    void secondOpeningWarns()
    {
        const OpeningEmployee e = employee(u"Nowak"_s);
        test::ScriptedMessages messages;
        // The question comes with each call, before the employees are examined, so the second call
        // also asks and only then warns.
        messages.expectAsk(question, true).expectAsk(question, true).expectWarning(alreadyOpen(u"Nowak Jan"_s));
        QCOMPARE(OpenEmergencyShifts(db(), QDate(2024, 3, 12), u"06:00"_s, {e}), 1);
        // Another day than the first opening, so the refusal can come only from the shift still
        // being open, not from the day test.
        QCOMPARE(OpenEmergencyShifts(db(), QDate(2024, 3, 13), u"06:00"_s, {e}), 0);
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(events(e.id), 1);
    }

    // A refused hour or question writes nothing.
    void refusalsWriteNothing()
    {
        const OpeningEmployee e = employee(u"Nowak"_s);
        test::ScriptedMessages messages;
        // One line of the script for each call below: the first is declined; the second is
        // accepted and then stopped by the hour 24:10, which is checked after the question; the
        // third is accepted but has no employees and ends without a further message.
        messages.expectAsk(question, false)
            .expectAsk(question, true)
            .expectWarning(entryConversionWarning, u"Kontrola zmian"_s)
            .expectAsk(question, true);
        QCOMPARE(OpenEmergencyShifts(db(), QDate(2024, 3, 12), u"06:00"_s, {e}), 0);
        QCOMPARE(OpenEmergencyShifts(db(), QDate(2024, 3, 12), u"24:10"_s, {e}), 0);
        QCOMPARE(OpenEmergencyShifts(db(), QDate(2024, 3, 12), u"06:00"_s, {}), 0);
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(events(e.id), 0);
    }

    // Two workstations opening the same employee at once: one event.
    void concurrentOpeningsGiveOneEvent()
    {
        const OpeningEmployee e = employee(u"Nowak"_s);
        const QString connectionName = m_database->database().connectionName();
        // Guards the two lists that both threads write to.
        QMutex mutex;
        QStringList errors;
        QList<OpeningOutcome> outcomes;
        const auto worker = [&] {
            try {
                // A Qt database connection may be used only in the thread that created it, so each
                // worker asks for its own under the name of the test's connection.
                const QSqlDatabase connection = db::connection(connectionName);
                const OpeningOutcome outcome =
                    OpenEmployeeShift(connection, e, QDateTime(QDate(2024, 3, 12), QTime(6, 0)));
                // Locked only after the opening has finished, so the mutex does not put the two
                // openings in sequence and the contest between them stays real.
                QMutexLocker lock(&mutex);
                outcomes.append(outcome);
            } catch (const std::exception &ex) {
                // An exception leaving a thread function would end the whole program, so it is
                // recorded here and reported by the main thread.
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(ex.what());
            }
            // Runs after success and after a caught exception alike, while the thread that owns
            // the connections is still alive.
            db::closeThreadConnections();
        };
        std::thread first(worker);
        std::thread second(worker);
        // Both threads are joined before the first check, because a failing check returns from the
        // function and destroying a running std::thread ends the program. It also makes reading
        // the lists without the mutex correct.
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Either thread may win, so the outcomes are counted instead of compared by position.
        QCOMPARE(outcomes.count(OpeningOutcome::Opened), 1);
        QCOMPARE(outcomes.count(OpeningOutcome::AlreadyOpen), 1);
        QCOMPARE(events(e.id), 1);
    }
};

TMR_TEST_MAIN(EmergencyOpeningTest)
#include "test_emergency_opening.moc"
