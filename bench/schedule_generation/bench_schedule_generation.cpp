// bench_schedule_generation: a company of 5,000 employees with full-month
// contracts, half on a weekly rotation of three shifts continuing from the
// previous month, half on a Monday-to-Friday scheme, has the schedules of a
// month generated into new month rows by GenerateSchedules. The baseline
// makes the same reads (the calendar row, the employees, their contracts,
// the previous month's rows, the scheme dictionary, each employee's month
// row) and writes the same new rows (every column, the values our batch
// wrote) with one plain prepared INSERT per employee, in the same
// per-employee transactions; the raw baseline does the same through the
// engine's own C library. Every side commits as a batch does
// (db::BatchCommits). Median of several rounds on one engine (SQLite, or
// PostgreSQL with --pg and TMR_TEST_PG naming the server).

#include "harness.h"
#include "month_rows.h"
#include "raw_engine.h"

#include "db/batch_commits.h"
#include "db/query.h"
#include "db/sql_dialect.h"
#include "employees/card/contract_validity.h"
#include "foundation/records/records.h"
#include "foundation/data/system_parameters.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/rows/time_row_repository.h"

#include <QElapsedTimer>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::timerecords;

namespace {

// Sets three ways of filling one month of ztmr rows against each other: the real batch, a replay
// through db::Query and a replay through the raw engine connection. The real batch runs once first
// and its rows are kept as a snapshot; the two replays repeat its reads but take what they insert
// from that snapshot, so they compute no schedule. The sides share one database, and the month's
// rows have to be deleted before each run, because the replays only insert. The calendar row lives
// in the same table under the id wSYSTEM.get(9) and has to survive those deletions.
constexpr bench::Spec spec{.name = "bench_schedule_generation",
                           .sizeOption = "--employees",
                           .defaultSize = 5'000,
                           .defaultRounds = 3,
                           .target = 2.0};
constexpr int year = 2024;
// Has to stay between 2 and 12, because the previous month is read as month - 1 of the same year.
// The test data writes month 2 and its days 26 to 29 literally, so another month or a year that is
// not a leap year needs changes there too.
constexpr int month = 3;
// Goes to GenerateSchedules and is matched against KON_STAN in the replays' employee SELECT. Both
// have to pick the same employees, since the replays write rows of the snapshot the batch left.
const QString unit = u"Produkcja"_s;

void buildSchemesAndPreviousMonth(const QSqlDatabase &db, const QList<int> &employees)
{
    const QStringList slo{u"SLO_SLOWNIK"_s, u"SLO_KOD"_s, u"SLO_NAZWA"_s, u"SLO_PAR1"_s, u"SLO_PAR2"_s};
    // Kind 90 is the one the replays read back. ROT carries no hours of its own: its SLO_PAR1
    // names the three member schemes, separated by slashes, so those codes have to exist here as
    // well.
    QList<QVariantList> schemes{{90, u"U"_s, u"U"_s, u"7-15"_s, u"r"_s},
                                {90, u"R1"_s, u"R1"_s, u"6-14"_s, u"12345"_s},
                                {90, u"R2"_s, u"R2"_s, u"14-22"_s, u"12345"_s},
                                {90, u"R3"_s, u"R3"_s, u"22-6"_s, u"12345"_s},
                                {90, u"ROT"_s, u"ROT"_s, u"R1/R2/R3"_s, QString()}};
    // A dictionary of some size, as sites keep it.
    for (int i = 0; i < 40; ++i)
        schemes.append({90, u"Z%1"_s.arg(i), u"Z%1"_s.arg(i), u"%1-%2"_s.arg(6 + i % 4).arg(14 + i % 4), u"12345"_s});
    // The Z entries, with hours from 6-14 to 9-17, are given to no employee below; they only make
    // the dictionary read longer.
    bench::bulkInsert(db, u"slownik"_s, slo, schemes);

    // February 2024 ends on Thursday the 29th; rotations end in one of
    // three members' weeks.
    const QStringList texts{u"6-14"_s, u"14-22"_s, u"22-6"_s};
    QList<QVariantList> rows;
    for (qsizetype i = 0; i < employees.size(); ++i) {
        // Index 0 is a rotating employee, and the final check in main relies on that when it
        // expects ROT for ids.first().
        const bool rotation = i % 2 == 0;
        // i / 2 counts the rotating employees, so they take the three shifts in turn: index 0 gets
        // 6-14, index 2 gets 14-22, index 4 gets 22-6 and index 6 starts again at 6-14.
        const QString planned = rotation ? texts[(i / 2) % 3] : u"7-15"_s;
        // Only Monday the 26th to Thursday the 29th are filled. March 1 is the Friday of that same
        // week, so these days show which shift a rotation was in when the month changed. The order
        // of values has to match the column list of the insert below.
        rows.append({employees[i], year, 2, rotation ? u"ROT"_s : u"U"_s, planned, planned, planned, planned});
    }
    bench::bulkInsert(db, u"ztmr"_s,
                      {u"TMR_IDN"_s, u"TMR_ROK"_s, u"TMR_MC"_s, u"TMR_ZMIANA"_s, u"TMR_26HG"_s, u"TMR_27HG"_s,
                       u"TMR_28HG"_s, u"TMR_29HG"_s},
                      rows);
}

void deleteMonthRows(const QSqlDatabase &db, const QList<int> &employees)
{
    Q_UNUSED(employees);
    // The calendar row of the month is spared by the TMR_IDN condition; without it both replays
    // would stop with "no calendar". The previous month's rows stay too, as they are input for
    // every run.
    db::execute(db, u"DELETE FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC) AND (TMR_IDN <> :F)"_s,
                {{u":ROK"_s, year}, {u":MC"_s, month}, {u":F"_s, wSYSTEM.get(9).toInt()}});
}

double runOurs(const QSqlDatabase &db)
{
    QElapsedTimer timer;
    timer.start();
    if (!GenerateSchedules(db, year, month, unit))
        qFatal("nothing generated");
    return timer.nsecsElapsed() / 1e6;
}

// Of everything read here only the employee list steers the writes. The contracts, previous rows
// and dictionary are fetched for the cost of reading them, and the inserted values come from the
// snapshot.
double runBaseline(const QSqlDatabase &db, const bench::RowSnapshot &snapshot)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = TimeRow::columnNames();
    // Prepared once and used twice: here for the calendar row, then by insert.write for each
    // employee's month row.
    db::Query select(db, u"SELECT "_s + names.join(u", "_s)
                             + u" FROM ztmr WHERE (TMR_IDN = :ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    select.bind(u":ID"_s, wSYSTEM.get(9).toInt()).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    if (!select.next())
        qFatal("no calendar");
    select.finish();

    const db::DateRange range = db::monthRange(year, month);
    QList<int> employees;
    {
        // A contract counts when it overlaps the month: no end or an end on or after the first
        // day, and a start no later than the last. range.to is the day after the month, hence the
        // step back by one. The join gives a row per contract, so the data has to hold one
        // matching contract per employee, or that employee would be written twice.
        db::Query query(db, u"SELECT hkontrah.KON_ID FROM zumowy INNER JOIN hkontrah ON zumowy.UMO_KON_ID = hkontrah.KON_ID"
                            " WHERE (zumowy.UMO_TYP = :TYP) AND ((zumowy.UMO_DATA_DO IS NULL) OR (zumowy.UMO_DATA_DO >= :DOD))"
                            " AND (zumowy.UMO_DATA_OD <= :DDO) AND (hkontrah.KON_STAN = :STAN) ORDER BY 1"_s);
        query.bind(u":TYP"_s, u"P"_s).bind(u":DOD"_s, range.from).bind(u":DDO"_s, range.to.addDays(-1));
        query.bind(u":STAN"_s, unit).exec();
        while (query.next())
            employees << query.value(0).toInt();
    }
    QHash<int, QList<std::pair<QDate, QDate>>> contracts;
    {
        // The builder returns the SQL together with its bindings; the two belong together and are
        // passed on unchanged.
        const employees::ContractQuery cq = employees::BuildContractQuery(
            db, employees::ContractForm::ValidOverPeriod, employees::ContractArgs::month(0, year, month),
            u"UMO_KON_ID, UMO_DATA_OD, UMO_DATA_DO"_s);
        db::Query query(db, cq.sql);
        query.bind(cq.bindings).exec();
        while (query.next())
            contracts[query.value(0).toInt()].append(
                {query.dateValue(u"UMO_DATA_OD"_s), query.dateValue(u"UMO_DATA_DO"_s)});
    }
    QHash<int, QStringList> previous;
    {
        QString columns = u"TMR_IDN, TMR_ZMIANA"_s;
        for (int d = 1; d <= DaysPerRow; ++d)
            columns += u", "_s + DayColumn(d, DayField::HG);
        db::Query query(db, u"SELECT "_s + columns + u" FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
        query.bind(u":ROK"_s, year).bind(u":MC"_s, month - 1).exec();
        while (query.next()) {
            QStringList values;
            // Column 0 is the employee and becomes the key. Column 1 is TMR_ZMIANA and day d sits
            // in column d + 1, so the last day is column DaysPerRow + 1.
            for (int c = 1; c <= DaysPerRow + 1; ++c)
                values << query.value(c).toString();
            previous.insert(query.value(0).toInt(), values);
        }
    }
    {
        db::Query query(db, u"SELECT SLO_KOD, SLO_PAR1, SLO_PAR2 FROM slownik WHERE SLO_SLOWNIK = :KIND ORDER BY SLO_ID"_s);
        query.bind(u":KIND"_s, 90).exec();
        QStringList codes;
        while (query.next())
            codes << query.value(0).toString();
    }

    bench::SnapshotInsert insert(db, snapshot);
    db::BatchCommits batch(db);
    for (const int employee : std::as_const(employees))
        insert.write(select, employee, year, month);
    // Comes before the clock is read, so that the work of closing the batch counts in the result.
    batch.finish();
    return timer.nsecsElapsed() / 1e6;
}

// A statement of named parameters (":NAME") with $1..$N in their place, in
// the order of the bindings, and the values to bind.
std::pair<QString, std::vector<bench::RawValue>> positional(QString sql, db::Bindings bindings)
{
    std::vector<bench::RawValue> values;
    for (qsizetype i = 0; i < bindings.size(); ++i)
        values.push_back(bench::RawValue::fromVariant(bindings[i].second));
    // Positions are sorted instead of the bindings themselves, so each name keeps the number of
    // its value however the replacements are ordered.
    QList<qsizetype> order(bindings.size());
    std::iota(order.begin(), order.end(), 0);
    // Longer names first, so no name is replaced inside another.
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return bindings[a].first.size() > bindings[b].first.size(); });
    // With :D first and :DO second in the bindings, :DO becomes $2 and then :D becomes $1; the
    // other way round :DO would turn into $1O. A name used several times in the statement gets the
    // same number at each place.
    for (const qsizetype i : std::as_const(order))
        sql.replace(bindings[i].first, u"$"_s + QString::number(i + 1));
    return {sql, values};
}

