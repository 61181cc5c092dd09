#pragma once

// The rules of the group schedules window: the month rows of the library's
// employee-id list, the clause selecting them, and the window's own day
// recalculation (its overtime rule is not the time card's).

#include "db/query.h"
#include "foundation/modules/chosen_ids.h"
#include "timerecords/rows/night_window.h"
#include "timerecords/rows/time_row.h"

#include <QSqlDatabase>
#include <QString>

namespace tmr::modulelib {

// "AND TMR_IDN IN (:ID0, :ID1, ...)" over the ids, bound; empty for an
// empty list.
struct IdClause
{
    QString sql;
    db::Bindings bindings;
};
IdClause EmployeeIdClause(const TypID &ids);
// "CASE TMR_IDN WHEN :P0 THEN 0 WHEN :P1 THEN 1 ... END": a row's place in
// the list, bound; empty sql for an empty list.
IdClause ListPositionExpression(const TypID &ids);

// Creates the missing month rows of the listed employees ('P' rows of
// hkontrah; other ids and 0 get none), the existing ones read in one query
// and the missing ones created in one transaction; one progress step per
// list entry ("Weryfikacja Harmonogramów"). Returns how many rows were
// missing. For a user who may only view (MayWriteData false) it creates
// none and returns 0.
// Throws DbError.
int EnsureMonthRows(const QSqlDatabase &db, const TypID &ids, int year, int month);

// A day's planned text changed: blanks only give H 0; otherwise the hours
// of its ranges in the night window, when not 0 (a code leaves H).
void RecalcPlannedDay(timerecords::TimeDay &day, const timerecords::NightWindow &window);

// A day's actual text changed: total and night hours of its ranges, then the
// overtime by the settlement mode (0, 4: the excess over H to C2 when H is
// not 0, else C3; mode 0 keeps at most 2 in C2; modes 1, 2 clear C2 and C3;
// 3 and others leave them). A blank text clears C1 to C5.
void RecalcActualDay(timerecords::TimeDay &day, const timerecords::NightWindow &window, int mode);

// The day column an edit of the window goes to.
enum class DayText { Planned, Actual }; // TMR_<d>HG, TMR_<d>CG

// Writes a typed day text into the employee's month row: the day's
// recalculation in the employee's night window (the program's window given
// unless he has his own), the month totals, the stamps (workstation time,
// nick), all in one transaction. An approved row is refused with the warning
// "Harmonogram zatwierdzony , brak możliwości poprawy." and keeps its
// values. False when refused or the row does not exist. Throws DbError.
bool WriteGroupScheduleDay(const QSqlDatabase &db, int employeeId, int year, int month, int day, DayText column,
                           const QString &text, const timerecords::NightWindow &programWindow, int mode,
                           const QString &nick);

} // namespace tmr::modulelib
