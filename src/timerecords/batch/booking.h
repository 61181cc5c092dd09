#pragma once

#include "timerecords/batch/batch_summary.h"
#include "timerecords/rows/night_window.h"
#include "timerecords/rows/time_row.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// The title of the booking's progress.
inline constexpr char16_t BookingProgressTitle[] = u"Ksiegowanie wykonania";

// The question before a booking replaces typed days (their actual time not
// empty and not the planned one, no absence posted on them), naming how many.
QString ReplaceTypedDaysQuestion(const ReplacedTypedDays &replaced);
// The question before booking a month whose last day is not over yet.
QString MonthNotEndedQuestion(int year, int month);
// The month has not ended on `today` (its last day is today or later).
bool MonthNotEnded(int year, int month, const QDate &today);

// Books one day as planned, as the booking and the time card's "Przenieś
// harmonogram" do: CG = HG, C1 = H, and C4 the night part of the new CG by
// the night window. C2 and C3 stay as they are.
void BookDayAsPlanned(TimeDay &day, const NightWindow &window);

// "Przeniesienie Harmonogramu na Wykonanie" for a month and a unit
// (AllUnits or a unit's short name): for every employee settled by the
// schedule (KON_CENA '' or 'H') who has a month row, the month's absences
// are posted and every day not covered by an absence gets its planned time
// as actual time (CG = HG, C1 = H, C4 its night part by the employee's
// night window); the totals are recomputed. Each employee's month is
// written in one transaction; posting messages are shown after it. An
// employee without a month row is skipped. Before anything is written it
// asks, "Nie" the default, MonthNotEndedQuestion for a month not over on
// the workstation's date and ReplaceTypedDaysQuestion when typed days
// would be replaced; "Nie" writes nothing (false). A month outside 1 to 12 warns
// PeriodMonthErrorText, one without the company's calendar NoCalendarText
// (false). Throws DbError.
// `summary`, when given, counts the employees booked and skipped and the
// days whose typed actual time was replaced.
bool BookScheduleAsExecuted(const QSqlDatabase &db, int year, int month, const QString &unit,
                            BatchSummary *summary = nullptr);

} // namespace tmr::timerecords
