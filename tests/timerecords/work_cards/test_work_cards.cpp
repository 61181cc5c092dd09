// Work cards without widgets: the value rule, the operation lookup in a
// small production base, approval of a month, numbering from two
// connections at once, the default date of a new card, the selection
// totals; and the queries of the task-hours report.

#include "connected_database.h"
#include "test_main.h"
#include "time_fixture.h"

#include "db/connection.h"
#include "db/query.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "timerecords/work_cards/task_hours_report.h"
#include "timerecords/work_cards/work_cards.h"

#include <QMutex>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Checks work-card rules and the task-hours report without any window, against a database that is
// built anew for every test. Most card tests open a WorkCardMonth, change fields through its
// record buffer, and then compare either the buffer or the rows stored in pdok. The report test
// inserts tasks, builds the query from a filter and reads the result through a GridQueryModel. The
// tests share wSYSTEM and a fixed clock, which supply the user name and time expected in the
// stamps, so init() must set both before a card is posted and cleanup() must undo them.
Money money(const char *text)
{
    return Money::fromText(QString::fromLatin1(text));
}

// Serves both as the clock's start and as the expected stamp. It lies in June 2025, the month that
// the card tests open.
const QDateTime fixedNow(QDate(2025, 6, 12), QTime(9, 30));

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so no
// test sees the cards of another. A function ending in _data fills the table for the test of the
// same name.
class WorkCardsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Works on the connection of m_database, so it is declared after it and released before it.
    std::unique_ptr<test::TimeFixture> m_fixture;
    // Kept as a member so that a test can move the time forward between two posts.
    std::unique_ptr<FixedClock> m_clock;
    // Id of the employee that init() inserts; cards and tasks are attached to it.
    int m_employee = 0;

    // Valid only between init() and cleanup(), while m_database exists.
    QSqlDatabase db() const { return m_database->db(); }

    // The fixture employee with a day-wage rate of 23.45.
    WorkCardEmployee employee()
    {
        // KON_LIMIT supplies the day-wage rate and KON_SKROT the name that a posted card carries
        // in DOK_NAZWA. Both must be written before the employee is read below.
        db::execute(db(), u"UPDATE hkontrah SET KON_LIMIT = :L, KON_SKROT = :S WHERE KON_ID = :ID"_s,
                    {{u":L"_s, u"23.45"_s}, {u":S"_s, u"NOWAK J"_s}, {u":ID"_s, m_employee}});
        // init() has inserted this row, so the lookup has a result to dereference.
        return *ReadWorkCardEmployee(db(), m_employee);
    }

    // Adds one row to the production base. On a card, DOK_NAZ2 is matched with the product,
    // DOK_NAZ1 with the index and DOK_OPER with the code; the rate counts only when the settlement
    // is piecework, "A".
    void operation(const QString &product, const QString &index, const QString &code, const QString &rate,
                   const QString &settlement)
    {
        db::execute(db(),
                    u"INSERT INTO pbaza (BAZ_INDEKSN, BAZ_INDEKS, BAZ_OPER, BAZ_KM, BAZ_STAN)"
                    " VALUES (:P, :I, :O, :K, :S)"_s,
                    {{u":P"_s, product}, {u":I"_s, index}, {u":O"_s, code}, {u":K"_s, rate}, {u":S"_s, settlement}});
    }

    // Registers the numbering pattern that posted cards use: number 1 in 2025 becomes
    // KP/0001/2025. Tests that post new cards call this first, while cards made by the fixture do
    // not need it.
    void pkpRegister()
    {
        db::execute(db(),
                    u"INSERT INTO hrejestry (REJ_OZN, REJ_NAZWA, REJ_NUMERATOR, REJ_WZOR)"
                    " VALUES ('PKP', 'Karty pracy', 3, 'KP/[(9999)NUMER]/[ROK]')"_s);
    }

    // Hours stay at 8 whatever the value, so a card can have hours and still be worth 0. That lets
    // the approval test show that the value decides, not the hours. Returns the card's id.
    int cardValueCard(const QDate &date, const char *value)
    {
        return m_fixture->workCard(m_employee, date, u"D"_s, 8, money(value), false);
    }

