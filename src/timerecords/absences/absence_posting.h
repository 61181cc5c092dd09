#pragma once

#include "timerecords/rows/held_messages.h"
#include "timerecords/rows/time_row.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <bitset>
#include <optional>

namespace tmr::timerecords {

// The refusal of a posting without an employee month row.
inline constexpr char16_t NoTimeRowText[] = u"Brak Kartoteki TMR dla pracownika.";
// "Dla dnia : 2024-03-05 jest przerwa.": a day that an earlier absence of
// the same posting already covers (the absence's year and month, the day).
QString AbsenceOverlapText(const QDateTime &absenceStart, int day);
// "Pominięto nieobecność nr 12 (UPR_OD): „2024-01-08 8:00” nie jest
// poprawną datą.": an absence whose first or last date-time (the column
// named) holds a value that cannot be read.
QString UnreadableAbsenceDateText(int absenceId, const QString &column, const QString &value);

// The days (1 to 31) of an employee month that its posted absences cover.
using CoveredDays = std::bitset<DaysPerRow + 1>;

// Writes the absences (zprze, UPR_TYP 0 and 1) of the row's employee and
// month into an employee month row and brings the yearly vacation balance
// up to date:
//  - the previous posting is cleared: every day without absence hours whose
//    actual time is ranges or a work mark ("KP", "PR") keeps it; every other
//    day loses its absence hours and its text (a label);
//  - each absence, in order of its first day, labels its days (ULW_FUNKCJA,
//    or "D" + the kind's code) and takes their worked and overtime hours;
//    a vacation kind fills U with the planned hours (a part of one day: the
//    absence's hours, the rest of the plan stays worked), a sickness kind
//    fills Z and counts every calendar day; a day already covered by an
//    earlier absence keeps it and raises AbsenceOverlapText;
//  - an absence whose first or last date-time cannot be read counts for
//    nothing, neither its days nor its sums, and raises
//    UnreadableAbsenceDateText (an empty last date-time gives no day);
//  - TMR_UD, TMR_UG, TMR_UW, TMR_ZD, TMR_ZG, TMR_ZW and TMR_UZ are rebuilt,
//    so posting twice gives the same row;
//  - the yearly row of the year is found or created and updated by
//    UpdateYearVacationUsed (and saved).
// The month row itself is only assigned: the caller recalculates its totals
// (RecalcMonthTotals) and saves it, best in the same transaction. Messages
// are added to `messages` for the caller to show once its transaction has
// ended. When `covered` is given it receives the days the absences span
// within the month (each from its first to its last day), whatever the
// posting wrote on them. A row without an owner (TMR_IDN 0) gets
// NoTimeRowText and nothing is written: false then. Throws DbError.
bool PostAbsencesToMonth(const QSqlDatabase &db, TimeRow &row, HeldMessages &messages,
                         CoveredDays *covered = nullptr);

// The days of an employee month that the absences posted into it span, as
// PostAbsencesToMonth's `covered` gives them, without posting anything.
// An absence whose dates cannot be read adds UnreadableAbsenceDateText to
// `messages`. Throws DbError.
CoveredDays AbsenceCoveredDays(const QSqlDatabase &db, int employeeId, int year, int month, HeldMessages &messages);

// Whether a text is the label an absence kind writes into a day (its
// ULW_FUNKCJA, or "D" + its code without one), blanks around it aside.
// Throws DbError.
bool IsAbsenceLabel(const QSqlDatabase &db, const QString &text);
// The time card's word when an absence label is typed into a day: it counts
// no absence there, and where absences are entered.
QString AbsenceLabelTypedText(const QString &label);

// One posting of an employee month, as the absence editor's save, the
// absence list's delete and the time card's "Księguj Przerwy" make it: in
// one transaction the month row is read locked (findForWrite) or created,
// the absences posted, the totals recalculated and the month and yearly
// rows saved. The messages
// are shown after the commit, or handed to `held` when given (a caller with
// a transaction of its own shows them after it). An employee id of 0 shows
// NoTimeRowText and writes nothing. Returns the saved month row. Throws
// DbError (nothing is then written).
std::optional<TimeRow> PostAbsencesAndSave(const QSqlDatabase &db, int employeeId, int year, int month,
                                           HeldMessages *held = nullptr);

} // namespace tmr::timerecords
