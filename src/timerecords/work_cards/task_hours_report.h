#pragma once

// The task-hours report "Raport realizacji zadań": the hours employees spent
// on tasks, rows of zprze of type 2 (a task with hours, its category in
// UPR_NAZ10 and a comment in UPR_NAZ9) and, for one employee, type 3 (its
// task categories). Listed row by row or summed per category.

#include "db/query.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr::timerecords {

// The period and the view the list is read for.
struct TaskReportFilter
{
    int employeeId = 0; // 0 or less: all employees (type 2 only)
    std::optional<int> year;
    std::optional<int> month;
    bool byCategory = false; // "Kategoria": one row per category
};

struct TaskReportQuery
{
    QString select; // a SELECT without ORDER BY, its key selected as ID
    db::Bindings bindings;
    QString defaultOrder;
};

// Both views select the same output columns (ID, DS_OZN, UPR_OD, UPR_DO,
// KON_SKROT, UPR_NAZ10, UPR_NAZ9, UPR_GODZ), the category view giving all
// but the category, the smallest id and the summed hours as NULL, so the
// grid's column filters and order name valid columns in either view. The
// period is matched on the task's start, as half-open ranges.
TaskReportQuery BuildTaskReportQuery(const QSqlDatabase &db, const TaskReportFilter &filter);

} // namespace tmr::timerecords
