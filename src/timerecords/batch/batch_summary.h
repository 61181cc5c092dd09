#pragma once

// What a batch procedure of the working-time records did, counted while it
// runs, and the short Polish summary shown when it ends.

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>

namespace tmr::timerecords {

// The reader events an import left as stored, by the reason it skipped them.
struct SkippedEvents
{
    int open = 0;            // still open after the stale-event closing
    int unreadable = 0;      // an entry or exit that cannot be read
    int exitBeforeEntry = 0; // an exit before the entry
    int tooLong = 0;         // an exit more than MaxReaderEventHours after the entry

    int total() const { return open + unreadable + exitBeforeEntry + tooLong; }
};

struct BatchSummary
{
    int employees = 0;          // employees whose month (or yearly) row was written
    int events = 0;             // reader events imported
    SkippedEvents skippedEvents;
    int skippedEmployees = 0;   // employees without a month row (booking)
    int replacedDays = 0;       // days whose typed actual time the booking replaced
};

// The typed days a procedure would replace (their stored text not empty
// and not what the procedure writes) and the employees they belong to.
struct ReplacedTypedDays
{
    int days = 0;
    int employees = 0;

    // One employee's month with `days` such days.
    void add(int monthDays)
    {
        if (monthDays > 0) {
            days += monthDays;
            ++employees;
        }
    }
};

class TimeRow;
class TimeRowRepository;

// An employee's month as stored, for counting the typed days a procedure
// would replace before it writes: nothing when `withRows` lacks the
// employee or the row cannot be read (the procedure tells that when it
// reaches the month).
std::optional<TimeRow> StoredMonthToCount(TimeRowRepository &repository, const QSet<int> &withRows, int employee,
                                          int year, int month);

// The question, "Nie" the default, before a procedure replaces typed days:
// `operation` + " zastąpi " + `what` + " w 2 dniach u 1 pracownika.\rCzy
// kontynuować ?".
QString ReplacedDaysQuestion(const QString &operation, const QString &what, const ReplacedTypedDays &replaced);

// "1 pracownik", "2 pracowników"... with the Polish forms of one, few
// (2-4, not 12-14) and many.
QString CountText(int count, const QString &one, const QString &few, const QString &many);

// The import's summary: the events imported, and the events skipped with
// the count of each reason (the longest event named in hours).
QString ImportSummaryText(const BatchSummary &summary, const QDate &from, const QDate &to);
QString ScheduleSummaryText(const BatchSummary &summary, int year, int month);
QString BookingSummaryText(const BatchSummary &summary, int year, int month);
QString VacationSummaryText(const BatchSummary &summary, int year);

} // namespace tmr::timerecords
