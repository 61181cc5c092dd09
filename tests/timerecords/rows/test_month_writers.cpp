#include "other_session.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "modulelib/group_schedule_actions.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/batch/booking.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/time_card/time_card.h"

#include <QScopeGuard>
#include <QSemaphore>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// The connection of the session that holds the yearly row.
const QString holderConnection = u"holder"_s;

} // namespace

// The writers that read an employee's month and write it back (the
// booking "Przeniesienie Harmonogramu na Wykonanie" and the posting of
// absences) take turns with a time card saved on another workstation, on
// PostgreSQL: a third session holds the yearly row the posting writes, so
// the writer stops between its read of the month and its write; the card
// is saved meanwhile. March 2024 (Friday the 1st), planned 7-15 on working
// days, a vacation on the 5th; the clerk types Saturday the 9th.
class MonthWritersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    std::unique_ptr<test::TimeFixture> m_fixture;
    int m_employee = 0;

    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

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
        m_fixture->scheduledMonth(m_employee, 2024, 3);
        m_fixture->absence(m_employee, test::TimeFixture::Vacation, QDate(2024, 3, 5), QDate(2024, 3, 5), 1, 8);
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(2, u"ANNA"_s);
    }

    void cleanup()
    {
        db::closeConnection(holderConnection);
        wSYSTEM.set(0, u"4"_s); // the test runner's level
        wSYSTEM.set(2, {});
        m_fixture.reset();
        m_database.reset();
    }

    // The card waits for the writer's commit and then puts the clerk's day
    // onto the row as written: the clerk's day and the writer's work both
    // stay, and the month's totals are those of its days.
    void aCardSavedMeanwhileWaitsForTheWriter_data()
    {
        QTest::addColumn<bool>("booking"); // the booking, or the posting of absences
        QTest::newRow("booking") << true;
        QTest::newRow("absence posting") << false;
    }

    void aCardSavedMeanwhileWaitsForTheWriter()
    {
        QFETCH(bool, booking);
        if (m_database->engine() != db::Engine::Postgres)
            QSKIP("on SQLite the transaction's write lock lets one workstation write at a time");
        // Read on this thread, so the sessions' threads find the parameters cached.
        SystemParameter(51);
        const QString connection = m_database->dane().connectionName();

        bool written = false;
        // Ended last: a failed check rolls the holder back first.
        std::unique_ptr<test::OtherSession> writer;
        std::unique_ptr<test::OtherSession> card;
        const QSqlDatabase holder = db::openConnection(holderConnection, m_database->settings());
        db::Transaction holding(holder);
        TimeRowRepository(holder).findOrCreate(m_employee, 2024, 0);

        writer = std::make_unique<test::OtherSession>(connection, [&](const QSqlDatabase &db) {
            written = booking ? BookScheduleAsExecuted(db, 2024, 3, QString::fromUtf16(AllUnits))
                              : PostAbsencesAndSave(db, m_employee, 2024, 3).has_value();
        });
        QVERIFY(writer->waitsForLock(db()));
        card = std::make_unique<test::OtherSession>(connection, [&](const QSqlDatabase &db) {
            TimeCard timeCard(db);
            timeCard.KON_ID = m_employee;
            timeCard.TRYB = 2;
            timeCard.ROK = 2024;
            timeCard.MC = 3;
            timeCard.open();
            timeCard.setActual(9, u"8-16"_s);
            timeCard.post();
        });
        // The card waits for the month the writer holds.
        QVERIFY(card->waitsForLock(db()));
        holding.rollback();
        QCOMPARE(writer->finish(), QString());
        QVERIFY(written);
        QCOMPARE(card->finish(), QString());

        const TimeRow row = *TimeRowRepository(db()).find(m_employee, 2024, 3);
        QCOMPARE(row.day(9).CG, u"8-16"_s);
        QCOMPARE(row.day(9).C1, 8.0);
        QCOMPARE(row.day(5).U, 8.0);
        QCOMPARE(row.day(4).CG, booking ? u"7-15"_s : QString());
        TimeRow recounted = row;
        RecalcMonthTotals(db(), recounted);
        QCOMPARE(row.TMR_WG, recounted.TMR_WG);
        QCOMPARE(row.TMR_WD, recounted.TMR_WD);
        QCOMPARE(row.TMR_C1, recounted.TMR_C1);
        QCOMPARE(row.TMR_UG, 8.0);
        QVERIFY(static_cast<const TimeRowValues &>(row) == static_cast<const TimeRowValues &>(recounted));
    }

    // The group schedules' writers and a card typing "6-16" on Saturday the
    // 23rd on another workstation. A third session holds a table the writer
    // reads after it has read the month: absences for "Weryfikacja
    // harmonogramu", the employee for a planned cell, the contracts for
    // "Generuj harmonogram". The verification and the cell hold the month,
    // and the card waits for them; the generation reads the month before it
    // asks about the contract, outside any transaction, so the card is saved
    // at once, and the generation then generates onto the month as stored.
    // Either way the card's day and the writer's work both stay, and the
    // month's totals are those of its days.
    void groupSchedulesTakeTurnsWithACard_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("lockedTable");
        QTest::addColumn<bool>("cardWaits");
        QTest::newRow("verification") << u"verification"_s << u"zprze"_s << true;
        QTest::newRow("planned cell") << u"cell"_s << u"hkontrah"_s << true;
        QTest::newRow("generation") << u"generation"_s << u"zumowy"_s << false;
    }

    void groupSchedulesTakeTurnsWithACard()
    {
        QFETCH(QString, writer);
        QFETCH(QString, lockedTable);
        QFETCH(bool, cardWaits);
        if (m_database->engine() != db::Engine::Postgres)
            QSKIP("on SQLite the transaction's write lock lets one workstation write at a time");
        SystemParameter(51);
        // The scheme plans what the month holds: no planned day is replaced,
        // so the generation asks nothing.
        if (writer == u"generation"_s)
            m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        // The scheme plans what the month holds: no planned day is replaced,
        // so the generation asks nothing.
        if (writer == u"generation"_s)
            m_fixture->shiftScheme(u"U"_s, u"7-15"_s, u"r"_s);
        const QString connection = m_database->dane().connectionName();
        const TimeRow calendar = *TimeRowRepository(db()).find(CurrentCompanyId(), 2024, 3);
        const int rowId = TimeRowRepository(db()).find(m_employee, 2024, 3)->TMR_ID;
        const QList<modulelib::GroupScheduleRow> lines{{m_employee, u"Kowalski"_s, u"Jan"_s}};

        // The card is read before the table is held, and saved when told.
        QSemaphore opened;
        QSemaphore typed;
        std::unique_ptr<test::OtherSession> writing;
        std::unique_ptr<test::OtherSession> card = std::make_unique<test::OtherSession>(
            connection, [&](const QSqlDatabase &db) {
                TimeCard timeCard(db);
                timeCard.KON_ID = m_employee;
                timeCard.TRYB = 2;
                timeCard.ROK = 2024;
                timeCard.MC = 3;
                timeCard.open();
                opened.release();
                typed.acquire();
                timeCard.setActual(23, u"6-16"_s);
                timeCard.post();
            });
        // A failed check lets the card go on, so its session ends.
        const auto letGo = qScopeGuard([&] { typed.release(); });
        opened.acquire();
        const QSqlDatabase holder = db::openConnection(holderConnection, m_database->settings());
        db::Transaction holding(holder);
        db::executeDirect(holder, u"LOCK TABLE "_s + lockedTable + u" IN ACCESS EXCLUSIVE MODE"_s);

        int generated = -1;
        writing = std::make_unique<test::OtherSession>(connection, [&](const QSqlDatabase &db) {
            if (writer == u"verification"_s)
                modulelib::VerifyGroupSchedules(db, lines, 2024);
            else if (writer == u"cell"_s)
                modulelib::WriteGroupScheduleCell(db, rowId, u"TMR_4HG"_s, u"8-14"_s, {{22, 6}, 0, u"ANNA"_s});
            else
                generated = modulelib::GenerateGroupSchedules(db, lines, 2024, 3, calendar, u"ANNA"_s);
        });
        QVERIFY(writing->waitsForLock(db()));
        typed.release();
        if (cardWaits)
            QVERIFY(card->waitsForLock(db())); // the month the writer holds
        else
            QCOMPARE(card->finish(), QString());
        holding.rollback();
        QCOMPARE(writing->finish(), QString());
        QCOMPARE(card->finish(), QString());

        const TimeRow row = *TimeRowRepository(db()).find(m_employee, 2024, 3);
        QCOMPARE(row.day(23).CG, u"6-16"_s);
        QCOMPARE(row.day(23).C1, 10.0);
        if (writer == u"verification"_s)
            QCOMPARE(row.day(5).U, 8.0);
        else if (writer == u"cell"_s)
            QCOMPARE(row.day(4).HG, u"8-14"_s);
        else
            QCOMPARE(generated, 1);
        QVERIFY(row.TMR_WD > 0);
        TimeRow recounted = row;
        RecalcMonthTotals(db(), recounted);
        QCOMPARE(row.TMR_WG, recounted.TMR_WG);
        QCOMPARE(row.TMR_WD, recounted.TMR_WD);
        QVERIFY(static_cast<const TimeRowValues &>(row) == static_cast<const TimeRowValues &>(recounted));
    }
};

TMR_TEST_MAIN(MonthWritersTest)
#include "test_month_writers.moc"
