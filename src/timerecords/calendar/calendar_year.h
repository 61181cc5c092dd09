#pragma once

#include "timerecords/rows/time_row.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// Day types of a company calendar row (the day's HG).
namespace day_type {
inline constexpr char16_t Working[] = u"1";
inline constexpr char16_t DayOff[] = u"2";
inline constexpr char16_t Holiday[] = u"3";
inline constexpr char16_t Closed[] = u"0";
inline constexpr char16_t NoSuchDay[] = u"100"; // 30 February
} // namespace day_type

// The hours of a working day of the company calendar.
inline constexpr double CalendarDayHours = 8.0;
// The production calendar of a year is kept under the year minus this.
inline constexpr int ProductionYearOffset = 1000;

// Who changed a row and when.
struct ChangeStamp
{
    QDateTime when;
    QString nick;

    // The workstation's date and time and the user's nick (wSYSTEM slot 2).
    static ChangeStamp workstation();
};

// Day types and hours of a company calendar row of the month by weekday:
// Monday to Friday working days of 8 hours, Saturday and Sunday days off,
// days the month does not have "100"; then RecountCalendarMonth. Marks no
// holidays.
void FillCalendarMonth(TimeRow &row, int year, int month);

// The hours of a calendar row from its day types, as before every save of
// one: 8 on a day typed exactly "1", 0 on every other; TMR_C1 the number of
// working days and TMR_H 8 hours for each.
void RecountCalendarMonth(TimeRow &row);

// Creates the company calendar rows of a year that are missing (a year
// shown for the first time gets all twelve); the months that exist are
// kept as they are, so holidays marked by hand stay. The production
// calendar (production = true) is stored under year - 1000, with the
// weekdays of the real year. Every created row gets the change stamp. One
// transaction; two workstations creating the same year at once create each
// month once. Returns the number of months created. A user who may only
// view (MayWriteData false) creates none: he sees the months there are.
// Throws DbError.
int CreateCalendarYear(const QSqlDatabase &db, int companyId, int year, bool production,
                       const ChangeStamp &stamp = ChangeStamp::workstation());

} // namespace tmr::timerecords
