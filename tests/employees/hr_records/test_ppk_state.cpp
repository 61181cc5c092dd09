/*
 * Replays short event histories through GetPpkStateAtDate and compares the resulting state field
 * by field. The table function supplies the histories. The test slot stores each one as ppk rows
 * for a fresh party, reads that party's state at the case's limit and checks it. All cases share
 * one database, so only the party number keeps their rows apart.
 */
#include "test_main.h"
#include "test_database.h"

#include "db/query.h"
#include "employees/hr_records/ppk_state.h"
#include "foundation/data/row_insert.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// One stored event: date, kind, the employee's basic and additional rate,
// the employer's additional rate, the number.
struct Event
{
    QDate date;
    // The table uses 0 for registration, 1 resignation, 2 resumption, 3 four-yearly resumption, 4
    // a new basic rate, 5 a new additional rate, 6 a transfer payment and 7 dismissal.
    int kind;
    // A rate left out is stored as 0, and the kind decides whether it counts: {may, 5, 0, 3.0}
    // raises the additional rate to 3.0 while the basic rate stays 2.0.
    double spp = 0;
    double spd = 0;
    double szd = 0;
    const char16_t *number = u"";
};

// A sequence of events, the limit (invalid: none) and the state expected.
struct Case
{
    const char *name;
    QList<Event> events;
    QDate limit;
    // Follows the latest registration or resumption, so it can be later than the leave date, as
    // after a second registration.
    QDate joined;
    // Invalid while the party takes part. A resumption clears it; another registration does not.
    QDate left;
    // The three rates are expected as 0 whenever a leave date is set, yet a resumption brings back
    // the earlier ones, such as 2.0 and 4.0.
    double spp;
    double spd;
    double szd;
    const char16_t *number;
};

const QDate march(2024, 3, 1);
const QDate may(2024, 5, 1);
const QDate june(2024, 6, 1);
const QDate july(2024, 7, 1);
const QDate september(2024, 9, 1);

QList<Case> cases()
{
    const Event registration{march, 0, 2.0, 1.5, 0.5, u"PPK-1"};
    // The limit is inclusive: with a change to 2.5 on 1 July, a limit of 30 June still gives 2.0
    // and 1 July gives 2.5.
    return {
        {"rate changes limited before the last change",
         {registration, {may, 5, 0, 3.0}, {july, 4, 2.5}}, july.addDays(-1), march, {}, 2.0, 3.0, 0.5, u"PPK-1"},
        {"rate changes limited on the last change",
         {registration, {may, 5, 0, 3.0}, {july, 4, 2.5}}, july, march, {}, 2.5, 3.0, 0.5, u"PPK-1"},
        {"dismissal: rates read 0",
         {registration, {june, 7}, {QDate(2028, 4, 1), 3}}, QDate(2027, 1, 1), march, june, 0, 0, 0, u"PPK-1"},
        {"four-yearly resumption brings the last rates back",
         {registration, {may, 5, 0, 4.0}, {june, 7}, {QDate(2028, 4, 1), 3}}, {}, QDate(2028, 4, 1), {}, 2.0, 4.0, 0.5,
         u"PPK-1"},
        {"resumption after a resignation",
         {registration, {june, 1}, {september, 2}}, {}, september, {}, 2.0, 1.5, 0.5, u"PPK-1"},
        {"a transfer payment changes nothing",
         {registration, {may, 6, 9.0, 9.0, 9.0, u"X"}}, {}, march, {}, 2.0, 1.5, 0.5, u"PPK-1"},
        {"a second registration keeps the leave date",
         {registration, {june, 1}, {september, 0, 3.0, 2.0, 1.0, u"PPK-2"}}, {}, september, june, 0, 0, 0, u"PPK-2"},
        {"a change after a resignation does not show",
         {registration, {june, 1}, {july, 5, 0, 3.0}}, {}, march, june, 0, 0, 0, u"PPK-1"},
        {"a future-dated event counts without a limit",
         {registration, {QDate(2099, 1, 1), 1}}, {}, march, QDate(2099, 1, 1), 0, 0, 0, u"PPK-1"},
        {"a future-dated event is left out by a limit",
         {registration, {QDate(2099, 1, 1), 1}}, QDate(2025, 1, 1), march, {}, 2.0, 1.5, 0.5, u"PPK-1"},
        // Events of one day in the order they were stored.
        {"resumption then resignation on one day",
         {registration, {june, 2}, {june, 1}}, {}, june, june, 0, 0, 0, u"PPK-1"},
        {"resignation then resumption on one day",
         {registration, {june, 1}, {june, 2}}, {}, june, {}, 2.0, 1.5, 0.5, u"PPK-1"},
        {"no events", {}, {}, {}, {}, 0, 0, 0, u""},
    };
}

} // namespace

// The PPK state of a party (GetPpkStateAtDate): the fold of its events up
// to a date as a table of event sequences, on SQLite and PostgreSQL.
class PpkStateTest : public QObject
{
    Q_OBJECT

private slots:
    void stateFromTheEvents()
    {
        test::TestDatabase database;
        const QSqlDatabase db = database.db();
        // Each case is a party of its own; another party's events never count.
        int party = 10;
        for (const Case &c : cases()) {
            ++party;
            // The decoy resignation goes to party + 100 (111 for party 11), clear of the case
            // parties while there are fewer than 100 cases. If it leaked in, even the case without
            // events would show a leave date.
            insertRow(db, u"ppk"_s, {{u"PPK_KON_ID"_s, party + 100}, {u"PPK_DATA"_s, march}, {u"PPK_RODZAJ"_s, 1}});
            // Insertion must follow list order, since events of one day differ in nothing else
            // that could order them.
            for (const Event &e : c.events) {
                insertRow(db, u"ppk"_s,
                          {{u"PPK_KON_ID"_s, party},
                           {u"PPK_DATA"_s, e.date},
                           {u"PPK_RODZAJ"_s, e.kind},
                           {u"PPK_SPP"_s, e.spp},
                           {u"PPK_SPD"_s, e.spd},
                           {u"PPK_SZP"_s, 1.5},
                           {u"PPK_SZD"_s, e.szd},
                           {u"PPK_NUMER"_s, QString::fromUtf16(e.number)},
                           {u"PPK_RACH"_s, u"Fundusz"_s}});
            }
            const TPPK state = GetPpkStateAtDate(db, party, c.limit);
            // A failed check returns from the slot, so later cases do not run; the case name in
            // the message tells which one stopped it.
            QVERIFY2(state.DATA_OD == c.joined, c.name);
            QVERIFY2(state.DATA_DO == c.left, c.name);
            QVERIFY2(state.SPP == Money::fromDouble(c.spp), c.name);
            QVERIFY2(state.SPD == Money::fromDouble(c.spd), c.name);
            QVERIFY2(state.SZD == Money::fromDouble(c.szd), c.name);
            QVERIFY2(state.NUMER == QString::fromUtf16(c.number), c.name);
            // The account is expected to survive leaving; it is empty only for a party without
            // events.
            QVERIFY2(state.RACHUNEK == (c.events.isEmpty() ? QString() : u"Fundusz"_s), c.name);
        }
    }
};

TMR_TEST_MAIN(PpkStateTest)
#include "test_ppk_state.moc"
