#pragma once

// The library's two presence reports, printed through line printing:
// who should be at work at a moment and who of them is missing, and the
// month table of scheduled, worked and overtime hours with the breaks
// taken. Both only read.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace tmr {
class TDRUK;
}

namespace tmr::modulelib {

// Whether an employee is due at work at the moment (decimal hours): through
// yesterday's shift running past midnight (its end, when that is above 0:00
// and the moment not later), or through today's schedule, read from its
// first "-" (start before it, end from at most 20 characters after it; an
// end before the start is midnight). A schedule without "-" (empty, a code)
// makes nobody due.
bool DueAtWork(const QString &previousDaySchedule, const QString &todaySchedule, double moment);

// The hours a break counts: its start and end as "hh:nn" in hours rounded to
// a multiple of 0.05; a break without an end ends at 0:00. An end before the
// start is past midnight when the start is more than 5 hours later, else the
// break counts 0.
double BreakHours(const QDateTime &start, const QDateTime &end);

// What the presence-at-moment report counted among the employees due.
struct PresenceCounts
{
    int present = 0;
    int vacation = 0;
    int sick = 0;
    int absent = 0;

    int due() const { return present + vacation + sick + absent; }
};

// "Raport obecności w pracy w dniu : <date> o godzinie : <hour>".
QString PresenceAtMomentTitle(const QString &dateText, const QString &hourText);

// Writes the presence-at-moment report of the moment (a date and an hour
// typed as dateText and hourText) from START to its summary lines, with
// progress, and closes the progress window. The output stays as it is: the
// caller ends the report with EndPresenceAtMoment. Throws DbError.
PresenceCounts WritePresenceAtMoment(const QSqlDatabase &db, TDRUK &printer, const QDateTime &moment,
                                     const QString &dateText, const QString &hourText);

// Ends the presence-at-moment report, which has no closing line: direct
// output is closed; true when the report went to the preview buffer and the
// caller shows the print window with it.
bool EndPresenceAtMoment(TDRUK &printer);

// "Raport obecności w pracy.": for the year and month typed (texts read as
// integers) one table line per employee's month row, then STOP, which shows
// the print window. A year or month of 0, or one that is no integer, is
// refused with the warning "Błądnie wybrany okres analizy." before anything
// is printed; false then. Throws DbError.
bool PrintMonthlyPresence(const QSqlDatabase &db, TDRUK &printer, const QString &yearText,
                          const QString &monthText);

} // namespace tmr::modulelib
