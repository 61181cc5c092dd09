// Opening and closing a shift by hand: the controller on a database with
// the workstation clock at 2025-06-10 07:00, the server's date set by the
// test and the nick ANNA; then the window offscreen, created at start-up,
// with the card prompt answered in the user's place and a stand-in
// catalogue library (libORB_PRACOW.so, see catalogue_stub.c).

#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "other_session.h"
#include "time_fixture.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/server_now.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/number_dialog.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"
#include "timerecords/presence/emergency_shift.h"
#include "timerecords/presence/presence_events.h"
#include "timerecords/ui/presence/emergency_shift_window.h"
#include "timerecords/ui/install_windows.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/window_openers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindowStateChangeEvent>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Expected when openShift gets a text that is no date-time. The text for closing below differs in
// one word, wejścia against wyjścia, and that word shows which of the two times was refused.
const QString entryError = u"Błąd konwersji daty wejścia\nProszę sprawdzić poprawność zapisu."_s;
const QString exitError = u"Błąd konwersji daty wyjścia\nProszę sprawdzić poprawność zapisu."_s;
// Expected in two cases: closing while nobody is chosen, and closing a remembered event whose row
// has been deleted meanwhile.
const QString noOpenShift = u"Pracownik niema otwartej zmiany\nBrak możliwości jej zamknięcia"_s;
const QString caption = u"Kontrola zmian"_s;
// The connection of the other workstation in the tests of two at once.
const QString firstWorkstation = u"first-workstation"_s;

// The year is fixed at 2025 and the minute may be left out, so at(6, 10, 7) is 2025-06-10 07:00
// and at(6, 10, 7, 1) is one minute later.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2025, month, day), QTime(hour, minute));
}

} // namespace

// Tests of the EmergencyShift controller come first in most cases and work on the database alone;
// two tests drive the window TTMRF16. init() gives each test, and each data row, a new database,
// clock and server date, so a test may count the rows of the whole table. The expected texts are
// Polish because they are compared with what the user is shown.
class EmergencyShiftTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Works through the connection of m_database, so it is created after it and dropped before it.
    std::unique_ptr<test::TimeFixture> m_fixture;
    // The workstation's clock, which supplies the date in the window's two time boxes. It is
    // separate from the server's date below, and the tests move one without the other.
    std::unique_ptr<FixedClock> m_clock;
    // The date behind the stamp in ZCZ_NAZ10. The source set in init() reads this member at each
    // call, so a test changes the server's date by plain assignment.
    QDateTime m_serverNow;

    QSqlDatabase db() const { return m_database->db(); }

    // An employee ('P') with a card number.
    int employee(const QString &surname, const QString &name, const QString &card, const QString &number)
    {
        // The number given here is what opening a shift later copies to ZCZ_NAZ1, for example
        // P0007.
        test::TimeFixture::Employee e;
        e.surname = surname;
        e.name = name;
        e.number = number;
        const int id = m_fixture->employee(e);
        // Card and short name are written straight to the new row. The short name is the surname
        // in capitals, so Nowak becomes NOWAK, which the opening test expects to find in ZCZ_NAZ2.
        db::execute(db(), u"UPDATE hkontrah SET KON_EAN = :EAN, KON_SKROT = :SKROT WHERE KON_ID = :ID"_s,
                    {{u":EAN"_s, card}, {u":SKROT"_s, surname.toUpper()}, {u":ID"_s, id}});
        return id;
    }

    // The condition is joined to the SQL as it stands, so pass only text built in the test.
    // Without one, the whole table is counted, other employees' events included.
    int count(const QString &where = u"1 = 1"_s)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM zczytnik WHERE "_s + where).toInt();
    }

    // A column name cannot be a bound value, so the field is joined to the text while the id is
    // bound. The raw value is returned, which lets a test tell NULL from a time.
    QVariant stored(int eventId, const QString &field)
    {
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM zczytnik WHERE ZCZ_ID = :ID"_s,
                               {{u":ID"_s, eventId}});
    }

    // Converts the column with db::toDateTime, so that a stored time can be compared directly with
    // the result of at().
    QDateTime storedTime(int eventId, const QString &field) { return db::toDateTime(stored(eventId, field)); }

