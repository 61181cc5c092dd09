// bench_month_totals: 10,000 employee months each read into the row model,
// given a new day value, recalculated by RecalcMonthTotals (settlement mode
// 0) and saved, one transaction per month as the batch procedures commit.
// The baseline runs the same reads (the same SELECT, every column read) and
// a plain prepared UPDATE of the columns the save writes (the day value and
// the two totals it changes), in the same transactions; the raw baseline
// does the same through the engine's own C library. Every side commits as
// a batch does (db::BatchCommits). Median of several rounds on one engine
// (SQLite, or PostgreSQL with --pg and TMR_TEST_PG naming the server).

#include "harness.h"
#include "month_rows.h"
#include "raw_engine.h"

#include "db/batch_commits.h"
#include "db/query.h"
#include "db/transaction.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

constexpr bench::Spec spec{.name = "bench_month_totals",
                           .sizeOption = "--rows",
                           .defaultSize = 10'000,
                           .defaultRounds = 5,
                           .target = 2.0,
                           .minimumSize = 12};
constexpr int year = 2024;

struct Key
{
    int employee;
    int month;
};

// One employee month of 21 working days: planned 7-15 and worked, a few
// overtime and night hours, a vacation day; copied into every row.
void buildRows(const QSqlDatabase &db, int rows)
{
    TimeRow model = TimeRow::create(0, 2000, 1);
    for (int d = 1; d <= 31; ++d) {
        if (d % 7 == 6 || d % 7 == 0 || d > 30)
            continue;
        TimeDay &day = model.day(d);
        day.HG = u"7-15"_s;
        day.H = 8;
        day.CG = d % 5 == 0 ? u"7-17"_s : u"7-15"_s;
        day.C1 = d % 5 == 0 ? 10 : 8;
        day.C2 = d % 5 == 0 ? 2 : 0;
        day.C4 = d % 9 == 0 ? 1.5 : 0;
    }
    model.day(3).CG = u"UW"_s;
    model.day(3).C1 = 0;
    model.day(3).U = 8;
    model.TMR_ZMIANA = u"U"_s;
    TimeRowRepository(db).save(model);

    QStringList columns = TimeRow::columnNames();
    columns.removeFirst(); // TMR_ID
    columns = columns.mid(3); // the key columns are computed
    QStringList copied;
    for (const QString &c : columns)
        copied << u"t."_s + c;
    db::execute(db,
                u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < :LAST) "
                "INSERT INTO ztmr (TMR_IDN, TMR_ROK, TMR_MC, "_s
                    + columns.join(u", "_s) + u") SELECT (n.i / 12) + 1, :ROK, (n.i % 12) + 1, "_s
                    + copied.join(u", "_s) + u" FROM n CROSS JOIN ztmr t WHERE t.TMR_ID = :MODEL"_s,
                {{u":LAST"_s, rows - 1}, {u":ROK"_s, year}, {u":MODEL"_s, model.TMR_ID}});
    db::executeDirect(db, u"ANALYZE"_s);
}

QList<Key> keys(int rows)
{
    QList<Key> list;
    for (int i = 0; i < rows; ++i)
        list.append({i / 12 + 1, i % 12 + 1});
    return list;
}

enum Side { Raw, Baseline, Ours };

// The new worked hours of day 1 in a round, on each side (every run changes them).
double dayValue(int round, const Key &key, Side side)
{
    const int step = 3 * round + side;
    return 6 + (step % 8) * 0.25 + (key.month % 3) * 0.125;
}

// The columns a round changes: the day value and the two totals that follow it.
const QStringList changedColumns{u"TMR_WG"_s, u"TMR_C1"_s, u"TMR_1C1"_s};

double runOurs(const QSqlDatabase &db, const QList<Key> &list, int round)
{
    QElapsedTimer timer;
    timer.start();
    TimeRowRepository repository(db);
    db::BatchCommits batch(db);
    for (const Key &key : list) {
        db::Transaction transaction(db);
        std::optional<TimeRow> row = repository.find(key.employee, year, key.month);
        if (!row)
            qFatal("row %d/%d missing", key.employee, key.month);
        row->day(1).C1 = dayValue(round, key, Ours);
        RecalcMonthTotals(db, *row);
        // Both sides write the same columns.
        if (round > 0 && &key == &list.first() && row->changedColumns() != changedColumns)
            qFatal("the round changes %s", qPrintable(row->changedColumns().join(u' ')));
        repository.save(*row);
        transaction.commit();
    }
    batch.finish();
    return timer.nsecsElapsed() / 1e6;
}

