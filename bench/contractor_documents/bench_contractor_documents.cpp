// bench_contractor_documents: the documents of one contractor (TKONTRAHF6)
// over 1,000,000 document headers (the full size; --rows sets another) in
// 40 registers for 20,000 contractors (one per 50 headers), three lines
// each. One round shows the window (created once, as the program keeps
// it) for one contractor with every kind box ticked, painted with its
// first page, totals and row count, then turns to the analytic view,
// painted again. The baseline is the same SQL run alone: the first page
// (LIMIT 100) in the same order and the same COUNT/SUM, for both views.
// Median of several rounds on one engine (SQLite, or PostgreSQL with --pg
// and TMR_TEST_PG naming the server).

#include "harness.h"
#include "connected_database.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "registers/documents/contractor_documents.h"
#include "registers/ui/documents/contractor_documents_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

constexpr bench::Spec spec{.name = "bench_contractor_documents",
                           .sizeOption = "--rows",
                           .defaultSize = 1'000'000,
                           .defaultRounds = 5,
                           .target = 6.0,
                           .minimumSize = 2000,
                           .sizeMultiple = 50,
                           .widgets = true,
                           .figureWidth = 8};
constexpr int pageRows = 100;
constexpr int registerCount = 40;
constexpr int headersPerContractor = 50;

const QString numbers = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :ROWS) "_s;

void buildData(const QSqlDatabase &db, int headers, int year)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    const int contractors = headers / headersPerContractor;
    // The registers: the kinds of the boxes in turn.
    QStringList kinds;
    for (const DocumentKindBox &box : DocumentKindBoxes())
        kinds += box.codes;
    for (int r = 0; r < registerCount; ++r)
        db::execute(db, u"INSERT INTO hrejestry (REJ_OZN, REJ_NAZWA) VALUES (:OZN, :NAZWA)"_s,
                    {{u":OZN"_s, kinds.at(r % kinds.size())},
                     {u":NAZWA"_s, QString(u"Rejestr "_s + QString::number(r))}});
    const int firstRegister = db::selectValue(db, u"SELECT MIN(REJ_REJESTR) FROM hrejestry"_s).toInt();

    db::execute(db,
                numbers + u"INSERT INTO hkontrah (KON_TYP, KON_KONTO, KON_SKROT, KON_NAZWA1, KON_NAZWA2) SELECT 'K', "_s
                    + dialect.concat({u"'K'"_s, u"CAST(i AS VARCHAR(10))"_s}) + u", "_s
                    + dialect.concat({u"'Kontrahent '"_s, u"CAST(i AS VARCHAR(10))"_s}) + u", "_s
                    + dialect.concat({u"'Kontrahent '"_s, u"CAST(i AS VARCHAR(10))"_s})
                    + u", 'Sp. z o.o.' FROM n"_s,
                {{u":ROWS"_s, contractors}});
    const int firstContractor = db::selectValue(db, u"SELECT MIN(KON_ID) FROM hkontrah"_s).toInt();

    // Header i: contractor i % contractors, register i % 40, one of five
    // years, a month, a value and (for two thirds) a payment.
    db::execute(db,
                numbers
                    + u"INSERT INTO hglowka (GLO_OZN, GLO_REJESTR, GLO_ODB_ID, GLO_ODB_SKROT, GLO_SYMBOL, "
                      "GLO_TYT1, GLO_ROK, GLO_MC, GLO_PLN_WARTOSC, GLO_ZAPLATA, GLO_NETTO, GLO_TECZKA) "
                      "SELECT r.REJ_OZN, r.REJ_REJESTR, :FIRSTKON + i % :KONTRAH, "_s
                    + dialect.concat({u"'K'"_s, u"CAST(i % :KONTRAH2 + 1 AS VARCHAR(10))"_s}) + u", "_s
                    + dialect.concat({u"'FV/'"_s, u"CAST(i AS VARCHAR(10))"_s}) + u", 'Pismo', "
                      "CAST(:ROK - i % 5 AS VARCHAR(4)), "
                      "CASE WHEN i % 12 < 9 THEN '0' ELSE '' END || CAST(i % 12 + 1 AS VARCHAR(2)), "
                      "(i % 1000) + 0.5, CASE WHEN i % 3 = 0 THEN NULL ELSE (i % 100) END, (i % 1000) / 1.23, "
                      "'Sprawa' "
                      "FROM n INNER JOIN hrejestry r ON r.REJ_REJESTR = :FIRSTREJ + i % 40"_s,
                {{u":ROWS"_s, headers}, {u":FIRSTKON"_s, firstContractor}, {u":KONTRAH"_s, contractors},
                 {u":KONTRAH2"_s, contractors}, {u":ROK"_s, year}, {u":FIRSTREJ"_s, firstRegister}});
    db::execute(db,
                u"INSERT INTO hpozycje (POZ_GLO_ID, POZ_STER, POZ_MAG, POZ_OZN, POZ_INDEKS, POZ_NAZWA, POZ_JM, "
                "POZ_ILOSC) SELECT GLO_ID, 'M', 'MG', 'T', 'IND', 'Towar', 'szt', k.K FROM hglowka "
                "CROSS JOIN (SELECT 1 AS K UNION ALL SELECT 2 UNION ALL SELECT 3) k"_s);
    db::executeDirect(db, u"ANALYZE"_s);
}

struct Listing
{
    ContractorDocumentsQuery query;
    int rows = 0;
};