// The baseline's reads and writes on the engine's own C library.
double runRaw(bench::RawConnection &raw, const QSqlDatabase &db, const bench::RawSnapshot &snapshot)
{
    QElapsedTimer timer;
    timer.start();
    using Row = std::vector<bench::RawValue>;
    const QStringList names = TimeRow::columnNames();
    bench::RawStatement select(raw, u"SELECT "_s + names.join(u", "_s)
                                        + u" FROM ztmr WHERE (TMR_IDN = $1) AND (TMR_ROK = $2) AND (TMR_MC = $3)"_s);
    select.bind(1, wSYSTEM.get(9).toInt()).bind(2, year).bind(3, month).exec();
    if (!select.next())
        qFatal("no calendar");
    Row calendar;
    for (int c = 0; c < select.columnCount(); ++c)
        calendar.push_back(select.value(c));
    select.finish();

    const db::DateRange range = db::monthRange(year, month);
    // Converts any QVariant, the dates below as well as strings.
    const auto text = [](const QVariant &value) { return bench::RawValue::fromVariant(value); };
    QList<int> employees;
    {
        bench::RawStatement query(raw, u"SELECT hkontrah.KON_ID FROM zumowy INNER JOIN hkontrah ON zumowy.UMO_KON_ID = hkontrah.KON_ID"
                                       " WHERE (zumowy.UMO_TYP = $1) AND ((zumowy.UMO_DATA_DO IS NULL) OR (zumowy.UMO_DATA_DO >= $2))"
                                       " AND (zumowy.UMO_DATA_OD <= $3) AND (hkontrah.KON_STAN = $4) ORDER BY 1"_s);
        query.bind(1, text(u"P"_s)).bind(2, text(range.from)).bind(3, text(range.to.addDays(-1))).bind(4, text(unit));
        query.exec();
        while (query.next())
            employees << int(query.value(0).toInteger());
    }
    std::vector<Row> contracts;
    {
        const employees::ContractQuery cq = employees::BuildContractQuery(
            db, employees::ContractForm::ValidOverPeriod, employees::ContractArgs::month(0, year, month),
            u"UMO_KON_ID, UMO_DATA_OD, UMO_DATA_DO"_s);
        // The builder writes named parameters while RawStatement binds by number, so the statement
        // is rewritten first.
        const auto [sql, values] = positional(cq.sql, cq.bindings);
        bench::RawStatement query(raw, sql);
        // values counts from 0 and the parameters from 1.
        for (std::size_t i = 0; i < values.size(); ++i)
            query.bind(int(i) + 1, values[i]);
        query.exec();
        while (query.next())
            contracts.push_back({query.value(0), query.value(1), query.value(2)});
    }
    std::vector<Row> previous;
    {
        QString columns = u"TMR_IDN, TMR_ZMIANA"_s;
        for (int d = 1; d <= DaysPerRow; ++d)
            columns += u", "_s + DayColumn(d, DayField::HG);
        bench::RawStatement query(raw, u"SELECT "_s + columns + u" FROM ztmr WHERE (TMR_ROK = $1) AND (TMR_MC = $2)"_s);
        query.bind(1, year).bind(2, month - 1).exec();
        while (query.next()) {
            Row values;
            // Starts at 0, unlike the loop in runBaseline, because the employee is kept inside the
            // row here and not as a hash key.
            for (int c = 0; c <= DaysPerRow + 1; ++c)
                values.push_back(query.value(c));
            previous.push_back(std::move(values));
        }
    }
    {
        bench::RawStatement query(raw, u"SELECT SLO_KOD, SLO_PAR1, SLO_PAR2 FROM slownik WHERE SLO_SLOWNIK = $1 ORDER BY SLO_ID"_s);
        query.bind(1, 90).exec();
        std::vector<Row> codes;
        while (query.next())
            codes.push_back({query.value(0), query.value(1), query.value(2)});
    }

    bench::RawSnapshotInsert insert(raw, snapshot);
    raw.beginBatch();
    for (const int employee : std::as_const(employees))
        insert.write(select, employee, year, month);
    raw.endBatch();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        // Declared before the raw connection, so it is destroyed after it.
        const bench::MonthRowsDatabase database;
        const QSqlDatabase &db = database.db();
        SystemParameter(74, u"1"_s);
        QList<int> ids;
        harness.buildWithProgress("employees", [&] {
            ids = bench::generateCompany(db, harness.size());
            // Creates the calendar row that both replays look up first and that deleteMonthRows
            // spares.
            CreateCalendarYear(db, wSYSTEM.get(9).toInt(), year, false,
                               {QDateTime(QDate(year - 1, 12, 1), QTime(8, 0)), u"BENCH"_s});
            buildSchemesAndPreviousMonth(db, ids);
            // Runs after the inserts, so that the planner's statistics describe the filled tables.
            db::executeDirect(db, u"ANALYZE"_s);
        });

        // An untimed round of ours gives the rows the baseline writes again.
        deleteMonthRows(db, ids);
        runOurs(db);
        const bench::RowSnapshot snapshot = bench::snapshotMonthRows(db, year, month);
        // With the default size this expects 5,001 rows. A smaller number would mean the batch
        // passed over employees, and the replays would then have no full set of rows to write.
        if (snapshot.rows.size() != ids.size() + 1) // and the calendar row
            qFatal("the batch wrote %lld rows", static_cast<long long>(snapshot.rows.size()));
        // The snapshot has to be taken before this deletion, as it is the replays' only source of
        // values.
        deleteMonthRows(db, ids);
        runBaseline(db, snapshot);
        bench::RawConnection raw(db);
        const bench::RawSnapshot rawSnapshot = bench::RawSnapshot::from(snapshot);
        deleteMonthRows(db, ids);
        runRaw(raw, db, rawSnapshot);

        // Keeps the sides comparable: rows left by the run before would give GenerateSchedules
        // existing rows to work on and the replays' INSERTs rows that are already there.
        const auto prepare = [&] { deleteMonthRows(db, ids); };
        // Every side writes the month rows anew.
        const bench::Measurement measurement =
            harness.measure({[&](int) { return runRaw(raw, db, rawSnapshot); }, prepare},
                            {[&](int) { return runBaseline(db, snapshot); }, prepare},
                            {[&](int) { return runOurs(db); }, prepare});
        // Holds whichever side ran last, since the replays write the batch's own values.
        const TimeRow check = *TimeRowRepository(db).find(ids.first(), year, month);
        if (check.TMR_HG <= 0 || check.TMR_ZMIANA != u"ROT"_s)
            qFatal("the schedules were not generated");

        return harness.report(measurement, "raw:      engine's C library, same reads + INSERT        ",
                              "baseline: same reads + prepared INSERT of the same rows  ",
                              "ours:     GenerateSchedules                           ");
    });
}
