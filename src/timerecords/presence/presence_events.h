#pragma once

// Presence events (zczytnik rows of type 1) written by hand: the attendance
// report's entry and exit commands and the emergency shift window. Each
// routine runs on the connection given; a failed statement throws DbError.

#include "timerecords/batch/stale_events.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tmr::timerecords {

inline constexpr int PresenceEventType = 1;
inline constexpr int BreakEventType = 2;

// Writes a new presence event of the employee entered at `entry` and
// without exit: ZCZ_KON_ID, ZCZ_TYP 1, ZCZ_CZASOD, the given extra columns
// (ZCZ_NAZ1 ... by name) and the null-field defaults for the rest. Returns
// its ZCZ_ID. No check for an open event is made here.
int InsertPresenceEvent(const QSqlDatabase &db, int employeeId, const QDateTime &entry,
                        const QVariantMap &extraValues = {});

// The employee's first open presence event (no exit), by ZCZ_ID; nothing
// when there is none.
std::optional<ReaderEvent> FindOpenPresenceEvent(const QSqlDatabase &db, int employeeId);

// The lock (db::Transaction::lock) every writer of a new open shift takes
// before it looks for an open one: two workstations opening the same
// employee at the same moment then take turns, and the second finds the
// first one's shift.
QString ShiftOpeningLockKey(int employeeId);

// Writes a new open presence event as InsertPresenceEvent does, only when
// the employee has no open one, in one transaction (a savepoint of the
// caller's) under ShiftOpeningLockKey. Returns its ZCZ_ID; nothing, and
// nothing written, when a shift is open.
std::optional<int> InsertPresenceEventUnlessOpen(const QSqlDatabase &db, int employeeId, const QDateTime &entry,
                                                 const QVariantMap &extraValues = {});

// Writes an entry at `entry` for each of the employees who has no open
// presence event, in one transaction: a second open shift would be counted
// twice by the reader import. Answers the employees skipped, each as
// "surname first name" (or "nr " and the id of an unknown one).
QStringList OpenPresenceEvents(const QSqlDatabase &db, const QList<int> &employeeIds, const QDateTime &entry);
// The one message naming the employees OpenPresenceEvents skipped.
QString OpenShiftsSkippedText(const QStringList &names);

// What a change of presence events' times does.
enum class PresenceTimeChange {
    SetExit,          // ZCZ_CZASDO := the time
    MoveEntryToExit,  // ZCZ_CZASDO := the old ZCZ_CZASOD, ZCZ_CZASOD := the time
};

// Changes the presence events with these ids, all in one transaction
// (events of another type are left alone). Returns how many changed.
int ChangePresenceTimes(const QSqlDatabase &db, const QList<int> &eventIds, const QDateTime &time,
                        PresenceTimeChange change);

// Closes one presence event at `exit`, writing the extra columns too.
// False when no presence event has that id.
bool ClosePresenceEvent(const QSqlDatabase &db, int eventId, const QDateTime &exit,
                        const QVariantMap &extraValues = {});

// A date and an hour typed by the user, "yyyy-mm-dd" and "hh:nn" or
// "hh:nn:ss" (one-digit hours, months and days allowed): a real date-time
// or nothing (month 13, day 40, 29 February of a common year, hour 24,
// minute 60, an empty hour).
std::optional<QDateTime> ParseDateAndHour(const QString &dateText, const QString &hourText);
// The same for one text: the date, blanks, then the hour.
std::optional<QDateTime> ParseDateTimeText(const QString &text);

} // namespace tmr::timerecords
