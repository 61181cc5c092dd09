/*
 * Exercises the TimeCard object directly, with no window. A test usually writes rows, contracts,
 * absences or events through TimeFixture, opens a card for June 2025, runs one action, and then
 * compares the card's month in memory with the row read back from the database. That comparison
 * separates actions that leave the card pending from those that save by themselves. The tests
 * share the global wSYSTEM and wPARAM settings, so init sets them before each test. Data must be
 * in the database before the card is opened, unless the test is about something arriving later.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/query.h"
#include "foundation/data/server_now.h"
#include "foundation/records/records.h"
#include "platform/clock.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/time_card/time_card.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// A day with its planned and actual time.
TimeDay dayOf(const QString &planned, double hours, const QString &actual = {}, double worked = 0)
{
    // HG and H take the plan, CG and C1 the actual time. The hours are stored as passed and not
    // worked out from the range, so a caller must give matching values, such as "22-6" with 8.
    TimeDay day;
    day.HG = planned;
    day.H = hours;
    day.CG = actual;
    day.C1 = worked;
    return day;
}

// The year is fixed to 2025, the one init creates the calendar for and openCard shows.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

} // namespace

// The actions of the time card without its window: copying and generating
// the schedule, approving, booking reader events, work cards and task
// hours, and the column pop-up.
class TimeCardActionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Declared after m_database and therefore destroyed before it, because the fixture works on
    // that database's connection.
    std::unique_ptr<test::TimeFixture> m_fixture;

    // Valid only between init and cleanup, as it dereferences m_database.
    QSqlDatabase db() const { return m_database->dane().POLACZENIE(); }

    // Mode 2 opens the card for editing, mode 1 for viewing. Employee, mode, year and month have
    // to be set before open(), which takes no arguments and works from these fields.
    std::unique_ptr<TimeCard> openCard(int employee, int mode = 2)
    {
        auto card = std::make_unique<TimeCard>(db());
        card->KON_ID = employee;
        card->TRYB = mode;
        card->ROK = 2025;
        card->MC = 6;
        card->open();
        return card;
    }

    // Reads the row from the database through a new repository, so it shows what was saved and not
    // what the card holds. The row must exist, since the result is dereferenced unchecked; a test
    // expecting no row calls find() itself.
    TimeRow stored(int employee) { return *TimeRowRepository(db()).find(employee, 2025, 6); }

    // Inserts straight into zprze, the rows that bookWorkCards() turns into hours when setting 17
    // holds TaskHoursVariant.
    void task(int employee, const QDateTime &from, const QDateTime &to)
    {
        db::execute(db(), u"INSERT INTO zprze (UPR_KON_ID, UPR_TYP, UPR_OD, UPR_DO) VALUES (:K, 2, :OD, :DO)"_s,
                    {{u":K"_s, employee}, {u":OD"_s, from}, {u":DO"_s, to}});
    }

private slots:
    void init()
    {
        // Before the fixture writes: a row of a view-only level may have set "1".
        wSYSTEM.set(0, u"2"_s);
        // The database comes first: db() needs it, and the fixture is built on that connection.
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_fixture->calendarYear(2025);
        m_fixture->standardAbsenceKinds();
        // 51 and 66 get a known start value here; the reader and work card tests set 66 again
        // themselves before opening the card.
        m_fixture->parameter(51, u"0"_s);
        m_fixture->parameter(66, u"0"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        // Empty means that bookWorkCards() books work cards; bookTaskHours sets the other variant.
        wSYSTEM.set(17, QString());
        wPARAM.set(9, QString());
    }

    void cleanup()
    {
        // The time source and wSYSTEM are global and would otherwise carry over into the next
        // test.
        setServerNowSource({});
        wSYSTEM.set(17, QString());
        // Released in reverse order of creation, the fixture before the database it writes to.
        m_fixture.reset();
        m_database.reset();
    }

    // Within the contract, days without absence are booked as planned with
    // their night hours; absence days (also a label without hours) and the
    // days before the contract keep what they had.
    void copyScheduleWithinContract()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        // The contract starts on Monday the 16th, so the 2nd lies outside it and must come through
        // the copy unchanged.
        m_fixture->contract(employee, QDate(2025, 6, 16));
        TimeRow row = m_fixture->monthRow(employee, 2025, 6);
        for (int d : {16, 17, 18, 19, 20})
            row.day(d) = dayOf(u"22-6"_s, 8);
        for (int d : {23, 24, 25, 26, 27, 30})
            row.day(d) = dayOf(u"6-14"_s, 8);
        // An actual time without a plan, before the contract. Copying the empty plan over it would
        // erase these 9 hours.
        row.day(2).CG = u"8-17"_s;
        row.day(2).C1 = 9;
        m_fixture->save(row);
        m_fixture->absence(employee, test::TimeFixture::Vacation, QDate(2025, 6, 18), QDate(2025, 6, 18), 1, 8);
        // Zero hours on purpose: the day gets the label NN but no absence hours, so the copy has
        // to recognise the absence by something other than its hours.
        m_fixture->absence(employee, test::TimeFixture::Unexcused, QDate(2025, 6, 25), QDate(2025, 6, 25), 1, 0);
        // Posted before the card is opened, so that UW and NN already stand in the row the card
        // loads.
        QVERIFY(PostAbsencesAndSave(db(), employee, 2025, 6));

        auto card = openCard(employee);
        card->copyScheduleToActual();
        const TimeRow &month = card->month();
        // 22-6 lies wholly in the night, so all 8 hours count in C4 too. The 18th is left out
        // because of the vacation.
        for (int d : {16, 17, 19, 20}) {
            QCOMPARE(month.day(d).CG, u"22-6"_s);
            QCOMPARE(month.day(d).C1, 8.0);
            QCOMPARE(month.day(d).C4, 8.0);
        }
        // 6-14 gives one night hour, as this employee's night lasts until 7. The 25th is left out
        // because of the unexcused absence.
        for (int d : {23, 24, 26, 27, 30}) {
            QCOMPARE(month.day(d).CG, u"6-14"_s);
            QCOMPARE(month.day(d).C1, 8.0);
            QCOMPARE(month.day(d).C4, 1.0);
        }
        QCOMPARE(month.day(18).CG, u"UW"_s);
        QCOMPARE(month.day(18).C1, 0.0);
        QCOMPARE(month.day(25).CG, u"NN"_s);
        QCOMPARE(month.day(25).C1, 0.0);
        // Weekend days within the contract have no plan, so there is nothing to copy and they stay
        // empty.
        for (int d : {21, 22, 28, 29}) {
            QCOMPARE(month.day(d).CG, QString());
            QCOMPARE(month.day(d).C1, 0.0);
        }
        QCOMPARE(month.day(2).CG, u"8-17"_s);
        QCOMPARE(month.day(2).C1, 9.0);
        // 4 days of 22-6 and 5 days of 6-14 make 9 x 8 = 72 hours, and the untouched 9 hours of
        // the 2nd bring the month to 81. Night hours are 4 x 8 + 5 x 1 = 37.
        QCOMPARE(month.TMR_C1, 81.0);
        QCOMPARE(month.TMR_C4, 37.0);
        // Pending until the card is saved.
        QVERIFY(card->hasPendingChanges());
        // The copy has so far changed only the card's month; the database row still has no actual
        // time until post().
        QCOMPARE(stored(employee).day(16).CG, QString());
        QVERIFY(card->post());
        QCOMPARE(stored(employee).day(16).CG, u"22-6"_s);
    }

    void generateOnApprovedMonthWarns()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->contract(employee, QDate(2025, 1, 1));
        m_fixture->shiftScheme(u"R1"_s, u"6-14"_s, u"12345"_s);
        TimeRow row = m_fixture->monthRow(employee, 2025, 6);
        row.TMR_ZMIANA = u"R1"_s;
        row.day(3) = dayOf(u"7-15"_s, 8);
        // The approver's nick alone is enough here to make the month count as approved; no
        // approval date is set.
        row.TMR_NICK_ZATW = u"ADAM"_s;
        m_fixture->save(row);
        auto card = openCard(employee);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(QString::fromUtf16(ApprovedScheduleText));
            QVERIFY(!card->generateSchedule());
        }
        // The refusal comes before any day is touched: the differing 7-15 stays, and the 2nd,
        // which the scheme would fill, stays empty.
        QCOMPARE(card->month().day(3).HG, u"7-15"_s);
        QCOMPARE(card->month().day(2).HG, QString());
        QVERIFY(!card->hasPendingChanges());
    }

    void generateCreatesMissingRow()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->contract(employee, QDate(2025, 1, 1));
        m_fixture->shiftScheme(u"R1"_s, u"6-14"_s, u"12345"_s);
        auto card = openCard(employee);
        // The employee has no June row yet, so the card was opened on a month that exists only in
        // memory.
        QVERIFY(!TimeRowRepository(db()).find(employee, 2025, 6));
        card->setScheme(u"R1"_s); // the combo
        // Generating also stores the new row, scheme included, without a separate post().
        QVERIFY(card->generateSchedule());
        const TimeRow created = stored(employee);
        QCOMPARE(created.TMR_ZMIANA, u"R1"_s);
        // The card has to take over the id of the row just created; otherwise it would go on
        // working with a month that is not tied to the stored one.
        QCOMPARE(card->month().TMR_ID, created.TMR_ID);
        QCOMPARE(card->month().day(2).HG, u"6-14"_s); // a Monday
        QCOMPARE(card->month().day(2).H, 8.0);
        QCOMPARE(card->month().day(1).HG, QString()); // a Sunday
        QVERIFY(card->month().TMR_HG > 0);
    }

    // A planned day typed on the card that the scheme would change is
    // replaced only after "Tak": "Nie" leaves the card as it was.
    void generateAsksBeforeReplacingTypedPlan()
    {
        const int employee = m_fixture->employee(u"Nowak"_s);
        m_fixture->contract(employee, QDate(2025, 1, 1));
        m_fixture->shiftScheme(u"R1"_s, u"7-15"_s, u"12345"_s);
        TimeRow row = m_fixture->monthRow(employee, 2025, 6);
        row.TMR_ZMIANA = u"R1"_s;
        m_fixture->save(row);
        auto card = openCard(employee);
        // Typed on the card only, not saved. The question therefore has to compare the scheme with
        // the card's month and not with the stored row.
        card->setPlanned(2, u"6-14"_s); // a Monday
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(ReplacePlannedDaysQuestion({1, 1}), false);
            QVERIFY(!card->generateSchedule());
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(card->month().day(2).HG, u"6-14"_s);
        // The answer covers the whole month: after "Nie" even the empty 3rd, where nothing would
        // be lost, is not filled.
        QCOMPARE(card->month().day(3).HG, QString());
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(ReplacePlannedDaysQuestion({1, 1}), true);
            QVERIFY(card->generateSchedule());
        }
        QCOMPARE(card->month().day(2).HG, u"7-15"_s);
        QCOMPARE(card->month().day(3).HG, u"7-15"_s);
        // Generated again: every day is what the scheme plans, nothing asked.
        QVERIFY(card->generateSchedule());
    }

    // Approval takes the workstation's time, the change stamp the server's.
    void approveAndUnapprove()
    {
        // The two clocks differ by five minutes (9:15 and 9:20), so a stamp taken from the wrong
        // one fails the comparison.
        FixedClock clock(QDateTime(QDate(2025, 7, 1), QTime(9, 15)));
        const QDateTime server(QDate(2025, 7, 1), QTime(9, 20));
        setServerNowSource([server] { return server; });
        const int employee = m_fixture->employee(u"Kowal"_s);
        auto card = openCard(employee);
        // Left unsaved on purpose: approving must store the typed 7-15 along with the approval,
        // which the stored row shows below.
        card->setActual(3, u"7-15"_s);
        card->toggleApproval();
        TimeRow row = stored(employee);
        QCOMPARE(row.TMR_DATA_ZATW, QDateTime(QDate(2025, 7, 1), QTime(9, 15)));
        QCOMPARE(row.TMR_DATA_ZMI, server);
        QCOMPARE(row.TMR_NICK_ZATW, u"ANNA"_s);
        QCOMPARE(row.day(3).CG, u"7-15"_s);
        // Approval also moves the card from edit mode 2 to view mode 1, and withdrawing it goes
        // back to 2. The same method does both, depending on the state it finds.
        QCOMPARE(card->TRYB, 1);
        QVERIFY(card->isApproved());
        QVERIFY(!card->isEditable(CardControl::ActualDay));

        card->toggleApproval();
        row = stored(employee);
        QVERIFY(!row.TMR_DATA_ZATW.isValid());
        QCOMPARE(row.TMR_NICK_ZATW, QString());
        QCOMPARE(card->TRYB, 2);
        QVERIFY(!card->isApproved());
        QVERIFY(card->isEditable(CardControl::ScheduleActions));
    }

    void postAbsencesIntoMonth()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->scheduledMonth(employee, 2025, 6);
        auto card = openCard(employee);
        card->setActual(2, u"7-16"_s);
        // Registered after the card was opened, so the card can learn of it only through
        // postAbsences(). Two days with 16 hours give 8 a day.
        m_fixture->absence(employee, test::TimeFixture::Vacation, QDate(2025, 6, 3), QDate(2025, 6, 4), 2, 16);
        // Saves what was typed first, then writes the absences into the month. The typed 7-16 is
        // thus in the database already, while the absence days still wait for a save.
        card->postAbsences();
        QCOMPARE(stored(employee).day(2).CG, u"7-16"_s); // posted before
        QCOMPARE(card->month().day(3).CG, u"UW"_s);
        QCOMPARE(card->month().day(4).U, 8.0);
        QCOMPARE(card->month().TMR_UD, 2.0);
        QVERIFY(card->hasPendingChanges());
    }

    void bookReaderEvents()
    {
        m_fixture->parameter(66, u"1"_s);
        // With 59 in these four, times up to 20 minutes off the plan below are moved onto it:
        // 6:40-15:20 becomes 7-15, and 22:10-6:05 becomes 22-6.
        for (int p : {52, 53, 54, 55})
            m_fixture->parameter(p, u"59"_s);
        const int employee = m_fixture->employee(u"Kowal"_s);
        TimeRow row = m_fixture->monthRow(employee, 2025, 6);
        row.day(10) = dayOf(u"7-15"_s, 8);
        row.day(13) = dayOf(u"22-6"_s, 8);
        m_fixture->save(row);
        m_fixture->readerEvent(employee, at(6, 10, 6, 40), at(6, 10, 15, 20));
        m_fixture->readerEvent(employee, at(6, 11, 10, 30), at(6, 11, 14, 30));
        m_fixture->readerEvent(employee, at(6, 11, 6), at(6, 11, 10)); // stored later, entered earlier
        m_fixture->readerEvent(employee, at(6, 13, 22, 10), at(6, 14, 6, 5));
        // An event with an entry but no exit. It must book nothing and must stay open, so its id
        // is kept for the check at the end.
        const int open = m_fixture->readerEvent(employee, at(6, 16, 7));
        // Two days without a plan, crossing midnight: the event is divided there, 8 to 24 giving
        // 16 hours on the 20th and 0 to 20 giving 20 hours on the 21st.
        m_fixture->readerEvent(employee, at(6, 20, 8), at(6, 21, 20));
        // Begins in May, so it does not belong to June even though its last six hours fall on the
        // 1st.
        m_fixture->readerEvent(employee, at(5, 31, 22), at(6, 1, 6));
        // Another employee's event within the same month; the 12th of this card has to stay empty.
        m_fixture->readerEvent(m_fixture->employee(u"Nowak"_s), at(6, 12, 7), at(6, 12, 15));

        auto card = openCard(employee);
        card->bookReaderEvents();
        const TimeRow &month = card->month();
        QCOMPARE(month.day(10).CG, u"7-15"_s);
        QCOMPARE(month.day(10).C1, 8.0);
        // Both events of the 11th, joined in entry order.
        QCOMPARE(month.day(11).CG, u"06:00-10:00+10:30-14:30"_s);
        QCOMPARE(month.day(11).C1, 8.0);
        QCOMPARE(month.day(11).C3, 8.0);
        // Matches the planned night shift and so stays whole on its first day, unlike the
        // unplanned event of the 20th, which is divided at midnight.
        QCOMPARE(month.day(13).CG, u"22-6"_s);
        QCOMPARE(month.day(13).C1, 8.0);
        QCOMPARE(month.day(13).C4, 8.0);
        QCOMPARE(month.day(20).CG, u"08:00-24"_s);
        QCOMPARE(month.day(20).C1, 16.0);
        QCOMPARE(month.day(21).CG, u"0-20:00"_s);
        QCOMPARE(month.day(21).C1, 20.0);
        QCOMPARE(month.day(1).CG, QString());
        QCOMPARE(month.day(12).CG, QString());
        QCOMPARE(month.day(16).CG, QString());
        QVERIFY(db::selectValue(db(), u"SELECT ZCZ_CZASDO FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, open}})
                    .isNull());
        QCOMPARE(month.TMR_C1, 8.0 + 8 + 8 + 16 + 20);
        // Booking reader events saves the month by itself, unlike copying the schedule or booking
        // work cards, which leave the card pending.
        QVERIFY(!card->hasPendingChanges());
        QCOMPARE(stored(employee).day(21).CG, u"0-20:00"_s);
        QCOMPARE(stored(employee).TMR_C1, month.TMR_C1);
    }

    // The card and the import book the same events into the same days:
    // a split shift and a logged lunch exit keep all their hours.
    void bookReaderEventsAsTheImport()
    {
        m_fixture->parameter(66, u"1"_s);
        for (int p : {52, 53, 54, 55})
            m_fixture->parameter(p, u"15"_s);
        const int byCard = m_fixture->employee(u"Kowal"_s);
        const int byImport = m_fixture->employee(u"Nowak"_s);
        for (int employee : {byCard, byImport}) {
            TimeRow row = m_fixture->monthRow(employee, 2025, 6);
            // The 10th already holds a typed "7-9" that the events contradict. The card replaces
            // it without a message, the import only after its question.
            row.day(10) = dayOf(u"7-15"_s, 8, u"7-9"_s, 2);
            row.day(11) = dayOf(u"7-15"_s, 8);
            m_fixture->save(row);
            m_fixture->readerEvent(employee, at(6, 10, 6, 55), at(6, 10, 11));
            m_fixture->readerEvent(employee, at(6, 10, 12), at(6, 10, 15, 5));
            // The afternoon event is stored before the morning one, so the expected order on the
            // 11th can come only from sorting by entry.
            m_fixture->readerEvent(employee, at(6, 11, 12), at(6, 11, 16));
            m_fixture->readerEvent(employee, at(6, 11, 7), at(6, 11, 11));
        }

        auto card = openCard(byCard);
        card->bookReaderEvents();
        QVERIFY(!card->hasPendingChanges());
        // Taken before the import, which books both employees: Nowak's
        // typed "7-9" is replaced after its question, the card's days are
        // already what the import gives.
        const TimeRow carded = stored(byCard);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(ImportReplacesTypedDaysQuestion({1, 1}), true);
            QVERIFY(ImportReaderEvents(db(), QDate(2025, 6, 1), QDate(2025, 6, 30)));
        }
        const TimeRow imported = stored(byImport);

        // Each event snapped on its own onto the planned 7 and 15.
        QCOMPARE(carded.day(10).CG, u"7-11:00+12:00-15"_s);
        QCOMPARE(carded.day(11).CG, u"7-11:00+12:00-16:00"_s);
        for (int d : {10, 11}) {
            QCOMPARE(carded.day(d).CG, imported.day(d).CG);
            QCOMPARE(carded.day(d).C1, imported.day(d).C1);
            QCOMPARE(carded.day(d).C2, imported.day(d).C2);
            QCOMPARE(carded.day(d).C3, imported.day(d).C3);
        }
        // The lunch hour is not counted: 4 + 3 = 7 hours on the 10th and 4 + 4 = 8 on the 11th, 15
        // in the month.
        QCOMPARE(carded.day(10).C1, 7.0);
        QCOMPARE(carded.day(11).C1, 8.0);
        QCOMPARE(carded.TMR_C1, 15.0);
        QCOMPARE(carded.TMR_C1, imported.TMR_C1);
        QCOMPARE(carded.TMR_C2, imported.TMR_C2);
    }

    // An exit left before an entry snapped later on the same day books no
    // time (not a whole day less the difference).
    void readerEventSnappedPastItsExit()
    {
        m_fixture->parameter(66, u"1"_s);
        for (int p : {52, 53, 54, 55})
            m_fixture->parameter(p, u"30"_s);
        const int employee = m_fixture->employee(u"Kowal"_s);
        TimeRow row = m_fixture->monthRow(employee, 2025, 6);
        row.day(10) = dayOf(u"7-8"_s, 1);
        m_fixture->save(row);
        // The entry at 6:40 moves to the planned 7, which is later than the exit at 6:50. The day
        // must then read 7-7 with 0 hours, not a range running round the clock to 24.
        m_fixture->readerEvent(employee, at(6, 10, 6, 40), at(6, 10, 6, 50));
        auto card = openCard(employee);
        card->bookReaderEvents();
        QCOMPARE(card->month().day(10).CG, u"7-7"_s);
        QCOMPARE(card->month().day(10).C1, 0.0);
    }

    // Qt Test runs bookWorkCards() once for each row added here, with init and cleanup around
    // every run.
    void bookWorkCards_data()
    {
        QTest::addColumn<bool>("reader");
        QTest::newRow("without a reader module") << false;
        QTest::newRow("with a reader module") << true;
    }

    void bookWorkCards()
    {
        QFETCH(bool, reader);
        m_fixture->parameter(66, reader ? u"1"_s : u"0"_s);
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->workCard(employee, QDate(2025, 6, 4), u"A"_s, 3, Money::fromDouble(30));
        const int day = m_fixture->workCard(employee, QDate(2025, 6, 4), u"D"_s, 5, Money::fromDouble(50));
        // One of the 5 hours of this card is set as overtime in DOK_DEC1; it comes back as C2 = 1
        // on the day.
        db::execute(db(), u"UPDATE pdok SET DOK_DEC1 = 1 WHERE DOK_ID = :ID"_s, {{u":ID"_s, day}});
        // The last argument is false, and such a card is not booked: neither the 5th nor the
        // totals receive its 4 hours.
        m_fixture->workCard(employee, QDate(2025, 6, 5), u"A"_s, 4, Money::fromDouble(40), false);
        auto card = openCard(employee);
        card->bookWorkCards();
        const TimeRow &month = card->month();
        // With a reader module the day's time is left to the reader events, so the day stays
        // empty. Without one it gets the label KP and 3 + 5 = 8 hours.
        QCOMPARE(month.day(4).CG, reader ? QString() : u"KP"_s);
        QCOMPARE(month.day(4).C1, reader ? 0.0 : 8.0);
        QCOMPARE(month.day(4).C2, reader ? 0.0 : 1.0);
        QCOMPARE(month.day(5).C1, 0.0);
        // The month's sums for work cards are filled in both cases, also where the days are left
        // alone.
        QCOMPARE(month.TMR_AG, 3.0);
        QCOMPARE(month.TMR_DG, 5.0);
        QCOMPARE(month.TMR_AW, Money::fromDouble(30));
        QVERIFY(month.TMR_AD);
        QVERIFY(card->hasPendingChanges());
    }

    void bookTaskHours_data()
    {
        QTest::addColumn<QString>("planned");
        QTest::addColumn<QList<QDateTime>>("tasks"); // start, end, ...
        QTest::addColumn<bool>("vacation");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<double>("worked");
        QTest::addColumn<double>("overtime");
        // The task from 13 overlaps the plan, and the two join into one range, 6:00 to 15:30. That
        // is 9.5 hours, 1.5 above the planned 8.
        QTest::newRow("task past the plan") << u"6-14"_s << QList<QDateTime>{at(6, 10, 13), at(6, 10, 15, 30)}
                                           << false << u"06:00-15:30"_s << 9.5 << 1.5;
        // 123 minutes are 2.05 hours, booked as 2.1. With no plan, all of it is overtime.
        QTest::newRow("no plan, 123 minutes") << QString() << QList<QDateTime>{at(6, 10, 13), at(6, 10, 15, 3)}
                                              << false << u"13:00-15:03"_s << 2.1 << 2.1;
        // A gap after 15:30 starts a second interval. CG shows only the last one, but the hours
        // count both: 9.5 + 0.15 = 9.65, booked as 9.7.
        QTest::newRow("two intervals")
            << u"6-14"_s
            << QList<QDateTime>{at(6, 10, 13), at(6, 10, 15, 30), at(6, 10, 16), at(6, 10, 16, 9)} << false
            << u"16:00-16:09"_s << 9.7 << 1.7;
        QTest::newRow("vacation day") << u"6-14"_s << QList<QDateTime>{} << true << u"UW"_s << 0.0 << 0.0;
    }

    void bookTaskHours()
    {
        QFETCH(QString, planned);
        QFETCH(QList<QDateTime>, tasks);
        QFETCH(bool, vacation);
        QFETCH(QString, actual);
        QFETCH(double, worked);
        QFETCH(double, overtime);
        // Makes the same bookWorkCards() call book planned time and tasks instead of work cards.
        wSYSTEM.set(17, QString::fromUtf16(TaskHoursVariant));
        const int employee = m_fixture->employee(u"Kowal"_s);
        TimeRow row = m_fixture->monthRow(employee, 2025, 6);
        row.day(10) = dayOf(planned, planned.isEmpty() ? 0.0 : 8.0);
        row.day(11) = dayOf(u"6-14"_s, 8, u"6-14"_s, 8); // no task, no plan left over
        row.day(12) = dayOf({}, 0, u"7-9"_s, 2);
        m_fixture->save(row);
        if (vacation) {
            m_fixture->absence(employee, test::TimeFixture::Vacation, QDate(2025, 6, 10), QDate(2025, 6, 10), 1, 8);
            // Needed before the card opens: the booking must find UW on the 10th and leave it,
            // although the day is planned 6-14.
            QVERIFY(PostAbsencesAndSave(db(), employee, 2025, 6));
        }
        // The list holds start and end in turn; the vacation row's empty list adds no task.
        for (qsizetype i = 0; i + 1 < tasks.size(); i += 2)
            task(employee, tasks[i], tasks[i + 1]);
        task(employee, at(6, 12, 9), at(6, 12, 9)); // no length: not read

        auto card = openCard(employee);
        card->bookWorkCards();
        const TimeRow &month = card->month();
        QCOMPARE(month.day(10).CG, actual);
        QCOMPARE(month.day(10).C1, worked);
        QCOMPARE(month.day(10).C2, overtime);
        QCOMPARE(month.day(10).U, vacation ? 8.0 : 0.0);
        // A planned day without a task is booked as its plan, written with full minutes.
        QCOMPARE(month.day(11).CG, u"06:00-14:00"_s);
        QCOMPARE(month.day(11).C1, 8.0);
        // The old "7-9" is cleared, since the 12th has neither a plan nor a task with a length.
        QCOMPARE(month.day(12).CG, QString());
        QCOMPARE(month.day(12).C1, 0.0);
        QVERIFY(month.TMR_AD);
    }

    void copyIntoColumn()
    {
        const int employee = m_fixture->employee(u"Kowal"_s);
        m_fixture->scheduledMonth(employee, 2025, 6);
        auto card = openCard(employee);
        card->setActual(2, u"7-17"_s);
        // The source is the planned hours, so the Monday to Friday plan gives 8 on the 3rd and 0
        // on Sunday the 1st, and the column's total equals the planned one.
        card->copyIntoColumn(DayField::C5, DayField::H);
        QCOMPARE(card->month().day(3).C5, 8.0);
        QCOMPARE(card->month().day(1).C5, 0.0);
        QCOMPARE(card->month().TMR_C5, card->month().TMR_HG);
        // Copying again replaces the whole column: the 2nd takes its 10 worked hours, and the 3rd
        // drops from 8 to 0 rather than keeping the earlier copy.
        card->copyIntoColumn(DayField::C5, DayField::C1);
        QCOMPARE(card->month().day(2).C5, 10.0);
        QCOMPARE(card->month().day(3).C5, 0.0);
        QCOMPARE(card->month().TMR_C5, 10.0);
        card->copyIntoColumn(DayField::C1, DayField::H); // not a column of the pop-up
        // C1 is refused as a target, so the planned 8 hours of the 3rd do not turn into worked
        // ones.
        QCOMPARE(card->month().day(3).C1, 0.0);
    }
};

// The test class is defined in a .cpp file, so its .moc has to be included here after it; Qt Test
// finds the slots through that meta-object.
TMR_TEST_MAIN(TimeCardActionsTest)
#include "test_time_card_actions.moc"
