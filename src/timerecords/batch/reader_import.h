#pragma once

#include "timerecords/batch/batch_summary.h"
#include "timerecords/batch/stale_events.h"
#include "timerecords/rows/night_window.h"
#include "timerecords/rows/time_row.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace tmr::timerecords {

// The refusal of a date range over two months.
inline constexpr char16_t ImportOneMonthText[] = u"Okres do importu może być tylko w obrębie jednego miesiąca.";
// The title of the import's progress.
inline constexpr char16_t ImportProgressTitle[] = u"Import danych";

// "Pominięto zdarzenie czytnika nr 7 (ZCZ_CZASDO): „2024-01-05 15:3” nie
// jest poprawną datą.": an event whose entry or exit cannot be read.
QString UnreadableReaderEventText(const ReaderEvent &event);

// The longest event the import books, in clock hours: above a double shift
// and an overnight stay over a whole day (Monday 22:00 to Wednesday 06:00).
inline constexpr int MaxReaderEventHours = 36;

// What is impossible about a closed, readable event's exit.
enum class ImplausibleExit {
    None,
    BeforeEntry,
    TooLong, // more than MaxReaderEventHours after the entry, on the clock
};
ImplausibleExit ImplausibleReaderEvent(const ReaderEvent &event);

// "Pominięto zdarzenie czytnika nr 7: wyjście 2024-01-02 07:00 jest
// wcześniejsze niż wejście 2024-01-05 07:00.", or "... jest o ponad 36
// godzin późniejsze niż wejście ...": a closed event whose exit lies before
// its entry or more than MaxReaderEventHours after it. Empty for any other
// event.
QString ImplausibleReaderEventText(const ReaderEvent &event);

// The range the import's date dialog proposes: yesterday to yesterday.
inline QDate DefaultImportDate(const QDate &today) { return today.addDays(-1); }

// The question before the import replaces typed days, naming how many.
QString ImportReplacesTypedDaysQuestion(const ReplacedTypedDays &replaced);

// Imports the presence events (zczytnik, kind 1) whose entry lies in the
// days `from` to `to` into the employees' month rows of that month: each
// day's CG is rebuilt from the day's events as time ranges (an entry or
// exit within the zones of parameters 52 to 55 of the planned start or end
// is moved onto it), C1 and C4 follow from the ranges and the employee's
// night window, C2/C3 by the settlement mode (parameter 51), TYP from the
// event's code, and the month totals are recomputed. An open event is first
// offered to CloseStalePresenceEvent at the server time; one that stays
// open is skipped. An event whose entry or exit cannot be read is skipped
// and left as stored: UnreadableReaderEventText is warned for it once the
// employee's month is written; so is an event with an impossible exit
// (ImplausibleReaderEventText), which books nothing. Each changed day is
// evaluated once after the employee's events, so the time grows linearly
// with the events. An event of 24 clock hours or more (ClockSecondsBetween),
// or one ending after 23:00 of the next day, is written day by day up to
// the month's last day, beside a range its entry's day already had; an
// exit at midnight after the entry's day ends that day at 24. Each
// employee's month is written in one transaction. Before anything is
// written (an event closed either) it asks, "Nie" the default,
// ImportReplacesTypedDaysQuestion when days whose stored CG is not empty
// would get other ranges; "Nie" writes nothing (false). Dates in two months:
// ImportOneMonthText is warned and nothing is read (false). Progress
// ImportProgressTitle, one step per event. Throws DbError (the employees
// written before stay written).
// `summary`, when given, counts the events imported, those skipped (by
// reason) and the employees written.
bool ImportReaderEvents(const QSqlDatabase &db, const QDate &from, const QDate &to,
                        BatchSummary *summary = nullptr);

// Writes one employee's readable, closed presence events of `row`'s month
// (in entry order) into its days exactly as the import does: each day with
// events gets its CG rebuilt from them, several ranges joined by "+", each
// event snapped on its own, C1 the sum of the ranges, C4 within `window`,
// C2/C3 by the settlement mode and TYP from the event's code. Answers the
// days written, in order, each once.
QList<int> JoinReaderEvents(TimeRow &row, const std::vector<ReaderEvent> &events, const NightWindow &window);

} // namespace tmr::timerecords