// The same reads, and a plain prepared UPDATE of the columns our save
// writes (the totals as read: the baseline computes nothing).
double runBaseline(const QSqlDatabase &db, const QList<Key> &list, int round)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = TimeRow::columnNames();
    db::Query select(db, u"SELECT "_s + names.join(u", "_s)
                             + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    db::Query update(db, u"UPDATE ztmr SET TMR_WG = :WG, TMR_C1 = :C1, TMR_1C1 = :D1 WHERE TMR_ID = :ID"_s);
    const int worked = int(names.indexOf(u"TMR_C1"_s));
    const int present = int(names.indexOf(u"TMR_WG"_s));

    QVariantList values(names.size());
    db::BatchCommits batch(db);
    for (const Key &key : list) {
        db::Transaction transaction(db);
        select.bind(u":ID"_s, key.employee).bind(u":ROK"_s, year).bind(u":MC"_s, key.month).exec();
        if (!select.next())
            qFatal("row %d/%d missing", key.employee, key.month);
        for (int c = 0; c < names.size(); ++c)
            values[c] = select.value(c);
        select.finish();
        update.bind(u":WG"_s, values[present])
            .bind(u":C1"_s, values[worked])
            .bind(u":D1"_s, dayValue(round, key, Baseline))
            .bind(u":ID"_s, values[0])
            .exec();
        transaction.commit();
    }
    batch.finish();
    return timer.nsecsElapsed() / 1e6;
}

// The baseline's reads and UPDATE on the engine's own C library.
double runRaw(bench::RawConnection &raw, const QList<Key> &list, int round)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = TimeRow::columnNames();
    bench::RawStatement select(raw, u"SELECT "_s + names.join(u", "_s)
                                        + u" FROM ztmr WHERE (TMR_IDN = $1) AND (TMR_ROK = $2) AND (TMR_MC = $3)"_s);
    bench::RawStatement update(raw, u"UPDATE ztmr SET TMR_WG = $1, TMR_C1 = $2, TMR_1C1 = $3 WHERE TMR_ID = $4"_s);
    const int worked = int(names.indexOf(u"TMR_C1"_s));
    const int present = int(names.indexOf(u"TMR_WG"_s));

    std::vector<bench::RawValue> values(std::size_t(names.size()));
    bench::RawValue day;
    day.kind = bench::RawValue::Kind::Real;
    raw.beginBatch();
    for (const Key &key : list) {
        raw.begin();
        select.bind(1, key.employee).bind(2, year).bind(3, key.month).exec();
        if (!select.next())
            qFatal("row %d/%d missing", key.employee, key.month);
        for (int c = 0; c < int(values.size()); ++c)
            values[std::size_t(c)] = select.value(c);
        select.finish();
        day.real = dayValue(round, key, Raw);
        update.bind(1, values[std::size_t(present)])
            .bind(2, values[std::size_t(worked)])
            .bind(3, day)
            .bind(4, values[0])
            .exec();
        raw.commit();
    }
    raw.endBatch();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        const bench::MonthRowsDatabase database;
        const QSqlDatabase &db = database.db();
        const int rows = harness.size();
        QList<Key> list;
        harness.build("employee months", "rows", [&] {
            buildRows(db, rows);
            list = keys(rows);
        });

        bench::RawConnection raw(db);

        // One untimed round of each warms the caches (ours also brings the
        // stored totals up to date).
        runRaw(raw, list, 0);
        runBaseline(db, list, 0);
        runOurs(db, list, 0);

        const bench::Measurement measurement =
            harness.measure({[&](int round) { return runRaw(raw, list, round); }},
                            {[&](int round) { return runBaseline(db, list, round); }},
                            {[&](int round) { return runOurs(db, list, round); }});
        const TimeRow check = *TimeRowRepository(db).find(1, year, 1);
        if (check.day(1).C1 != dayValue(harness.rounds(), {1, 1}, Ours) || check.TMR_C1 <= 0)
            qFatal("the months were not saved");

        return harness.report(measurement, "raw:      engine's C library, same reads + UPDATE     ",
                              "baseline: same reads + prepared UPDATE, same columns  ",
                              "ours:     row model + RecalcMonthTotals + save      ");
    });
}
