#include "other_session.h"
#include "test_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/transaction.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "timerecords/absence_posting.h"
#include "timerecords/batch_period.h"
#include "timerecords/booking.h"
#include "timerecords/month_totals.h"
#include "timerecords/time_card.h"
#include "timerecords/time_row_repository.h"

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
        wSYSTEM.set(0, {});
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
};

TMR_TEST_MAIN(MonthWritersTest)
#include "test_month_writers.moc"
