// bench_employee_catalogue: the employee catalogue's list over 20,000
// employees (the full size; --employees sets another), each with two
// contracts, a basic and an additional position and a yearly working-time
// row, with every computed column visible. One round opens the list as the
// grid does: its record count and its first page in the default order,
// every value read. The baseline is the same page in the same order and
// the same count over hkontrah alone, with the same filters. Median of
// several rounds on one engine (SQLite, or PostgreSQL with --pg and
// TMR_TEST_PG naming the server).

#include "harness.h"
#include "connected_database.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "employees/catalogue/employee_catalogue.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"

#include <QDate>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

namespace {

// The smallest size still fills a page: with 200 employees 20 are hidden and 180 listed, while
// both timed functions read 100 rows and runBaseline stops the run on a shorter page.
constexpr bench::Spec spec{.name = "bench_employee_catalogue",
                           .sizeOption = "--employees",
                           .defaultSize = 20'000,
                           .defaultRounds = 5,
                           .target = 3.0,
                           .minimumSize = 200};
constexpr int pageRows = 100;
// The SQL in buildData repeats this number as a literal 50 in its modulo terms, so the two have to
// change together.
constexpr int positions = 50;

// A prefix for INSERT ... SELECT: n yields i from 1 to :ROWS, which each statement using it has to
// bind.
const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :ROWS) "_s;

// The order of the inserts matters: positions, contracts and yearly rows are all selected from the
// hkontrah rows written first, and the position links also need the dictionary ids.
void buildData(const QSqlDatabase &db, int employees, int year)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    // Scatters the names so that the list's order differs from the insertion order: i = 1 gives
    // 7919, i = 127 gives 1005713 % 1000003 = 5710. The BIGINT cast keeps the product from
    // overflowing 32 bits, which it would from i = 271182 on.
    const QString number = u"CAST((CAST(i AS BIGINT) * 7919) % 1000003 AS VARCHAR(10))"_s;
    // Each tenth employee gets KON_WIDOK 1 and so falls outside the KON_WIDOK = 0 filter; main
    // derives its expected count from this share.
    db::execute(db,
                numbers
                    + u"INSERT INTO hkontrah (KON_TYP, KON_SKROT, KON_NAZWA1, KON_NAZWA2, KON_KONTO, KON_FIRMA, "
                      "KON_WIDOK, KON_STAN, KON_SD, KON_EAN) SELECT 'P', "_s
                    + dialect.concat({u"'Pracownik '"_s, number}) + u", "_s
                    + dialect.concat({u"'Nazwisko '"_s, number}) + u", 'Jan', CAST(i AS VARCHAR(10)), 1, "
                      "CASE WHEN i % 10 = 0 THEN 1 ELSE 0 END, "
                      "CASE i % 4 WHEN 0 THEN 'Spawalnia' WHEN 1 THEN 'Biuro' WHEN 2 THEN 'Magazyn' ELSE 'Hala' END, "_s
                    + dialect.concat({u"'SP'"_s, u"CAST(i % 50 AS VARCHAR(10))"_s}) + u", "_s + number
                    + u" FROM n"_s,
                {{u":ROWS"_s, employees}});
    db::execute(db,
                numbers + u"INSERT INTO slownik (SLO_SLOWNIK, SLO_KOD, SLO_NAZWA) SELECT 49, "_s
                    + dialect.concat({u"'SP'"_s, u"CAST(i AS VARCHAR(10))"_s}) + u", 'Stanowisko' FROM n"_s,
                {{u":ROWS"_s, positions}});
    // The links below compute a position's id as this lowest one plus 0 to 49, which relies on the
    // 50 rows having consecutive ids.
    const int first = db::selectValue(db, u"SELECT MIN(SLO_ID) FROM slownik WHERE SLO_SLOWNIK = 49"_s).toInt();
    // One pass per kind, stored in TRS_ILOSC. The shift gives an employee two different positions:
    // KON_ID 45 gets offset 45 for kind 1 and (45 + 7) % 50 = 2 for kind 2.
    for (const auto &[kind, shift] : {std::pair{1, 0}, std::pair{2, 7}})
        db::execute(db,
                    u"INSERT INTO strans (TRS_TYP, TRS_PID, TRS_RID, TRS_ILOSC, TRS_WARTOSC) "
                    "SELECT 21, KON_ID, :FIRST + (KON_ID + :SHIFT) % 50, :KIND, KON_ID % 4 FROM hkontrah "
                    "WHERE KON_TYP = 'P'"_s,
                    {{u":FIRST"_s, first}, {u":SHIFT"_s, shift}, {u":KIND"_s, kind}});
    // Two contracts per employee make the catalogue choose between them; runCatalogue expects the
    // unit of the later one, Spawacz.
    for (const auto &[from, unit] : {std::pair{QDate(2020, 1, 1), u"Pomocnik"_s},
                                     std::pair{QDate(2023, 3, 1), u"Spawacz"_s}})
        db::execute(db,
                    u"INSERT INTO zumowy (UMO_KON_ID, UMO_TYP, UMO_DATA_OD, UMO_STAN) "
                    "SELECT KON_ID, 'P', :OD, :STAN FROM hkontrah WHERE KON_TYP = 'P'"_s,
                    {{u":OD"_s, from}, {u":STAN"_s, unit}});
    // The 26 is checked again in runCatalogue, which finds it only if the catalogue is asked for
    // this same year.
    db::execute(db,
                u"INSERT INTO ztmr (TMR_IDN, TMR_ROK, TMR_MC, TMR_1C6) "
                "SELECT KON_ID, :ROK, 0, 26 FROM hkontrah WHERE KON_TYP = 'P'"_s,
                {{u":ROK"_s, year}});
    // Refreshes the planner's statistics after the bulk inserts, so that both sides are planned
    // for the filled tables.
    db::executeDirect(db, u"ANALYZE"_s);
}