private slots:
    // The order matters: the fixture needs an open database, and the employee is inserted after
    // the company.
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        m_fixture = std::make_unique<test::TimeFixture>(db());
        m_fixture->company();
        m_employee = m_fixture->employee(u"Nowak"_s);
        m_clock = std::make_unique<FixedClock>(fixedNow);
        // Slot 2 holds the user name that the tests expect in the DOK_NICK_ columns.
        wSYSTEM.set(2, u"ADAM"_s);
    }

    // wSYSTEM outlives the test, so the name is emptied by hand. The fixture goes before the
    // database whose connection it was given.
    void cleanup()
    {
        wSYSTEM.set(2, QString());
        m_clock.reset();
        m_fixture.reset();
        m_database.reset();
    }

    // Expected texts have four decimals, although the value itself is rounded to two.
    void valueRule_data()
    {
        QTest::addColumn<QString>("settlement");
        QTest::addColumn<double>("pieces");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("operationRate");
        QTest::addColumn<QString>("employeeRate");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("value");
        // 7.5 x 23.45 = 175.875, which rounds up to 175.88.
        QTest::newRow("day wage 7.5 h") << u"D"_s << 0.0 << 7.5 << u"0"_s << u"23.45"_s << u"23.4500"_s << u"175.8800"_s;
        // 120 x 0.3333 = 39.996, which rounds to 40.00. The employee's 23.45 must not enter into
        // it.
        QTest::newRow("piecework 120 pieces")
            << u"A"_s << 120.0 << 0.0 << u"0.3333"_s << u"23.45"_s << u"0.3333"_s << u"40.0000"_s;
        // 6.5 x 21.15 is 137.47499... as a double: four decimals first.
        QTest::newRow("day wage 137.475") << u"D"_s << 3.0 << 6.5 << u"9"_s << u"21.15"_s << u"21.1500"_s
                                          << u"137.4800"_s;
        // Two hours at 10 give 20, where piecework would give 10 x 5 = 50, so the result shows
        // which branch an empty settlement takes.
        QTest::newRow("no settlement is day wage")
            << QString() << 10.0 << 2.0 << u"5"_s << u"10"_s << u"10.0000"_s << u"20.0000"_s;
    }

    // Compares texts rather than amounts, so the number of decimals is checked along with the
    // value.
    void valueRule()
    {
        QFETCH(QString, settlement);
        QFETCH(double, pieces);
        QFETCH(double, hours);
        QFETCH(QString, operationRate);
        QFETCH(QString, employeeRate);
        QFETCH(QString, rate);
        QFETCH(QString, value);
        const WorkCardValue v = ComputeWorkCardValue(settlement, pieces, hours, Money::fromText(operationRate),
                                                     Money::fromText(employeeRate));
        QCOMPARE(v.rate.toText(), rate);
        QCOMPARE(v.value.toText(), value);
    }

    // The rule as the card's fields set it off: a typed rate goes back at
    // once, and a switch of settlement moves rate and value.
    void valueRuleOnTheCard()
    {
        // The only operation in the base, with piecework settlement, so the card takes its rate
        // from here once product and code are both set.
        operation(u"P1"_s, u"IX1"_s, u"OP1"_s, u"0.5000"_s, u"A"_s);
        WorkCardMonth month(db(), employee(), 2025, 6);
        month.load();
        month.appendCard();
        RecordBuffer &card = month.cards();
        card.setValue(u"DOK_ILWYK"_s, 100.0);
        card.setValue(u"DOK_ILOSC"_s, 7.5);
        card.setValue(u"DOK_NAZ2"_s, u"P1"_s);
        card.setValue(u"DOK_OPER"_s, u"OP1"_s);
        // The lookup has filled in settlement and rate, and the value followed: 100 pieces x 0.50
        // = 50.
        QCOMPARE(card.text(u"DOK_STAN"_s), u"A"_s);
        QCOMPARE(card.money(u"DOK_ILOSCR"_s), money("0.5"));
        QCOMPARE(card.money(u"DOK_WARTOSC"_s), money("50"));

        card.setValue(u"DOK_ILOSCR"_s, 9.99);
        QCOMPARE(card.money(u"DOK_ILOSCR"_s), money("0.5"));
        QCOMPARE(card.money(u"DOK_WARTOSC"_s), money("50"));

        // Day wage counts the hours instead of the pieces: 7.5 x 23.45 = 175.875, rounded to
        // 175.88.
        card.setValue(u"DOK_STAN"_s, u"D"_s);
        QCOMPARE(card.money(u"DOK_ILOSCR"_s), money("23.45"));
        QCOMPARE(card.money(u"DOK_WARTOSC"_s), money("175.88"));
    }

    // Runs a table of cases, each typing fields into a new, unposted card and then checking what
    // the lookup filled in, cleared or left alone.
    void operationLookup()
    {
        // The first row would be taken by a lookup without a condition.
        operation(u"P0"_s, u"IX0"_s, u"OP0"_s, u"99.99"_s, u"A"_s);
        // Two rows share product P1 but differ in index, code, rate and settlement, so the product
        // alone cannot tell which one was meant.
        operation(u"P1"_s, u"IX1"_s, u"OP2"_s, u"1.25"_s, u"A"_s);
        operation(u"P1"_s, u"IX7"_s, u"OP9"_s, u"2.50"_s, u"D"_s);

        // One typed field. The order of steps counts: the last two cases must find a row first and
        // only then empty one of its keys.
        struct Step
        {
            QString field;
            QString value;
        };
        // Expected state after all steps. A row found by index also fills in the code, and one
        // with settlement "D" still pays the employee's 23.45 instead of its own 2.50. A failed
        // lookup clears settlement, index and code, while a blank product leaves the typed fields
        // as they are. Emptying one key afterwards keeps the settlement and rate already found.
        struct Case
        {
            const char *name;
            QList<Step> steps;
            QString settlement, operationIndex, operationCode;
            const char *rate;
            const char *value;
        };
        // Every card has 10 pieces and 2 hours (day wage 2 x 23.45 = 46.90).
        const QList<Case> cases{
            {"product and code", {{u"DOK_NAZ2"_s, u"P1"_s}, {u"DOK_OPER"_s, u"OP2"_s}},
             u"A"_s, u"IX1"_s, u"OP2"_s, "1.25", "12.5"},
            {"product and index, no code", {{u"DOK_NAZ2"_s, u"P1"_s}, {u"DOK_NAZ1"_s, u"IX7"_s}},
             u"D"_s, u"IX7"_s, u"OP9"_s, "23.45", "46.9"},
            {"blank product: no lookup", {{u"DOK_STAN"_s, u"X"_s}, {u"DOK_NAZ2"_s, u"  "_s}, {u"DOK_OPER"_s, u"OP2"_s}},
             u"X"_s, QString(), u"OP2"_s, "23.45", "46.9"},
            {"no matching row", {{u"DOK_STAN"_s, u"A"_s}, {u"DOK_NAZ2"_s, u"P1"_s}, {u"DOK_OPER"_s, u"ZZ"_s}},
             QString(), QString(), QString(), "23.45", "46.9"},
            {"code emptied, product and index kept",
             {{u"DOK_NAZ2"_s, u"P1"_s}, {u"DOK_OPER"_s, u"OP2"_s}, {u"DOK_OPER"_s, QString()}},
             u"A"_s, u"IX1"_s, QString(), "1.25", "12.5"},
            {"index emptied, product and code kept",
             {{u"DOK_NAZ2"_s, u"P1"_s}, {u"DOK_OPER"_s, u"OP2"_s}, {u"DOK_NAZ1"_s, QString()}},
             u"A"_s, QString(), u"OP2"_s, "1.25", "12.5"},
        };
        // Read once for all cases, since employee() also writes to the database.
        const WorkCardEmployee worker = employee();
        for (const Case &c : cases) {
            // A fresh month for each case keeps settlement and rate from carrying over; nothing is
            // posted, so the table stays empty.
            WorkCardMonth month(db(), worker, 2025, 6);
            month.load();
            month.appendCard();
            RecordBuffer &card = month.cards();
            // Ten pieces and two hours keep the settlements apart: piecework gives 10 x 1.25 =
            // 12.50, day wage 46.90.
            card.setValue(u"DOK_ILWYK"_s, 10.0);
            card.setValue(u"DOK_ILOSC"_s, 2.0);
            for (const Step &s : c.steps)
                card.setValue(s.field, s.value);
            // QVERIFY2 is used because it can print the case name, which a plain comparison inside
            // the loop would not show.
            QVERIFY2(card.text(u"DOK_STAN"_s) == c.settlement, c.name);
            QVERIFY2(card.text(u"DOK_NAZ1"_s) == c.operationIndex, c.name);
            QVERIFY2(card.text(u"DOK_OPER"_s) == c.operationCode, c.name);
            QVERIFY2(card.money(u"DOK_ILOSCR"_s) == money(c.rate), c.name);
            QVERIFY2(card.money(u"DOK_WARTOSC"_s) == money(c.value), c.name);
        }
    }

    void weekdayNames_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        // 1 June 2025 is a Sunday, so the days of that month up to the 7th run through one week.
        QTest::newRow("Sunday") << QDate(2025, 6, 1) << u"NIE"_s;
        QTest::newRow("Monday") << QDate(2025, 6, 2) << u"PON"_s;
        QTest::newRow("Wednesday") << QDate(2025, 6, 4) << u"ŚR"_s;
        QTest::newRow("Friday") << QDate(2025, 6, 6) << u"PIĄ"_s;
        QTest::newRow("Saturday") << QDate(2025, 6, 7) << u"SOB"_s;
        // An invalid date must give an empty name, not one of the weekdays.
        QTest::newRow("no date") << QDate() << QString();
    }

    void weekdayNames()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(WeekdayName(date), name);
    }

    // Needs no stored employee; it pins the surname-first order and the month padded to two
    // digits, 6 becoming "06".
    void captionOfTheMonth()
    {
        WorkCardEmployee e;
        e.surname = u"Nowak"_s;
        e.firstName = u"Jan"_s;
        QCOMPARE(WorkCardsCaption(e, 2025, 6), u"KP - Nowak Jan okres : 2025 06"_s);
    }

    // Cards worth 100, 0 and 50: approval stamps the two with a value, and
    // lifting it clears every card.
    void approval()
    {
        const int worth100 = cardValueCard(QDate(2025, 6, 2), "100");
        const int worth0 = cardValueCard(QDate(2025, 6, 3), "0");
        const int worth50 = cardValueCard(QDate(2025, 6, 4), "50");
        // Lies outside June, so it must affect neither the row count nor the default date checked
        // below.
        cardValueCard(QDate(2025, 7, 1), "10"); // another month

        WorkCardMonth month(db(), employee(), 2025, 6);
        month.load();
        QCOMPARE(month.cards().rowCount(), 3);
        QVERIFY(!month.approved());
        // Taken from the cards of the month: 4 June, not the clock's 12 June and not the July
        // card.
        QCOMPARE(month.defaultDate(), QDate(2025, 6, 4));

        month.approveAll(true);
        // The month counts as approved even though the card worth 0 stays without a stamp.
        QVERIFY(month.approved());
        // Reads the four approval columns straight from the table, so the test sees what was
        // stored and not what the buffer holds. The list order matches the expected lists below:
        // both names, then both times.
        const auto stamps = [&](int id) {
            db::Query q(db(), u"SELECT DOK_NICK_ZATW, DOK_NICK_DOKAD, DOK_DATA_ZATW, DOK_DATA_DOKAD"
                              " FROM pdok WHERE DOK_ID = :ID"_s);
            q.bind(u":ID"_s, id).exec();
            q.next();
            return QVariantList{q.value(0).toString(), q.value(1).toString(), q.dateTimeValue(u"DOK_DATA_ZATW"_s),
                                q.dateTimeValue(u"DOK_DATA_DOKAD"_s)};
        };
        const QVariantList approved{u"ADAM"_s, u"ADAM"_s, fixedNow, fixedNow};
        // Lifted and never given approvals must look the same: empty names and null times.
        const QVariantList cleared{QString(), QString(), QDateTime(), QDateTime()};
        QCOMPARE(stamps(worth100), approved);
        QCOMPARE(stamps(worth50), approved);
        QCOMPARE(stamps(worth0), cleared);

        // An edit started on an approved card is cancelled; an unapproved one edits.
        QVERIFY(month.cards().locateKey(worth100));
        // A refused edit returns false and must leave the buffer browsing, so the caller has
        // nothing to cancel.
        QVERIFY(!month.beginEdit());
        QCOMPARE(month.cards().state(), BufferState::Browse);
        QVERIFY(month.cards().locateKey(worth0));
        QVERIFY(month.beginEdit());
        // Ends the open edit before approveAll() goes over the cards again.
        month.cards().cancel();

        month.approveAll(false);
        QVERIFY(!month.approved());
        for (int id : {worth100, worth0, worth50})
            QCOMPARE(stamps(id), cleared);
    }

    // Posts two cards and reads them back in id order to check stamps, position, symbol and value;
    // then changes one a minute later.
    void newCardStampsAndNumber()
    {
        pkpRegister();
        WorkCardMonth month(db(), employee(), 2025, 6);
        month.load();
        // A month without cards has no date to offer until one is set.
        QVERIFY(!month.defaultDate().isValid());
        month.setDefaultDate(QDate(2025, 6, 12));
        // Both dates differ from the default of 12 June, so the check after post() proves that the
        // default follows the posted card.
        for (const QDate &date : {QDate(2025, 6, 10), QDate(2025, 6, 11)}) {
            month.appendCard();
            QCOMPARE(month.cards().date(u"DOK_DATA_SKAD"_s), QDate(2025, 6, 12));
            month.cards().setValue(u"DOK_DATA_SKAD"_s, date);
            month.cards().setValue(u"DOK_ILOSC"_s, 8.0);
            QVERIFY(month.cards().post());
            QCOMPARE(month.defaultDate(), date);
            // Puts the default back, so the next round can again tell the offered date from the
            // typed one.
            month.setDefaultDate(QDate(2025, 6, 12));
        }
        // The values are read by position below, so the column order here must stay in step with
        // those indexes.
        db::Query q(db(), u"SELECT DOK_OZN, DOK_INDEKS, DOK_NAZWA, DOK_NICK_WYS, DOK_DATA_WYS, DOK_NICK_SKAD,"
                          " DOK_NICK_ZMI, DOK_DATA_ZMI, DOK_POZ_POZ, DOK_SYMBOL, DOK_WARTOSC FROM pdok ORDER BY DOK_ID"_s);
        q.exec();
        QVERIFY(q.next());
        // Trimmed so that trailing blanks in the column do not matter.
        QCOMPARE(q.value(0).toString().trimmed(), u"O"_s);
        QCOMPARE(q.value(1).toString(), m_fixture->employeeNumber(m_employee));
        QCOMPARE(q.value(2).toString(), u"NOWAK J"_s);
        QCOMPARE(q.value(3).toString(), u"ADAM"_s);
        QCOMPARE(q.dateTimeValue(u"DOK_DATA_WYS"_s), fixedNow);
        QCOMPARE(q.value(5).toString(), u"ADAM"_s);
        QCOMPARE(q.value(6).toString(), u"ADAM"_s);
        QCOMPARE(q.dateTimeValue(u"DOK_DATA_ZMI"_s), fixedNow);
        QCOMPARE(q.value(8).toInt(), 1);
        QCOMPARE(q.value(9).toString(), u"KP/0001/2025"_s);
        // 8 hours x 23.45 = 187.60.
        QCOMPARE(Money::fromVariant(q.value(10)), money("187.6"));
        QVERIFY(q.next());
        QCOMPARE(q.value(8).toInt(), 2);
        QCOMPARE(q.value(9).toString(), u"KP/0002/2025"_s);

        // A change stamps again, and keeps the number.
        m_clock->advanceSeconds(60);
        month.load();
        // Reloading takes the date from the cards again, 11 June, and drops the 12 June set by
        // hand.
        QCOMPARE(month.defaultDate(), QDate(2025, 6, 11));
        QVERIFY(month.beginEdit());
        // Any changed field will do; it gives post() something to store and stamp.
        month.cards().setValue(u"DOK_DEC1"_s, 1.0);
        QVERIFY(month.cards().post());
        // The clock moved on by 60 seconds, so the newest change time must come from this second
        // post.
        QCOMPARE(db::toDateTime(db::selectValue(db(), u"SELECT MAX(DOK_DATA_ZMI) FROM pdok"_s)),
                 fixedNow.addSecs(60));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(DISTINCT DOK_POZ_POZ) FROM pdok"_s).toInt(), 2);
    }

    // Two threads post 20 cards each into the same month, each over its own connection. No two
    // cards may share a number, and none may be skipped.
    void numberingFromTwoConnections()
    {
        pkpRegister();
        // Read here because db() belongs to the main thread, and a Qt SQL connection must be used
        // in the thread that created it.
        const WorkCardEmployee worker = employee();
        constexpr int perWorker = 20;
        QMutex mutex;
        QStringList errors;
        const QString connectionName = m_database->database().connectionName();
        // Runs in each thread with its own WorkCardMonth; only the employee, the name, the mutex
        // and the error list are shared.
        const auto add = [&] {
            // An exception that left a std::thread would end the whole process, so failures are
            // collected as text and reported by the main thread.
            try {
                WorkCardMonth month(db::connection(connectionName), worker, 2025, 6);
                month.load();
                for (int i = 0; i < perWorker; ++i) {
                    month.setDefaultDate(QDate(2025, 6, 2));
                    month.appendCard();
                    if (!month.cards().post())
                        throw Error(u"not posted"_s);
                }
            } catch (const std::exception &e) {
                // Both threads may fail at the same moment, and the list does not guard itself.
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
            // Placed after the try block, where the month is already destroyed, so nothing uses
            // the connection when it closes. It runs after a failure too.
            db::closeThreadConnections();
        };
        std::thread first(add);
        std::thread second(add);
        // Both joins come before the first check: a failed check returns at once, and destroying a
        // thread that is still joinable ends the process.
        first.join();
        second.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // 40 different numbers with 40 as the highest leave neither duplicates nor gaps when
        // counting starts at 1.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(DISTINCT DOK_POZ_POZ) FROM pdok"_s).toInt(), 2 * perWorker);
        QCOMPARE(db::selectValue(db(), u"SELECT MAX(DOK_POZ_POZ) FROM pdok"_s).toInt(), 2 * perWorker);
    }

    void selectionTotals()
    {
        const int first = m_fixture->workCard(m_employee, QDate(2025, 6, 2), u"D"_s, 3, money("10"), false);
        const int second = m_fixture->workCard(m_employee, QDate(2025, 6, 3), u"D"_s, 4.5, money("10"), false);
        m_fixture->workCard(m_employee, QDate(2025, 6, 4), u"D"_s, 8, money("10"), false);
        // Written before load(), so that the buffer reads the overtime hour.
        db::execute(db(), u"UPDATE pdok SET DOK_DEC1 = 1 WHERE DOK_ID = :ID"_s, {{u":ID"_s, first}});
        WorkCardMonth month(db(), employee(), 2025, 6);
        month.load();
        // Puts the cursor on row 2, outside the selection, so the last check can show that adding
        // up does not move it.
        month.cards().last();
        // 3 + 4.5 = 7.5 hours; the 8-hour card is not selected and must not count.
        const WorkCardTotals t = month.totalsOf({first, second});
        QCOMPARE(t.hours, 7.5);
        QCOMPARE(t.overtime50, 1.0);
        QCOMPARE(t.overtime100, 0.0);
        QCOMPARE(month.totalsOf({}).hours, 0.0);
        QCOMPARE(month.cards().currentRow(), 2);
    }

    // ---- the task-hours report

    void taskReport_data()
    {
        // For employee, year and month, 0 means no restriction.
        QTest::addColumn<int>("employee"); // 1: the first fixture employee
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("byCategory");
        QTest::addColumn<QString>("filterField");
        QTest::addColumn<QString>("filterValue");
        QTest::addColumn<QStringList>("expected"); // "category:hours" in order
        QTest::newRow("everybody, no period: type 2 only")
            << 0 << 0 << 0 << false << QString() << QString()
            << QStringList{u"Montaż:2"_s, u"MONTAŻ:3"_s, u"Cięcie:4"_s, u"Cięcie:1.5"_s, u"Montaż:5"_s};
        // Naming an employee and a month also brings in the type 3 entry for June, which has 0
        // hours.
        QTest::newRow("one employee, June 2025: types 2 and 3")
            << 1 << 2025 << 6 << false << QString() << QString()
            << QStringList{u"Montaż:2"_s, u"MONTAŻ:3"_s, u"Kategoria:0"_s};
        // Montaż is 2 + 5 = 7 and Cięcie 4 + 1.5 = 5.5. MONTAŻ keeps its own row, because grouping
        // respects case.
        QTest::newRow("by category")
            << 0 << 0 << 0 << true << QString() << QString()
            << QStringList{u"Montaż:7"_s, u"MONTAŻ:3"_s, u"Cięcie:5.5"_s};
        // Drops the July task of 1.5 hours but keeps the 5 hours from June 2024.
        QTest::newRow("month only: June of every year")
            << 0 << 0 << 6 << false << QString() << QString()
            << QStringList{u"Montaż:2"_s, u"MONTAŻ:3"_s, u"Cięcie:4"_s, u"Montaż:5"_s};
        QTest::newRow("year only") << 0 << 2025 << 0 << false << QString() << QString()
                                   << QStringList{u"Montaż:2"_s, u"MONTAŻ:3"_s, u"Cięcie:4"_s, u"Cięcie:1.5"_s};
        // The filter finds both spellings, although they remain separate groups.
        QTest::newRow("category filter ignores case")
            << 0 << 0 << 0 << true << u"UPR_NAZ10"_s << u"mont"_s << QStringList{u"Montaż:7"_s, u"MONTAŻ:3"_s};
        // Category rows carry no employee, so a filter on that column matches nothing.
        QTest::newRow("employee filter in the category view")
            << 0 << 0 << 0 << true << u"KON_SKROT"_s << u"NOW"_s << QStringList{};
    }

    void taskReport()
    {
        QFETCH(int, employee);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, byCategory);
        QFETCH(QString, filterField);
        QFETCH(QString, filterValue);
        QFETCH(QStringList, expected);

        const int nowak = m_employee;
        test::TimeFixture::Employee other;
        other.surname = u"Zieliński"_s;
        const int zielinski = m_fixture->employee(other);
        // Gives every contractor row a KON_SKROT, the column that one data row filters on.
        db::execute(db(), u"UPDATE hkontrah SET KON_SKROT = KON_NAZWA1"_s);
        int id = 0;
        // Leaves the id to the database, so tasks are numbered in call order, on which the
        // expected order within an employee rests.
        const auto task = [&](int owner, int type, const QDateTime &from, const QDateTime &to, const QString &category,
                              double hours) {
            db::execute(db(),
                        u"INSERT INTO zprze (UPR_KON_ID, UPR_TYP, UPR_OD, UPR_DO, UPR_NAZ10, UPR_NAZ9, UPR_GODZ)"
                        " VALUES (:K, :T, :OD, :DO, :N10, :N9, :G)"_s,
                        {{u":K"_s, owner}, {u":T"_s, type}, {u":OD"_s, from}, {u":DO"_s, to},
                         {u":N10"_s, category}, {u":N9"_s, u"uwagi %1"_s.arg(++id)}, {u":G"_s, hours}});
        };
        const auto at = [](int y, int m, int d, int h = 8) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
        // Ordered by employee, then by id.
        task(nowak, 2, at(2025, 6, 2), at(2025, 6, 2, 10), u"Montaż"_s, 2);
        task(nowak, 2, at(2025, 6, 30), at(2025, 7, 2), u"MONTAŻ"_s, 3); // listed under June
        task(nowak, 3, at(2025, 6, 1, 0), at(2025, 6, 30, 0), u"Kategoria"_s, 0);
        task(nowak, 3, at(2025, 5, 1, 0), at(2025, 5, 31, 0), u"Kategoria"_s, 0);
        task(zielinski, 2, at(2025, 6, 1, 0), at(2025, 6, 1, 4), u"Cięcie"_s, 4);
        // Starts exactly at midnight on 1 July, so June must end before that moment.
        task(zielinski, 2, at(2025, 7, 1, 0), at(2025, 7, 1, 2), u"Cięcie"_s, 1.5);
        task(zielinski, 2, at(2024, 6, 3), at(2024, 6, 3, 13), u"Montaż"_s, 5);

        TaskReportFilter filter;
        filter.employeeId = employee == 1 ? nowak : 0;
        // A year or month of 0 is left unset in the filter instead of being passed on as a number.
        if (year > 0)
            filter.year = year;
        if (month > 0)
            filter.month = month;
        filter.byCategory = byCategory;
        const TaskReportQuery query = BuildTaskReportQuery(db(), filter);

        GridQueryModel model;
        model.setQuery(db(), query.select, query.bindings);
        // Category rows are sorted by their smallest task id, which puts Montaż first, then
        // MONTAŻ, then Cięcie.
        model.setOrderBy(byCategory ? u"ID"_s : query.defaultOrder);
        if (!filterField.isEmpty())
            model.setRowFilters({{filterField, filterValue}});
        model.open();
        QStringList rows;
        for (int row = 0; row < model.totalRowCount(); ++row) {
            // Packs each row into one text such as "Montaż:7", so a single comparison covers
            // content, count and order.
            rows << model.value(row, u"UPR_NAZ10"_s).toString() + u":"_s
                    + QString::number(model.value(row, u"UPR_GODZ"_s).toDouble());
            if (byCategory) {
                // A category row adds up tasks of several employees and dates, so it can show
                // neither.
                QVERIFY(model.value(row, u"KON_SKROT"_s).isNull());
                QVERIFY(model.value(row, u"UPR_OD"_s).isNull());
            }
        }
        QCOMPARE(rows, expected);
        if (byCategory && filterField.isEmpty()) {
            // Each category's smallest id.
            const int cutting = db::selectValue(db(), u"SELECT MIN(UPR_ID) FROM zprze WHERE UPR_GODZ = 4"_s).toInt();
            QCOMPARE(model.value(2, u"ID"_s).toInt(), cutting);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included at
// the end.
TMR_TEST_MAIN(WorkCardsTest)
#include "test_work_cards.moc"