private slots:
    void initTestCase()
    {
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void init()
    {
        // Both records are shared by the whole process. An answer left in slot 48 by one test
        // would otherwise steer the catalogue in the next.
        wSYSTEM.clear();
        wPARAM.clear();
        wSYSTEM.set(0, u"4"_s);
        // The nick that ends the stamp in ZCZ_NAZ10, as in "2025-06-10 - ANNA".
        wSYSTEM.set(2, u"ANNA"_s);
        m_clock = std::make_unique<FixedClock>(at(6, 10, 7));
        m_serverNow = at(6, 10, 7, 1);
        // The lambda holds this object and not a copy of the date. cleanup() therefore takes the
        // source away again.
        setServerNowSource([this] { return m_serverNow; });
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
    }

    // Qt Test calls this after a failed test too, so what a test may leave behind when it returns
    // early is released here and not at the end of the test.
    void cleanup()
    {
        db::closeConnection(firstWorkstation);
        // The runner set by the window test refers to that test's local variables, which no longer
        // exist at this point.
        setModalRunner({});
        setServerNowSource({});
        // The fixture goes before the database whose connection it uses.
        m_fixture.reset();
        m_database.reset();
        m_clock.reset();
    }

    // Follows one shift through its whole life: chosen by card, opened, closed. Opening inserts a
    // row with no exit and closing fills in that same row, so one event remains.
    void openingThenClosingWritesOneEmergencyEvent()
    {
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0007"_s);
        EmergencyShift shift;
        QVERIFY(shift.chooseByCard(db(), u"123"_s));
        QCOMPARE(shift.employeeId(), anna);
        QCOMPARE(shift.label(), u"Nowak Anna"_s);

        // The time is passed as the text of the window's box; the controller parses it itself.
        QVERIFY(shift.openShift(db(), u"2025-06-10 07:00"_s));
        const int id = shift.openEventId();
        QVERIFY(id > 0);
        QCOMPARE(shift.label(), u"Nowak Anna zmiana otwarta 2025-06-10 07:00"_s);
        QCOMPARE(stored(id, u"ZCZ_NAZ10"_s).toString(), u"2025-06-10 - ANNA"_s);
        // A NULL exit is what marks a shift as open. The closing note in ZCZ_NAZ4 is still empty
        // as well.
        QVERIFY(stored(id, u"ZCZ_CZASDO"_s).isNull());
        QCOMPARE(stored(id, u"ZCZ_NAZ4"_s).toString(), QString());

        // The server passes midnight while the workstation clock stays on 10 June and the typed
        // exit is on 10 June too. The stamp expected below, 2025-06-11, can thus come from the
        // server's date alone, and it replaces the one written at opening.
        m_serverNow = at(6, 11, 0, 5);
        QVERIFY(shift.closeShift(db(), u"2025-06-10 15:00"_s));
        QCOMPARE(count(), 1);
        QCOMPARE(stored(id, u"ZCZ_KON_ID"_s).toInt(), anna);
        QCOMPARE(stored(id, u"ZCZ_TYP"_s).toInt(), 1);
        QCOMPARE(storedTime(id, u"ZCZ_CZASOD"_s), at(6, 10, 7));
        QCOMPARE(storedTime(id, u"ZCZ_CZASDO"_s), at(6, 10, 15));
        QCOMPARE(stored(id, u"ZCZ_NAZ1"_s).toString(), u"P0007"_s);
        QCOMPARE(stored(id, u"ZCZ_NAZ2"_s).toString(), u"NOWAK"_s);
        QCOMPARE(stored(id, u"ZCZ_NAZ3"_s).toString(), u"Awaryjne otwarcie zmiany"_s);
        QCOMPARE(stored(id, u"ZCZ_NAZ4"_s).toString(), u"Awaryjne zamknięcie zmiany"_s);
        QCOMPARE(stored(id, u"ZCZ_NAZ10"_s).toString(), u"2025-06-11 - ANNA"_s);
        // Defaults of the other fields.
        QCOMPARE(stored(id, u"ZCZ_BLAD"_s).toInt(), 0);
        QVERIFY(!stored(id, u"ZCZ_ZMIANA"_s).isNull());

        // Closed: nobody chosen any more.
        QCOMPARE(shift.employeeId(), 0);
        QCOMPARE(shift.openEventId(), 0);
        QCOMPARE(shift.label(), QString());
    }

    // Three events tell apart what the controller must: a closed shift of the same employee, her
    // open one, and an open one of somebody else. Only the second may be shown or closed for her.
    void anOpenShiftIsShownRefusedAgainAndClosed()
    {
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        const int other = employee(u"Kowal"_s, u"Jan"_s, u"456"_s, u"P0002"_s);
        // Inserted directly before her open shift, so its id is the one just below; the check of
        // open - 1 further down relies on this order.
        m_fixture->readerEvent(anna, at(6, 8, 6), at(6, 8, 14));
        const int open = m_fixture->readerEvent(anna, at(6, 9, 22));
        const int othersOpen = m_fixture->readerEvent(other, at(6, 9, 21));

        EmergencyShift shift;
        QVERIFY(shift.chooseByCard(db(), u"123"_s));
        QCOMPARE(shift.label(), u"Nowak Anna zmiana otwarta 2025-06-09 22:00"_s);
        // Choosing an employee also looks up the open shift and remembers its id, which closeShift
        // uses later.
        QCOMPARE(shift.openEventId(), open);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(
                u"Pracownik : Nowak Anna posiada otwartą zmianę.\nBrak możliwości otwarcia powtórnie"_s, caption);
            QVERIFY(!shift.openShift(db(), u"2025-06-10 07:00"_s));
        }
        // The refused opening added no second open row.
        QCOMPARE(count(u"ZCZ_KON_ID = "_s + QString::number(anna) + u" AND ZCZ_CZASDO IS NULL"_s), 1);

        // From 22:00 on 9 June to 06:00 on 10 June is eight hours: an exit on the next day is
        // accepted with no message.
        QVERIFY(shift.closeShift(db(), u"2025-06-10 06:00"_s));
        QCOMPARE(storedTime(open, u"ZCZ_CZASDO"_s), at(6, 10, 6));
        // The other employee's open shift and the earlier closed one must be left alone by the
        // closing.
        QVERIFY(stored(othersOpen, u"ZCZ_CZASDO"_s).isNull());
        QCOMPARE(storedTime(open - 1, u"ZCZ_CZASDO"_s), at(6, 8, 14));

        // Chosen from the catalogue, the other employee shows their own shift.
        QVERIFY(shift.chooseById(db(), other));
        QCOMPARE(shift.label(), u"Kowal Jan zmiana otwarta 2025-06-09 21:00"_s);
        QCOMPARE(shift.openEventId(), othersOpen);
    }

    // When the employee is chosen there is no open shift, so the controller has none in memory.
    // Opening must query the table again, or it would add a second open row beside the one
    // inserted below.
    void theStoreIsAskedAfreshBeforeOpening()
    {
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        EmergencyShift shift;
        shift.chooseById(db(), anna);
        // Another workstation opens a shift meanwhile.
        m_fixture->readerEvent(anna, at(6, 10, 6));
        test::ScriptedMessages messages;
        messages.expectWarning(
            u"Pracownik : Nowak Anna posiada otwartą zmianę.\nBrak możliwości otwarcia powtórnie"_s, caption);
        QVERIFY(!shift.openShift(db(), u"2025-06-10 07:00"_s));
        QCOMPARE(count(), 1);
    }

    // Two employees' cards differ only in the blanks around the number: Anna has "123" and the
    // contractor " 123 ". Typing " 123 " must find neither, Anna because the text is not trimmed
    // and the contractor because of his type.
    void aCardIsLookedUpAsTyped()
    {
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        // A contractor with the same card number is no employee.
        db::execute(db(), u"UPDATE hkontrah SET KON_TYP = 'K' WHERE KON_ID = :ID"_s,
                    {{u":ID"_s, employee(u"Firma"_s, u"X"_s, u" 123 "_s, u"K1"_s)}});
        EmergencyShift shift;
        // Anna is chosen first so that an answer which changes nothing can be told from one which
        // clears the choice.
        shift.chooseById(db(), anna);

        // Blank answers and no choice change nothing.
        QVERIFY(!shift.chooseByCard(db(), u"   "_s));
        QVERIFY(!shift.chooseByCard(db(), QString()));
        QVERIFY(!shift.chooseById(db(), 0));
        QCOMPARE(shift.employeeId(), anna);

        // The result is true although nobody has this card: it says that the choice was replaced,
        // not that an employee was found. Callers must look at employeeId().
        QVERIFY(shift.chooseByCard(db(), u" 123 "_s));
        QCOMPARE(shift.employeeId(), 0);
        // A single blank remains where surname and first name, both empty, are joined.
        QCOMPARE(shift.label(), u" "_s);

        // Nobody chosen: nothing is opened, for employee 0 least of all.
        test::ScriptedMessages messages;
        messages.expectWarning(
            u"Nie wybrano pracownika.\nProszę wczytać kartę lub wybrać pracownika z katalogu."_s, caption);
        QVERIFY(!shift.openShift(db(), u"2025-06-10 07:00"_s));
        QCOMPARE(count(), 0);
    }

    // Each text fails in its own way: outside the calendar, outside the clock, or incomplete. "--
    // :" is what stays of a date-time box when no digit has been typed and only the separators are
    // left.
    void unreadableTimesWriteNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("month 13, day 40, hour 25") << u"2025-13-40 25:00"_s;
        QTest::newRow("29 February of a common year") << u"2025-02-29 07:00"_s;
        QTest::newRow("hour 24") << u"2025-06-10 24:00"_s;
        QTest::newRow("minute 60") << u"2025-06-10 07:60"_s;
        QTest::newRow("half typed") << u"2025-06-10 07:"_s;
        QTest::newRow("empty mask") << u"-- :"_s;
        QTest::newRow("empty") << QString();
    }

    // Checks the order of the refusals as well as the texts. Whether there is a shift to close is
    // decided before the exit is read, so the exit's own refusal can be reached only with an open
    // event.
    void unreadableTimesWriteNothing()
    {
        QFETCH(QString, text);
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        EmergencyShift shift;
        {
            test::ScriptedMessages messages;
            messages.expectWarning(noOpenShift, caption);
            // The time is readable here, so the message can only be about the missing shift.
            QVERIFY(!shift.closeShift(db(), u"2025-06-10 15:00"_s));
        }
        shift.chooseById(db(), anna);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(entryError, caption);
            QVERIFY(!shift.openShift(db(), text));
        }
        QCOMPARE(count(), 0);

        // The event is put in behind the controller's back, so the employee is chosen again to
        // make it remember the new id.
        const int open = m_fixture->readerEvent(anna, at(6, 10, 7));
        shift.chooseById(db(), anna);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(exitError, caption);
            QVERIFY(!shift.closeShift(db(), text));
        }
        QVERIFY(stored(open, u"ZCZ_CZASDO"_s).isNull());
        QCOMPARE(stored(open, u"ZCZ_NAZ4"_s).toString(), QString());
        // After a refused exit the shift is still remembered, and the user can correct the time
        // without choosing the employee again.
        QCOMPARE(shift.openEventId(), open);
    }

    // An exit not after the entry would book a shift of no hours, one more
    // than the import's limit after it would never be booked: either is
    // refused, nothing is stored and the shift stays open for a right time.
    // The limit itself is accepted (the import books it).
    void anImpossibleExitIsRefused_data()
    {
        QTest::addColumn<QString>("exit");
        // An empty refusal marks the row whose exit must be accepted.
        QTest::addColumn<QString>("refusal");
        // One text serves both an earlier and an equal exit: at 07:00 exactly the shift would last
        // no time.
        const QString beforeEntry = u"Data wyjścia musi być późniejsza niż data wejścia (2025-06-10 07:00).\n"
                                    "Proszę sprawdzić poprawność zapisu."_s;
        // The limit is counted from the entry: 2025-06-10 07:00 plus 36 hours is 2025-06-11 19:00.
        // That minute passes and 19:01 is refused.
        const QString tooLong = u"Data wyjścia jest o ponad 36 godzin późniejsza niż data wejścia"
                                " (2025-06-10 07:00):\nimport zdarzeń czytnika nie księguje dłuższej zmiany."
                                "\nProszę sprawdzić poprawność zapisu."_s;
        QTest::newRow("before the entry") << u"2025-06-10 06:00"_s << beforeEntry;
        QTest::newRow("at the entry") << u"2025-06-10 07:00"_s << beforeEntry;
        QTest::newRow("40.5 hours after") << u"2025-06-11 23:30"_s << tooLong;
        QTest::newRow("36 hours and a minute after") << u"2025-06-11 19:01"_s << tooLong;
        QTest::newRow("36 hours after") << u"2025-06-11 19:00"_s << QString();
    }

    void anImpossibleExitIsRefused()
    {
        QFETCH(QString, exit);
        QFETCH(QString, refusal);
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        EmergencyShift shift;
        shift.chooseById(db(), anna);
        QVERIFY(shift.openShift(db(), u"2025-06-10 07:00"_s));
        const int id = shift.openEventId();
        // The accepted row ends here, since the checks below are about a refusal.
        if (refusal.isEmpty()) {
            QVERIFY(shift.closeShift(db(), exit));
            // The optional is read without a check, which holds because this branch gets a
            // readable exit only.
            QCOMPARE(storedTime(id, u"ZCZ_CZASDO"_s), *ParseDateTimeText(exit));
            return;
        }
        {
            test::ScriptedMessages messages;
            messages.expectWarning(refusal, caption);
            QVERIFY(!shift.closeShift(db(), exit));
        }
        QVERIFY(stored(id, u"ZCZ_CZASDO"_s).isNull());
        QCOMPARE(stored(id, u"ZCZ_NAZ4"_s).toString(), QString());
        QCOMPARE(shift.openEventId(), id);
        QCOMPARE(shift.employeeId(), anna);
        // The same controller closes the same event at the second try, so the refusal has spoiled
        // neither the row nor the remembered id.
        QVERIFY(shift.closeShift(db(), u"2025-06-10 15:00"_s));
        QCOMPARE(storedTime(id, u"ZCZ_CZASDO"_s), at(6, 10, 15));
    }

    // Two workstations opening one employee's shift at the same moment take
    // turns on one lock (the library's emergency opening takes it too):
    // while the first holds it, its shift written but not committed, the
    // second waits, then finds that shift and writes none.
    void aSecondOpeningWaitsForTheFirst_data()
    {
        QTest::addColumn<bool>("fromTheReport"); // the attendance report's entry, or this window's
        QTest::newRow("attendance report") << true;
        QTest::newRow("emergency window") << false;
    }

    // The first workstation is played by hand with a lock, an insert and a late commit. The second
    // runs the real routine in another session, through the report's OpenPresenceEvents or through
    // openShift.
    void aSecondOpeningWaitsForTheFirst()
    {
        QFETCH(bool, fromTheReport);
        if (m_database->engine() != db::Engine::Postgres)
            QSKIP("on SQLite the transaction's write lock lets one workstation write at a time");
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        EmergencyShift shift;
        // Chosen before the first workstation writes, so the controller knows of no open shift and
        // has to find it after the wait.
        shift.chooseById(db(), anna);
        test::ScriptedMessages messages;
        if (!fromTheReport)
            messages.expectWarning(
                u"Pracownik : Nowak Anna posiada otwartą zmianę.\nBrak możliwości otwarcia powtórnie"_s, caption);

        QStringList skipped;
        // Starts as true, so the check for false also fails when the second session never gets as
        // far as setting it.
        bool opened = true;
        // Ended last: a failed check rolls the first workstation back first.
        std::unique_ptr<test::OtherSession> second;
        const QSqlDatabase first = db::openConnection(firstWorkstation, m_database->settings());
        db::Transaction opening(first);
        // The key is made from the employee's id, so both sides must ask for the same one. The
        // lock is taken before the insert and held until the commit; a waiting opening then finds
        // the row already visible.
        opening.lock(ShiftOpeningLockKey(anna));
        const int firstShift = InsertPresenceEvent(first, anna, at(6, 10, 6));

        second = std::make_unique<test::OtherSession>(m_database->dane().connectionName(), [&](const QSqlDatabase &db) {
            if (fromTheReport)
                skipped = OpenPresenceEvents(db, {anna}, at(6, 10, 7));
            else
                opened = shift.openShift(db, u"2025-06-10 07:00"_s);
        });
        // Waits until the second session is really held up. Without this check the commit could
        // come first, and the test would pass without any waiting.
        QVERIFY(second->waitsForLock(db()));
        opening.commit();
        // Ends the second session before its results are read; the empty text means it reported no
        // error.
        QCOMPARE(second->finish(), QString());
        // The two ways in refuse differently: the report returns the names it skipped, the
        // controller warns and returns false.
        if (fromTheReport)
            QCOMPARE(skipped, QStringList{u"Nowak Anna"_s});
        else
            QVERIFY(!opened);
        QCOMPARE(count(), 1);
        QVERIFY(stored(firstShift, u"ZCZ_CZASDO"_s).isNull());
    }

    // Restoring the window after minimising (a spontaneous show) keeps the
    // typed times and the employee; a new showing starts afresh.
    void aRestoredWindowKeepsWhatWasTyped()
    {
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        TTMRF16 w;
        w.show();
        QCoreApplication::processEvents();
        wSYSTEM.set(48, QString::number(anna));
        QTest::mouseClick(w.BKatalog, Qt::LeftButton);
        QCOMPARE(w.EPRAC->text(), u"Nowak Anna"_s);
        // Both times differ from the defaults 07:00 and 15:00, so a reset would be noticed.
        w.EWEJ->setText(u"2025-06-10 06:30"_s);
        w.EWYJ->setText(u"2025-06-10 14:30"_s);

        // The event carries the old state, minimised, while the window itself is in its normal
        // state; together they read as a restore. sendEvent delivers it at once, so the checks can
        // follow directly.
        QWindowStateChangeEvent restored(Qt::WindowMinimized);
        QCoreApplication::sendEvent(&w, &restored);
        QCOMPARE(w.EWEJ->text(), u"2025-06-10 06:30"_s);
        QCOMPARE(w.EWYJ->text(), u"2025-06-10 14:30"_s);
        QCOMPARE(w.EPRAC->text(), u"Nowak Anna"_s);

        // Hiding and showing from the program is a new showing. The boxes and the label are reset,
        // but the controller still holds Anna, as the last check states.
        w.hide();
        w.show();
        QCOMPARE(w.EWEJ->text(), u"2025-06-10 07:00"_s);
        QCOMPARE(w.EPRAC->text(), QString());
        QCOMPARE(w.state().employeeId(), anna);
    }

    // The controller remembers an id whose row is then deleted. Closing must notice that no row is
    // left, say so and forget the id, or the user would believe the exit was stored.
    void anEventDeletedMeanwhileIsNotReportedClosed()
    {
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        const int open = m_fixture->readerEvent(anna, at(6, 10, 6));
        EmergencyShift shift;
        shift.chooseById(db(), anna);
        db::execute(db(), u"DELETE FROM zczytnik WHERE ZCZ_ID = :ID"_s, {{u":ID"_s, open}});
        test::ScriptedMessages messages;
        messages.expectWarning(noOpenShift, caption);
        QVERIFY(!shift.closeShift(db(), u"2025-06-10 15:00"_s));
        QCOMPARE(shift.openEventId(), 0);
        QCOMPARE(count(), 0);
    }

    // The window offscreen: created by the start-up hook, shown through its
    // opener, every control used; a second showing resets the boxes and
    // the label but still closes the remembered event.
    void theWindowAcrossShowings()
    {
        const int anna = employee(u"Nowak"_s, u"Anna"_s, u"123"_s, u"P0001"_s);
        const int jan = employee(u"Kowal"_s, u"Jan"_s, u"456"_s, u"P0002"_s);
        installWindows();
        QVERIFY(runOpener(EmergencyShiftFormHook));
        // Kept to prove that both showings use the instance made at start-up and not a new one.
        TTMRF16 *created = &TMRF16();

        QString card = u"123"_s;
        int cardResult = QDialog::Accepted;
        QStringList prompts;
        // What the user does in one showing. It is replaced before the second opening, while the
        // runner below stays the same.
        std::function<void(TTMRF16 &)> use;
        // Stands in for the blocking dialog loop and is entered again from within itself: use()
        // clicks the card button, whose prompt comes back here as a TSYSF5. The variables are held
        // by reference, so use() can change the answer between two clicks.
        setModalRunner([&](QDialog &dialog) {
            if (auto *prompt = qobject_cast<TSYSF5 *>(&dialog)) {
                prompts.append(prompt->caption() + u'|' + prompt->label()->text());
                prompt->edit()->setText(card);
                // The text is typed even when the prompt is then rejected, which shows that a
                // cancelled answer is ignored.
                prompt->done(cardResult);
                return prompt->result();
            }
            auto *window = qobject_cast<TTMRF16 *>(&dialog);
            if (!window)
                return 0;
            // The show handler has to fill the boxes before use() reads them. Hiding afterwards
            // makes the next opening a new showing.
            window->show();
            QCoreApplication::processEvents();
            use(*window);
            window->hide();
            return 0;
        });

        // The check macros return from the function they stand in. A failure here leaves only this
        // lambda, and the test goes on behind runOpener.
        use = [&](TTMRF16 &w) {
            QCOMPARE(&w, created);
            QCOMPARE(w.windowTitle(), u"Awaryjne otwarcie / zamknięcie zmiany pracownika"_s);
            QCOMPARE(w.EPRAC->text(), QString());
            QCOMPARE(w.EWEJ->text(), u"2025-06-10 07:00"_s);
            QCOMPARE(w.EWYJ->text(), u"2025-06-10 15:00"_s);
            // A typed card that was cancelled counts for nothing.
            cardResult = QDialog::Rejected;
            QTest::mouseClick(w.BKarta, Qt::LeftButton);
            QCOMPARE(w.state().employeeId(), 0);
            cardResult = QDialog::Accepted;
            QTest::mouseClick(w.BKarta, Qt::LeftButton);
            QCOMPARE(w.EPRAC->text(), u"Nowak Anna"_s);
            w.EWEJ->clear();
            // Only digits are typed; the box supplies the separators, so 202506100630 reads as
            // 2025-06-10 06:30.
            QTest::keyClicks(w.EWEJ, u"202506100630"_s);
            QTest::mouseClick(w.BWejscie, Qt::LeftButton);
            QCOMPARE(w.EPRAC->text(), u"Nowak Anna zmiana otwarta 2025-06-10 06:30"_s);
        };
        QVERIFY(runOpener(OpenEmergencyEntryExit));
        // Two prompts are expected, the cancelled one and the accepted one.
        QCOMPARE(prompts, QStringList(2, u"Wcztaj kartę|Numer karty"_s));
        const int open = db::selectValue(db(), u"SELECT MAX(ZCZ_ID) FROM zczytnik"_s).toInt();
        QCOMPARE(storedTime(open, u"ZCZ_CZASOD"_s), at(6, 10, 6, 30));

        // The boxes follow the clock's date but not its hour: at 08:00 on 11 June they still offer
        // 07:00 and 15:00.
        m_clock->set(at(6, 11, 8));
        use = [&](TTMRF16 &w) {
            QCOMPARE(w.EPRAC->text(), QString());
            QCOMPARE(w.EWEJ->text(), u"2025-06-11 07:00"_s);
            QCOMPARE(w.EWYJ->text(), u"2025-06-11 15:00"_s);
            w.EWYJ->clear();
            QTest::keyClicks(w.EWYJ, u"202506101430"_s);
            // The label is empty after the reset, yet the shift opened in the first showing is
            // closed, eight hours after its entry at 06:30.
            QTest::mouseClick(w.BWyjscie, Qt::LeftButton);
            QCOMPARE(w.EPRAC->text(), QString());

            // The catalogue sees one employee asked for and answers with Kowal.
            wSYSTEM.set(48, QString::number(jan));
            QTest::mouseClick(w.BKatalog, Qt::LeftButton);
            // Slots 0 and 1 were filled and no others, in the form slot=text; for each.
            QCOMPARE(wSYSTEM[44], u"0=0;1=1;"_s);
            QCOMPARE(w.state().employeeId(), jan);
            QCOMPARE(w.EPRAC->text(), u"Kowal Jan"_s);
        };
        QVERIFY(runOpener(OpenEmergencyEntryExit));
        QCOMPARE(&TMRF16(), created);
        QCOMPARE(storedTime(open, u"ZCZ_CZASDO"_s), at(6, 10, 14, 30));
        QCOMPARE(stored(open, u"ZCZ_KON_ID"_s).toInt(), anna);
        // Both showings worked on one row, and choosing Jan opened nothing.
        QCOMPARE(count(), 1);
        // The test deletes the window itself, while the application object still exists and before
        // cleanup() closes the database.
        delete created;
    }
};

// The class is declared with Q_OBJECT in a source file, so its generated moc code has to be
// included below, after the class.
TMR_TEST_MAIN(EmergencyShiftTest)
#include "test_emergency_shift.moc"
