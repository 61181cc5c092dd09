// bench_reader_import: a company of 5,000 employees with full-month
// contracts and one month of reader events (two presence events on every
// working day, some nights) imported into new month rows by
// ImportReaderEvents. The baseline makes the same reads (the events, the
// employees' night windows, each employee's month row) and writes the same
// new rows (every column, the values our import wrote) with one plain
// prepared INSERT per employee, in the same per-employee transactions; the
// raw baseline does the same through the engine's own C library. Every
// side commits as a batch does (db::BatchCommits). A last case imports one
// employee's month of 5,000 and of 20,000 events and prints the ratio of
// the two times, which a linear import keeps at or below 5. Median of several rounds on one engine (SQLite, or PostgreSQL with --pg
// and TMR_TEST_PG naming the server).

#include "harness.h"
#include "month_rows.h"
#include "raw_engine.h"

#include "db/batch_commits.h"
#include "db/query.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/rows/time_row_repository.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

constexpr bench::Spec spec{.name = "bench_reader_import",
                           .sizeOption = "--employees",
                           .defaultSize = 5'000,
                           .defaultRounds = 3,
                           .target = 2.0};
const QDate monthStart(2024, 1, 1);
const QDate monthEnd(2024, 1, 31);

void buildEvents(const QSqlDatabase &db, const QList<int> &employees)
{
    const QList<QVariantList> rows = bench::readerEventRows(employees, monthStart, monthEnd);
    bench::insertReaderEvents(db, rows);
    std::printf("  %lld reader events\n", static_cast<long long>(rows.size()));
}

void deleteMonthRows(const QSqlDatabase &db)
{
    db::execute(db, u"DELETE FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s,
                {{u":ROK"_s, monthStart.year()}, {u":MC"_s, monthStart.month()}});
}

double runOurs(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    ImportReaderEvents(db, monthStart, monthEnd);
    return timer.nsecsElapsed() / 1e6;
}

// One event as both sides read it.
struct Event
{
    int id, employee, presence, kind, code;
    QDateTime from, to;
};

double runBaseline(const QSqlDatabase &db, const bench::RowSnapshot &snapshot)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<Event> events;
    {
        db::Query query(db, u"SELECT ZCZ_ID, ZCZ_KON_ID, ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD"
                            " FROM zczytnik WHERE (ZCZ_CZASOD >= :DATAOD) AND (ZCZ_CZASOD < :DATADO) AND (ZCZ_TYP = 1)"
                            " ORDER BY ZCZ_KON_ID, ZCZ_CZASOD, ZCZ_ID"_s);
        query.bind(u":DATAOD"_s, monthStart).bind(u":DATADO"_s, monthEnd.addDays(1)).exec();
        while (query.next())
            events.push_back({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                              query.value(3).toInt(), query.value(6).toInt(), query.dateTimeValue(u"ZCZ_CZASOD"_s),
                              query.dateTimeValue(u"ZCZ_CZASDO"_s)});
    }
    QHash<int, std::pair<double, double>> windows;
    {
        db::Query query(db, u"SELECT KON_ID, KON_CRM3, KON_CRM4 FROM hkontrah WHERE KON_TYP = :TYP"_s);
        query.bind(u":TYP"_s, u"P"_s).exec();
        while (query.next())
            windows.insert(query.value(0).toInt(), {query.value(1).toDouble(), query.value(2).toDouble()});
    }
    const QStringList names = TimeRow::columnNames();
    db::Query select(db, u"SELECT "_s + names.join(u", "_s)
                             + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    bench::SnapshotInsert insert(db, snapshot);

    db::BatchCommits batch(db);
    std::size_t i = 0;
    while (i < events.size()) {
        const int employee = events[i].employee;
        while (i < events.size() && events[i].employee == employee)
            ++i;
        insert.write(select, employee, monthStart.year(), monthStart.month());
    }
    batch.finish();
    return timer.nsecsElapsed() / 1e6;
}

