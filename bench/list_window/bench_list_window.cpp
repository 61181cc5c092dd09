// bench_list_window: the generic list window over a list of a million rows.
// One round opens the window (its first open runs the list's query twice, at
// show and again in the stored order, which reads nothing more while that
// order is the one read), filters a text column by Polish letters
// in another letter case ("łódź" finds "ŁÓDŹ") and sorts by a title click,
// each step with its first page shown, the record count and the totals.
// The baseline is the same SQL run alone: for the open and the filter the
// first page in the list's order and the COUNT/SUM, for the sort the first
// page in the new order. A line before the ratio gives the window's own
// reads run alone, which parts its time into SQL and the rest. Median of
// several rounds on one engine (SQLite, or PostgreSQL with --pg and
// TMR_TEST_PG naming the server).

#include "harness.h"
#include "statement_replay.h"
#include "connected_database.h"

#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/sql_dialect.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/list_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

constexpr bench::Spec spec{.name = "bench_list_window",
                           .sizeOption = "--rows",
                           .defaultSize = 1'000'000,
                           .defaultRounds = 5,
                           .target = 3.0,
                           .minimumSize = 1000,
                           .sizeMultiple = 8,
                           .widgets = true,
                           .figureWidth = 8};
constexpr int pageRows = 100;

const QString listSelect = u"SELECT NULL AS DS_OZN, BL_ID AS [ID], BL_NAZWA, BL_MIASTO, BL_KWOTA, BL_DATA\n"
                           "  FROM bench_lista\n"
                           " WHERE BL_ID > :MINID"_s;
const QString filterText = u"łódź"_s;

void buildTable(const QSqlDatabase &db, int rows)
{
    db::TableDef table(u"bench_lista"_s);
    table.identity(u"BL_ID"_s)
        .varchar(u"BL_NAZWA"_s, 60)
        .varchar(u"BL_MIASTO"_s, 40)
        .money(u"BL_KWOTA"_s)
        .date(u"BL_DATA"_s)
        .index({u"BL_NAZWA"_s, u"BL_ID"_s})
        .index({u"BL_KWOTA"_s, u"BL_ID"_s});
    const db::Engine engine = db::engineOf(db);
    const db::SqlDialect &dialect = db::dialect(engine);
    const QStringList ddl = db::createTableStatements(table, engine);
    db::executeDirect(db, ddl.first());

    const QString name = dialect.concat({u"'Kontrahent '"_s, u"CAST((CAST(i AS BIGINT) * 7919) % 1000003 AS VARCHAR(10))"_s});
    const QString town = u"CASE i % 8 WHEN 0 THEN 'ŁÓDŹ' WHEN 1 THEN 'Łódź Bałuty' WHEN 2 THEN 'łódzkie' "
                         "WHEN 3 THEN 'Kraków' WHEN 4 THEN 'Gdańsk' WHEN 5 THEN 'Poznań' WHEN 6 THEN 'Toruń' "
                         "ELSE 'Warszawa' END"_s;
    const QString date = engine == db::Engine::Postgres ? u"DATE '2020-01-01' + (i % 1500)"_s
                                                        : u"date('2020-01-01', '+' || (i % 1500) || ' days')"_s;
    db::execute(db,
                u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :ROWS) "
                "INSERT INTO bench_lista (BL_NAZWA, BL_MIASTO, BL_KWOTA, BL_DATA) "
                "SELECT "_s + name + u", "_s + town + u", (i % 10000) / 4.0, "_s + date + u" FROM n"_s,
                {{u":ROWS"_s, rows}});
    for (qsizetype i = 1; i < ddl.size(); ++i)
        db::executeDirect(db, ddl.at(i));
    db::executeDirect(db, u"ANALYZE"_s);
}

QList<TKolumna> columns()
{
    const auto column = [](const QString &field, const QString &caption, int width) {
        TKolumna k;
        k.Pole = field;
        k.Nazwa = caption;
        k.Width = width;
        return k;
    };
    TKolumna mark = column(u"DS_OZN"_s, QString(), 25);
    mark.Visible = false;
    TKolumna amount = column(u"BL_KWOTA"_s, u"Kwota"_s, 100);
    amount.Suma_Wydruk = true;
    amount.Format_Waluty = true;
    return {mark, column(u"ID"_s, u"Id"_s, 60), column(u"BL_NAZWA"_s, u"Nazwa"_s, 200),
            column(u"BL_MIASTO"_s, u"Miasto"_s, 150), amount, column(u"BL_DATA"_s, u"Data"_s, 90)};
}

