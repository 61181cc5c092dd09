#pragma once

// What a batch procedure of the working-time records did, counted while it
// runs, and the short Polish summary shown when it ends.

#include <QDate>
#include <QString>

namespace tmr::timerecords {

struct BatchSummary
{
    int employees = 0;          // employees whose month (or yearly) row was written
    int events = 0;             // reader events imported
    int skippedEvents = 0;      // events left as stored (open, or unreadable)
    int skippedEmployees = 0;   // employees without a month row (booking)
    int replacedDays = 0;       // days whose typed actual time the booking replaced
};

// "1 pracownik", "2 pracowników"... with the Polish forms of one, few
// (2-4, not 12-14) and many.
QString CountText(int count, const QString &one, const QString &few, const QString &many);

QString ImportSummaryText(const BatchSummary &summary, const QDate &from, const QDate &to);
QString ScheduleSummaryText(const BatchSummary &summary, int year, int month);
QString BookingSummaryText(const BatchSummary &summary, int year, int month);
QString VacationSummaryText(const BatchSummary &summary, int year);

} // namespace tmr::timerecords
