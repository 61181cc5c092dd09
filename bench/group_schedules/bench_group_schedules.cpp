// bench_group_schedules: the group schedules window opening a unit of 1,000
// listed employees (the full size; --employees sets another), of whom every
// second lacks the month's row. One round runs USTAW_QS as a showing does:
// the missing rows created in one transaction, the calendar row, the grid
// opened with its record count and its first page, every value read. The
// baseline runs the same existence query, the same inserts (the rows as the
// window writes them) in one transaction and the grid's count and first
// page as plain prepared statements. Median of several rounds on one engine
// (SQLite, or PostgreSQL with --pg and TMR_TEST_PG naming the server).

#include "harness.h"
#include "month_rows.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"
#include "modulelib/group_schedule_actions.h"
#include "modulelib/group_schedules.h"
#include "modulelib/ui/group_schedules_window.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSet>
#include <QSpinBox>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

constexpr bench::Spec spec{.name = "bench_group_schedules",
                           .sizeOption = "--employees",
                           .defaultSize = 1'000,
                           .defaultRounds = 7,
                           .target = 2.0,
                           .minimumSize = 200,
                           .sizeMultiple = 2,
                           .widgets = true};
constexpr int pageRows = 100;
constexpr int year = 2024;
constexpr int month = 3;

// Every second listed employee loses the month's row.
void dropHalfTheRows(const QSqlDatabase &db, const QList<int> &employees)
{
    db::Transaction transaction(db);
    for (qsizetype i = 1; i < employees.size(); i += 2)
        db::execute(db, u"DELETE FROM ztmr WHERE TMR_IDN = :ID AND TMR_ROK = :ROK AND TMR_MC = :MC"_s,
                    {{u":ID"_s, employees.at(i)}, {u":ROK"_s, year}, {u":MC"_s, month}});
    transaction.commit();
}

int monthRows(const QSqlDatabase &db)
{
    return db::selectValue(db, u"SELECT COUNT(*) FROM ztmr WHERE TMR_ROK = :ROK AND TMR_MC = :MC"_s,
                           {{u":ROK"_s, year}, {u":MC"_s, month}})
        .toInt();
}

double runWindow(modulelib::TTMRF7 &window, int expected)
{
    QElapsedTimer timer;
    timer.start();
    window.USTAW_QS();
    const GridQueryModel *model = window.DS->model();
    const int columns = model->columnCount();
    for (int row = 0; row < pageRows; ++row)
        for (int column = 0; column < columns; ++column)
            model->value(row, column);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (model->totalRowCount() != expected)
        qFatal("the window listed %d rows", model->totalRowCount());
    return elapsed;
}

double runBaseline(const QSqlDatabase &db, const QList<int> &employees, const bench::RowSnapshot &snapshot)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    QStringList placeholders;
    for (qsizetype c = 0; c < snapshot.columns.size(); ++c)
        placeholders << u":V%1"_s.arg(c);
    QElapsedTimer timer;
    timer.start();
    const modulelib::IdClause clause = modulelib::EmployeeIdClause(employees);
    QSet<int> existing;
    {
        db::Query q(db, u"SELECT TMR_IDN FROM ztmr WHERE TMR_ROK = :ROK AND TMR_MC = :MC"_s + clause.sql);
        q.bind(clause.bindings).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
        while (q.next())
            existing.insert(q.value(0).toInt());
    }
    {
        db::Transaction transaction(db);
        db::Query insert(db, u"INSERT INTO ztmr ("_s + snapshot.columns.join(u", "_s) + u") VALUES ("_s
                                 + placeholders.join(u", "_s) + u")"_s);
        for (const int id : employees) {
            if (existing.contains(id))
                continue;
            const QVariantList &values = snapshot.rows[id];
            for (qsizetype c = 0; c < values.size(); ++c)
                insert.bind(placeholders[c], values[c]);
            insert.exec();
        }
        transaction.commit();
    }
    const modulelib::GroupScheduleQuery list = modulelib::GroupScheduleListQuery(employees, year, month);
    db::Query total(db, u"SELECT COUNT(*) FROM ("_s + list.select + u") r"_s);
    total.bind(list.bindings).exec();
    const int count = total.next() ? total.value(0).toInt() : -1;
    db::Query page(db, u"SELECT * FROM ("_s + list.select + u") r ORDER BY LISTPOS, KON_NAZWA1, KON_NAZWA2, TMR_ID"_s
                           + dialect.limitClause(pageRows));
    page.bind(list.bindings).exec();
    int rows = 0;
    while (page.next()) {
        const int columns = page.record().count();
        for (int column = 0; column < columns; ++column)
            page.value(column);
        ++rows;
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (count != employees.size() || rows != std::min<int>(pageRows, int(employees.size())))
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
        bench::MonthRowsDatabase database;
        const QSqlDatabase &db = database.db();
        QList<int> employees;
        harness.build("employees", "employees and their month rows", [&] {
            employees = bench::generateCompany(db, harness.size());
            modulelib::EnsureMonthRows(db, employees, year, month);
        });
        const bench::RowSnapshot snapshot = bench::snapshotMonthRows(db, year, month);
        ChosenIdList() = employees;

        modulelib::TTMRF7 window;
        window.EROK->setValue(year);
        window.EMC->setCurrentIndex(month - 1);
        window.show();
        const auto prepare = [&] { dropHalfTheRows(db, employees); };
        const int expected = int(employees.size());
        // One untimed round of each warms the caches.
        prepare();
        runBaseline(db, employees, snapshot);
        prepare();
        runWindow(window, expected);
        const bench::Measurement measurement = harness.measure(
            {[&](int) { return runBaseline(db, employees, snapshot); }, prepare},
            {[&](int) {
                 const double elapsed = runWindow(window, expected);
                 if (monthRows(db) != expected)
                     qFatal("the window left %d month rows", monthRows(db));
                 return elapsed;
             },
             prepare});
        return harness.report(measurement, "baseline: existence query, inserts, count and first page ",
                              "window: USTAW_QS, first page read                         ");
    });
}