// The first page of a query in an order, read whole.
void readPage(const QSqlDatabase &db, const QString &sql, const db::Bindings &bindings)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    db::Query page(db, dialect.translateBrackets(sql) + dialect.limitClause(pageRows));
    page.bind(bindings).exec();
    int rows = 0;
    while (page.next()) {
        for (int c = 0; c < 6; ++c)
            page.value(c);
        ++rows;
    }
    if (rows != pageRows)
        qFatal("baseline read %d rows", rows);
}

void readTotals(const QSqlDatabase &db, const QString &conditions, const db::Bindings &bindings)
{
    db::Query totals(db, db::dialectOf(db).translateBrackets(
                             u"SELECT COUNT(*), SUM(BL_KWOTA), COUNT(BL_KWOTA) FROM bench_lista WHERE BL_ID > :MINID"_s
                             + conditions));
    totals.bind(bindings).exec();
    if (!totals.next())
        qFatal("baseline totals missing");
}

// The same SQL alone: open, filter, sort.
double runBaseline(const QSqlDatabase &db)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    const db::Bindings all{{u":MINID"_s, 0}};
    const QString condition = u" AND "_s + dialect.likeIgnoreCase(u"[BL_MIASTO]"_s, u":ZAKRES3"_s);
    db::Bindings filtered = all;
    filtered.append({u":ZAKRES3"_s, QString(filterText + u'%')});

    QElapsedTimer timer;
    timer.start();
    readPage(db, listSelect + u" ORDER BY BL_NAZWA, BL_ID"_s, all);
    readTotals(db, QString(), all);
    readPage(db, listSelect + condition + u" ORDER BY BL_NAZWA, BL_ID"_s, filtered);
    readTotals(db, condition, filtered);
    readPage(db, listSelect + condition + u" ORDER BY BL_KWOTA, BL_ID"_s, filtered);
    return timer.nsecsElapsed() / 1e6;
}

// The window made, shown, filtered and sorted, each step painted.
double runWindow(int rows)
{
    QElapsedTimer timer;
    timer.start();
    TSYSF window;
    window.setObjectName(u"BENCHF1"_s);
    window.TYTUL = u"Kontrahenci"_s;
    window.KOLUMNY = columns();
    window.Filtrowanie = true;
    window.UstawQS = [](TSYSF &list) {
        list.OpenQS(listSelect, {{u":MINID"_s, 0}}, u"BL_NAZWA"_s);
    };
    window.resize(1000, 600);
    window.show();
    QCoreApplication::processEvents();
    if (window.QS->totalRowCount() != rows)
        qFatal("the window did not open the list");

    window.FiltrKolumna = u"BL_MIASTO"_s;
    window.FiltrEdit->setText(filterText);
    window.FiltrEditAccepted();
    QCoreApplication::processEvents();
    if (window.QS->totalRowCount() != rows / 4)
        qFatal("the filter found %d rows", window.QS->totalRowCount());

    window.DS->titleClicked(window.DS->columnOf(u"BL_KWOTA"_s));
    QCoreApplication::processEvents();
    const QPixmap painted = window.grab();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (painted.isNull() || window.DS->orderFields() != u"BL_KWOTA"_s
        || window.DS->footerTotalText(window.DS->columnOf(u"BL_NAZWA"_s)) != u"rekordów"_s)
        qFatal("the window did not show the sorted list");
    window.reject();
    return elapsed;
}

void forgetLayouts(const QSqlDatabase &db)
{
    db::execute(db, u"DELETE FROM sgrid WHERE DBS_FORM = 'BENCHF1'"_s);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        wSYSTEM.clear();
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"BENCH"_s);
        test::ConnectedDatabase database;
        const QSqlDatabase db = dataModule().POLACZENIE();
        const int rows = harness.size();
        harness.build("rows", "table", [&] { buildTable(db, rows); });

        // One untimed round of each warms the caches.
        runBaseline(db);
        runWindow(rows);
        forgetLayouts(db);

        // Each window starts without the layout the last one stored.
        const bench::Measurement measurement =
            harness.measure({[&](int) { return runBaseline(db); }},
                            {[&](int) { return runWindow(rows); }, [&] { forgetLayouts(db); }});

        // What of the window's time is its own SQL: the statements of one
        // round run again alone.
        qsizetype written = 0;
        forgetLayouts(db);
        const QList<db::LoggedStatement> own = bench::recordReads([&] { runWindow(rows); }, &written);
        forgetLayouts(db);
        bench::Figures ownSql;
        for (int round = 0; round < harness.rounds(); ++round)
            ownSql.times.append(bench::replayStatements(db, own));
        std::printf("window's own reads alone (%lld statements, %lld writes left out) median %8.1f ms\n",
                    static_cast<long long>(own.size()), static_cast<long long>(written), ownSql.median());
        return harness.report(measurement, "baseline: the same SQL alone (open, filter, sort)   ",
                              "window:   open, filter, sort, each painted          ");
    });
}