// The baseline's reads and writes on the engine's own C library.
double runRaw(bench::RawConnection &raw, const bench::RawSnapshot &snapshot)
{
    QElapsedTimer timer;
    timer.start();
    using Row = std::vector<bench::RawValue>;
    std::vector<Row> events;
    {
        bench::RawStatement query(raw, u"SELECT ZCZ_ID, ZCZ_KON_ID, ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD"
                                       " FROM zczytnik WHERE (ZCZ_CZASOD >= $1) AND (ZCZ_CZASOD < $2) AND (ZCZ_TYP = 1)"
                                       " ORDER BY ZCZ_KON_ID, ZCZ_CZASOD, ZCZ_ID"_s);
        query.bind(1, bench::RawValue::fromVariant(monthStart))
            .bind(2, bench::RawValue::fromVariant(monthEnd.addDays(1)))
            .exec();
        while (query.next()) {
            Row row;
            for (int c = 0; c < 7; ++c)
                row.push_back(query.value(c));
            events.push_back(std::move(row));
        }
    }
    std::vector<Row> windows;
    {
        bench::RawStatement query(raw, u"SELECT KON_ID, KON_CRM3, KON_CRM4 FROM hkontrah WHERE KON_TYP = $1"_s);
        query.bind(1, bench::RawValue::fromVariant(u"P"_s)).exec();
        while (query.next())
            windows.push_back({query.value(0), query.value(1), query.value(2)});
    }
    const QStringList names = TimeRow::columnNames();
    bench::RawStatement select(raw, u"SELECT "_s + names.join(u", "_s)
                                        + u" FROM ztmr WHERE (TMR_IDN = $1) AND (TMR_ROK = $2) AND (TMR_MC = $3)"_s);
    bench::RawSnapshotInsert insert(raw, snapshot);

    raw.beginBatch();
    std::size_t i = 0;
    while (i < events.size()) {
        const long long employee = events[i][1].toInteger();
        while (i < events.size() && events[i][1].toInteger() == employee)
            ++i;
        insert.write(select, int(employee), monthStart.year(), monthStart.month());
    }
    raw.endBatch();
    return timer.nsecsElapsed() / 1e6;
}

// One employee's month of `count` short events, spread evenly over the
// days (a minute each, two minutes apart), imported alone; the best of a
// few rounds in ms (the best of five, against a loaded machine).
double oneEmployeeImport(const QSqlDatabase &db, int employee, int count)
{
    db::execute(db, u"DELETE FROM zczytnik"_s);
    QList<QVariantList> rows;
    const int days = monthStart.daysInMonth();
    for (int k = 0; k < count; ++k) {
        const QDateTime entry(monthStart.addDays(k % days), QTime(0, 0).addSecs(120 * (k / days)));
        rows.append({employee, 0, 1, entry, entry.addSecs(60), 0});
    }
    bench::insertReaderEvents(db, rows);
    double best = 0;
    for (int round = 0; round < 5; ++round) {
        deleteMonthRows(db);
        const double time = runOurs(db);
        best = round == 0 ? time : std::min(best, time);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        const bench::MonthRowsDatabase database;
        const QSqlDatabase &db = database.db();
        QList<int> ids;
        harness.buildWithProgress("employees", [&] {
            ids = bench::generateCompany(db, harness.size());
            buildEvents(db, ids);
            // A company in service holds its earlier months: the statistics
            // are those of a table in use, not of an empty one, on which
            // PostgreSQL plans every look-up of a row as a scan of the table.
            QList<QVariantList> december;
            for (const int id : std::as_const(ids))
                december.append({id, 2023, 12});
            bench::bulkInsert(db, u"ztmr"_s, {u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s}, december);
            db::executeDirect(db, u"ANALYZE"_s);
        });

        // An untimed round of ours gives the rows the baseline writes again.
        runOurs(db);
        const bench::RowSnapshot snapshot = bench::snapshotMonthRows(db, monthStart.year(), monthStart.month());
        if (snapshot.rows.size() != ids.size())
            qFatal("the import wrote %lld rows", static_cast<long long>(snapshot.rows.size()));
        deleteMonthRows(db);
        runBaseline(db, snapshot);
        bench::RawConnection raw(db);
        const bench::RawSnapshot rawSnapshot = bench::RawSnapshot::from(snapshot);
        deleteMonthRows(db);
        runRaw(raw, rawSnapshot);

        const auto prepare = [&] { deleteMonthRows(db); };
        // Every side writes the month rows anew.
        const bench::Measurement measurement =
            harness.measure({[&](int) { return runRaw(raw, rawSnapshot); }, prepare},
                            {[&](int) { return runBaseline(db, snapshot); }, prepare},
                            {[&](int) { return runOurs(db); }, prepare});
        const TimeRow check = *TimeRowRepository(db).find(ids.first(), 2024, 1);
        if (check.day(2).C1 <= 0 || check.TMR_C1 <= 0)
            qFatal("the months were not imported");

        const int status =
            harness.report(measurement, "raw:      engine's C library, same reads + INSERT        ",
                           "baseline: same reads + prepared INSERT of the same rows  ",
                           "ours:     ImportReaderEvents                          ");

        // One employee's many events: four times the events may take at
        // most five times as long.
        constexpr double linearTarget = 5.0;
        const double small = oneEmployeeImport(db, ids.first(), 5'000);
        const double large = oneEmployeeImport(db, ids.first(), 20'000);
        const double ratio = large / std::max(small, 0.001);
        std::printf("bench_reader_import one employee: 5000 events %.1f ms, 20000 events %.1f ms, ratio %.2f "
                    "(target <= %.0f)\n",
                    small, large, ratio, linearTarget);
        return ratio > linearTarget ? 1 : status;
    });
}
