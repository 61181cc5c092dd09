/*
 * Turns a filter into the SELECT text, its bindings and a default order, without running anything;
 * the connection only selects the SQL dialect. The text grows in clause order: columns and source,
 * WHERE, period, GROUP BY.
 */
#include "timerecords/work_cards/task_hours_report.h"

#include "db/sql_dialect.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

TaskReportQuery BuildTaskReportQuery(const QSqlDatabase &db, const TaskReportFilter &filter)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    TaskReportQuery query;
    if (filter.byCategory) {
        // Each category row takes its smallest UPR_ID as key. With no employee name to show, this
        // view needs no join.
        query.select = u"SELECT MIN(UPR_ID) AS ID, NULL AS DS_OZN, NULL AS UPR_OD, NULL AS UPR_DO,"
                       " NULL AS KON_SKROT, UPR_NAZ10, NULL AS UPR_NAZ9, SUM(UPR_GODZ) AS UPR_GODZ\n"
                       "  FROM zprze\n"_s;
    } else {
        query.select = u"SELECT UPR_ID AS ID, NULL AS DS_OZN, UPR_OD, UPR_DO, KON_SKROT, UPR_NAZ10, UPR_NAZ9,"
                       " UPR_GODZ\n"
                       "  FROM zprze INNER JOIN hkontrah ON UPR_KON_ID = KON_ID\n"_s;
    }
    // Both branches open a WHERE, on which the period conditions, starting with AND, rely.
    if (filter.employeeId > 0) {
        query.select += u" WHERE UPR_TYP IN (2, 3) AND UPR_KON_ID = :KON_ID"_s;
        query.bindings.append({u":KON_ID"_s, filter.employeeId});
    } else {
        query.select += u" WHERE UPR_TYP = 2"_s;
    }

    std::optional<db::DateRange> range;
    if (filter.year && filter.month)
        range = db::monthRange(*filter.year, *filter.month);
    else if (filter.year)
        range = db::yearRange(*filter.year);
    if (range) {
        query.select += u"\n AND "_s + dialect.inRange(u"UPR_OD"_s, u":OD"_s, u":DO"_s);
        // February 2024 binds midnight of 1 February and of 1 March, so a task started on 29
        // February at 23:30 is still included.
        query.bindings.append({u":OD"_s, QDateTime(range->from, QTime(0, 0))});
        query.bindings.append({u":DO"_s, QDateTime(range->to, QTime(0, 0))});
    } else if (filter.month) {
        // A month of every year is no single range.
        query.select += u"\n AND ("_s + dialect.monthOf(u"UPR_OD"_s) + u" = :MC)"_s;
        query.bindings.append({u":MC"_s, *filter.month});
    }
    if (filter.byCategory)
        query.select += u"\n GROUP BY UPR_NAZ10"_s;
    query.defaultOrder = u"KON_SKROT"_s;
    return query;
}

} // namespace tmr::timerecords
