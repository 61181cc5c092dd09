// bench_grid: the data grid over a list of a million rows. It measures the
// time from creating the grid to its first painted page, with the record
// count and the totals of the whole result, and the peak memory; the
// baseline is the same query with the same ORDER BY and LIMIT 100 and the
// same COUNT/SUM, run alone. Median of several rounds on one engine
// (SQLite, or PostgreSQL with --pg and TMR_TEST_PG naming the server).

#include "harness.h"
#include "test_database.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/sql_dialect.h"
#include "foundation/ui/grid/data_grid.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

constexpr bench::Spec spec{.name = "bench_grid",
                           .sizeOption = "--rows",
                           .defaultSize = 1'000'000,
                           .defaultRounds = 5,
                           .target = 3.0,
                           .minimumSize = 100,
                           .widgets = true,
                           .figureWidth = 8};

const QString select = u"SELECT BR_ID AS [ID], NULL AS DS_OZN, BR_NAZWA, BR_KWOTA, BR_GODZINY, BR_DATA, BR_FLAGA"
                       " FROM bench_rows WHERE BR_FLAGA >= :FLAGA"_s;
const db::Bindings bindings{{u":FLAGA"_s, 0}};

void buildTable(const QSqlDatabase &db, int rows)
{
    db::TableDef table(u"bench_rows"_s);
    table.identity(u"BR_ID"_s)
        .varchar(u"BR_NAZWA"_s, 60)
        .money(u"BR_KWOTA"_s)
        .doublePrecision(u"BR_GODZINY"_s)
        .date(u"BR_DATA"_s)
        .flag(u"BR_FLAGA"_s)
        .index({u"BR_NAZWA"_s, u"BR_ID"_s});
    const db::Engine engine = db::engineOf(db);
    const db::SqlDialect &dialect = db::dialect(engine);
    const QStringList ddl = db::createTableStatements(table, engine);
    // The table first, the index after the rows are in.
    db::executeDirect(db, ddl.first());

    const QString name = dialect.concat({u"'Kontrahent '"_s, u"CAST((CAST(i AS BIGINT) * 7919) % 1000003 AS VARCHAR(10))"_s});
    const QString date = engine == db::Engine::Postgres ? u"DATE '2020-01-01' + (i % 1500)"_s
                                                        : u"date('2020-01-01', '+' || (i % 1500) || ' days')"_s;
    // One statement writes every row: a recursive counter feeds INSERT ... SELECT.
    db::execute(db,
                u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :ROWS) "
                "INSERT INTO bench_rows (BR_NAZWA, BR_KWOTA, BR_GODZINY, BR_DATA, BR_FLAGA) "
                "SELECT "_s + name + u", (i % 10000) / 4.0, (i % 17) * 0.5, "_s + date + u", i % 2 FROM n"_s,
                {{u":ROWS"_s, rows}});
    for (qsizetype i = 1; i < ddl.size(); ++i)
        db::executeDirect(db, ddl.at(i));
    db::executeDirect(db, u"ANALYZE"_s);
}

QList<GridColumnSpec> specs()
{
    GridColumnSpec id;
    id.field = u"ID"_s;
    id.width = 60;
    GridColumnSpec name;
    name.field = u"BR_NAZWA"_s;
    name.caption = u"Nazwa"_s;
    name.width = 200;
    GridColumnSpec amount;
    amount.field = u"BR_KWOTA"_s;
    amount.caption = u"Kwota"_s;
    amount.total = TotalKind::Sum;
    amount.money = true;
    amount.width = 100;
    GridColumnSpec hours;
    hours.field = u"BR_GODZINY"_s;
    hours.caption = u"Godziny"_s;
    hours.total = TotalKind::Average;
    hours.totalFormat = u"0.00"_s;
    GridColumnSpec flag;
    flag.field = u"BR_FLAGA"_s;
    flag.checkBox = true;
    return {id, name, amount, hours, flag};
}

// The bare queries of the grid's first page: 100 rows in the list's order,
// the record count and the sums.
double runBaseline(const QSqlDatabase &db)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    QElapsedTimer timer;
    timer.start();
    {
        db::Query page(db, dialect.translateBrackets(select + u" ORDER BY BR_NAZWA, BR_ID"_s) + dialect.limitClause(100));
        page.bind(bindings).exec();
        int rows = 0;
        while (page.next()) {
            for (int c = 0; c < 7; ++c)
                page.value(c);
            ++rows;
        }
        if (rows != 100)
            qFatal("baseline read %d rows", rows);
    }
    db::Query totals(db, u"SELECT COUNT(*), SUM(BR_KWOTA), COUNT(BR_KWOTA), SUM(BR_GODZINY), COUNT(BR_GODZINY)"
                         " FROM bench_rows WHERE BR_FLAGA >= :FLAGA"_s);
    totals.bind(bindings).exec();
    if (!totals.next())
        qFatal("baseline totals missing");
    return timer.nsecsElapsed() / 1e6;
}

// A grid made, opened and painted with its totals and record count.
double runGrid(const QSqlDatabase &db, int expectedRows)
{
    QElapsedTimer timer;
    timer.start();
    DataGrid grid;
    grid.resize(900, 600);
    grid.setColumnSpecs(specs());
    grid.setQuery(db, select, bindings);
    grid.show();
    grid.open(u"[BR_NAZWA]"_s);
    QCoreApplication::processEvents();
    const QPixmap painted = grid.grab();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (painted.isNull() || grid.model()->totalRowCount() != expectedRows
        || grid.footerTotalText(grid.columnOf(u"BR_NAZWA"_s)) != u"rekordów"_s)
        qFatal("the grid did not show the list");
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        test::TestDatabase database(u"bench"_s);
        const QSqlDatabase db = database.db();
        const int rows = harness.size();
        harness.build("rows", "table", [&] { buildTable(db, rows); });

        // One untimed round of each warms the caches.
        runBaseline(db);
        runGrid(db, rows);

        const bench::Measurement measurement =
            harness.measure({[&](int) { return runBaseline(db); }}, {[&](int) { return runGrid(db, rows); }});
        return harness.report(measurement, "baseline: page of 100 rows + COUNT/SUM alone   ",
                              "grid:     first painted page, totals and count ");
    });
}