// The list's SQL for the contractor with every box ticked in this year.
Listing listing(const QSqlDatabase &db, int contractor, const QString &account, bool analytic, int year)
{
    ContractorDocumentsFilter filter;
    filter.contractorId = contractor;
    filter.account = account;
    filter.analytic = analytic;
    filter.year = year;
    for (const DocumentRegister &r :
         SelectDocumentRegisters(db, TickedDocumentKinds(QList<bool>(DocumentKindBoxes().size(), true), 0)))
        filter.registers.append(r.id);
    Listing l;
    l.query = BuildContractorDocumentsQuery(db, filter);
    return l;
}

// The first page in the list's order and the same COUNT/SUM, read whole.
int readAlone(const QSqlDatabase &db, const ContractorDocumentsQuery &query)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    db::Query page(db, u"SELECT * FROM ("_s + query.select + u") d ORDER BY d.GLO_SYMBOL, d."_s + query.keyField
                           + dialect.limitClause(pageRows));
    page.bind(query.bindings).exec();
    while (page.next()) {
        for (int c = 0; c < 19; ++c)
            page.value(c);
    }
    db::Query totals(db, u"SELECT COUNT(*), SUM(d.GLO_PLN_WARTOSC), COUNT(d.GLO_PLN_WARTOSC), SUM(d.POZOSTALO), "
                         "COUNT(d.POZOSTALO), SUM(d.GLO_NETTO), COUNT(d.GLO_NETTO), SUM(d.POZ_ILOSC), "
                         "COUNT(d.POZ_ILOSC) FROM ("_s
                             + query.select + u") d"_s);
    totals.bind(query.bindings).exec();
    return totals.next() ? totals.value(0).toInt() : -1;
}

double runBaseline(const QSqlDatabase &db, const Listing &header, const Listing &analytic)
{
    QElapsedTimer timer;
    timer.start();
    const int headerRows = readAlone(db, header.query);
    const int lineRows = readAlone(db, analytic.query);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (headerRows != header.rows || lineRows != analytic.rows)
        qFatal("the baseline read %d and %d rows", headerRows, lineRows);
    return elapsed;
}

// The kept window shown for the contractor and painted (the offscreen
// platform paints the window when the events are processed), then the
// analytic view painted.
double runWindow(TKONTRAHF6 &window, int contractor, const Listing &header, const Listing &analytic)
{
    QElapsedTimer timer;
    timer.start();
    window.ID = contractor;
    window.show();
    QCoreApplication::processEvents();
    const int headerRows = window.DS->model()->totalRowCount();
    const QString headerTotal = window.DS->footerTotalText(window.DS->columnOf(u"GLO_PLN_WARTOSC"_s));
    window.CBAnalitycznie->setChecked(true);
    QCoreApplication::processEvents();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    const int lineRows = window.DS->model()->totalRowCount();
    if (!window.isVisible() || headerRows != header.rows || lineRows != analytic.rows || headerTotal.isEmpty()
        || window.LIlosc->text() != u"Ilość : "_s + QString::number(lineRows))
        qFatal("the window listed %d and %d rows", headerRows, lineRows);
    return elapsed;
}

// Back to the header view, closed, without the layouts it stored.
void resetWindow(const QSqlDatabase &db, TKONTRAHF6 &window)
{
    window.hide();
    {
        const QSignalBlocker quiet(window.CBAnalitycznie);
        window.CBAnalitycznie->setChecked(false);
    }
    db::execute(db, u"DELETE FROM sgrid WHERE DBS_FORM = 'TKONTRAHF6'"_s);
}

} // namespace

int main(int argc, char **argv)
{
    return bench::run(spec, argc, argv, [](const bench::Harness &harness) {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"BENCH"_s);
        test::ConnectedDatabase database;
        const QSqlDatabase db = dataModule().POLACZENIE();
        const int headers = harness.size();
        const int year = workstationToday().year();
        harness.build("headers", "registers, contractors, headers and lines",
                      [&] { buildData(db, headers, year); });

        // A contractor from the middle of the table.
        const int contractors = headers / headersPerContractor;
        const int contractor =
            db::selectValue(db, u"SELECT MIN(KON_ID) FROM hkontrah"_s).toInt() + contractors / 2;
        const QString account = db::selectValue(db, u"SELECT KON_KONTO FROM hkontrah WHERE KON_ID = :ID"_s,
                                                {{u":ID"_s, contractor}})
                                    .toString();
        Listing header = listing(db, contractor, account, false, year);
        Listing analytic = listing(db, contractor, account, true, year);
        header.rows = readAlone(db, header.query);
        analytic.rows = readAlone(db, analytic.query);
        if (header.rows <= 0 || analytic.rows != 3 * header.rows)
            qFatal("the contractor has %d headers and %d lines", header.rows, analytic.rows);

        TKONTRAHF6 window;
        window.resize(1000, 600);
        // One untimed round of each warms the caches.
        runBaseline(db, header, analytic);
        runWindow(window, contractor, header, analytic);
        resetWindow(db, window);

        const bench::Measurement measurement = harness.measure(
            {[&](int) { return runBaseline(db, header, analytic); }},
            {[&](int) { return runWindow(window, contractor, header, analytic); },
             [&] { resetWindow(db, window); }});
        return harness.report(measurement, "baseline: the same SQL alone (both views)           ",
                              "window:   header view, analytic view, each painted   ");
    });
}