// The company and visibility choices have to select the same employees as the conditions written
// out in runBaseline, or the two counts differ.
CatalogueQueryInput catalogueInput(int year)
{
    CatalogueQueryInput input;
    input.company = CompanyChoice::Own;
    input.companyId = 1;
    input.visibility = VisibilityChoice::Visible;
    input.year = year;
    for (const char16_t *field : {BasicPositionField, BasicPositionLevelField, AdditionalPositionField,
                                  ContractUnitField, VacationField, AttachmentField})
        input.visibleFields.insert(QString::fromUtf16(field));
    return input;
}

// The list as the grid opens it: count, then the first page, every value.
double runCatalogue(const QSqlDatabase &db, int year, int expected)
{
    // Building the SQL and setting up a new model are part of the measured time.
    QElapsedTimer timer;
    timer.start();
    const CatalogueQuery query = BuildCatalogueQuery(db, catalogueInput(year));
    GridQueryModel model;
    model.setKeyField(QString::fromUtf16(CatalogueKeyField));
    model.setQuery(db, query.select, query.bindings);
    // KON_ID settles equal names, and runBaseline sorts by the same two fields, so both read the
    // same page.
    model.setOrderBy(u"[KON_SKROT], [KON_ID]"_s);
    model.open();
    const int columns = model.columnCount();
    for (int row = 0; row < pageRows; ++row)
        for (int column = 0; column < columns; ++column)
            model.value(row, column);
    // Taken before the checks, so that their lookups are not timed.
    const double elapsed = timer.nsecsElapsed() / 1e6;
    // The count alone would not show that the computed columns were filled, so the first row's
    // contract unit, yearly figure and position are checked against what buildData wrote.
    if (model.totalRowCount() != expected || model.value(0, u"UMO_STAN"_s).toString() != u"Spawacz"_s
        || model.value(0, u"TMR_1C6"_s).toInt() != 26 || model.value(0, u"ST_DON"_s).isNull())
        qFatal("the catalogue listed %d employees", model.totalRowCount());
    return elapsed;
}

// The same page and count over hkontrah alone.
double runBaseline(const QSqlDatabase &db, int expected)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    const QString conditions = u" WHERE (KON_TYP = 'P') AND (KON_FIRMA = :FIRMA) AND (KON_WIDOK = 0)"_s;
    const db::Bindings bindings{{u":FIRMA"_s, 1}};
    QElapsedTimer timer;
    timer.start();
    db::Query total(db, u"SELECT COUNT(*) FROM hkontrah"_s + conditions);
    total.bind(bindings).exec();
    // The -1 can't equal an expected count, so a missing result ends in the qFatal below.
    const int count = total.next() ? total.value(0).toInt() : -1;
    db::Query page(db, u"SELECT hkontrah.* FROM hkontrah"_s + conditions + u" ORDER BY KON_SKROT, KON_ID"_s
                           + dialect.limitClause(pageRows));
    page.bind(bindings).exec();
    int rows = 0;
    while (page.next()) {
        const int columns = page.record().count();
        // Values are fetched one by one because the catalogue side does the same; stepping over
        // the rows alone would make the baseline look cheaper.
        for (int column = 0; column < columns; ++column)
            page.value(column);
        ++rows;
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (count != expected || rows != pageRows)
        qFatal("the baseline read %d of %d rows", rows, count);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        wSYSTEM.clear();
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"BENCH"_s);
        test::ConnectedDatabase database;
        const QSqlDatabase db = dataModule().POLACZENIE();
        const int employees = harness.size();
        // Read once and passed to both the data and the query, so a run that crosses New Year
        // still finds its yearly rows.
        const int year = QDate::currentDate().year();
        harness.build("employees", "employees, contracts, positions, yearly rows",
                      [&] { buildData(db, employees, year); });
        // Matches the hidden tenth in buildData, also for sizes not divisible by ten: 205
        // employees have 20 hidden and 185 listed.
        const int listed = employees - employees / 10;

        // One untimed round of each warms the caches.
        runBaseline(db, listed);
        runCatalogue(db, year, listed);
        // Neither side passes a reset step: the baseline only reads, and runCatalogue starts each
        // round with a new model.
        const bench::Measurement measurement =
            harness.measure({[&](int) { return runBaseline(db, listed); }},
                            {[&](int) { return runCatalogue(db, year, listed); }});
        return harness.report(measurement, "baseline: hkontrah alone, count and first page      ",
                              "catalogue: every column, count and first page       ");
    });
}
