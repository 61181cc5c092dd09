#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr::db {
class Query;
}

namespace tmr::timerecords {

// Error codes of zczytnik (ZCZ_BLAD): 11 is a code of the reader side; the
// program adds 100 to the code of an event it closes itself.
inline constexpr int ReaderCode11 = 11;
inline constexpr int ClosedByProgram = 100;

// One event of zczytnik as the import and the stale-event closer read it.
struct ReaderEvent
{
    int ZCZ_ID = 0;
    int ZCZ_KON_ID = 0;
    int ZCZ_IDN = 0;
    int ZCZ_TYP = 0;
    QDateTime ZCZ_CZASOD;
    QDateTime ZCZ_CZASDO; // invalid while the event is open (NULL)
    int ZCZ_BLAD = 0;
    // The first of ZCZ_CZASOD and ZCZ_CZASDO that holds a value which is not
    // a date-time, and that value as stored; empty when both were read.
    QString unreadableColumn;
    QString unreadableValue;

    bool isReadable() const { return unreadableColumn.isEmpty(); }
    bool isOpen() const { return isReadable() && !ZCZ_CZASDO.isValid(); }
};

// Reads the event of the query's current row (columns ZCZ_ID, ZCZ_KON_ID,
// ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO and ZCZ_BLAD, by name). A NULL
// exit leaves the event open; an entry or exit that cannot be read as a
// date-time is noted in unreadableColumn, so it is never taken for open.
ReaderEvent ReaderEventFromRow(const db::Query &query);

// Seconds from `from` to `to` on the clock: the difference of their dates
// and times of day. Schedules, ranges and the closer's waits are clock
// times, so the night the clocks change counts as any other night.
inline qint64 ClockSecondsBetween(const QDateTime &from, const QDateTime &to)
{
    return from.date().daysTo(to.date()) * 24 * 3600 + from.time().secsTo(to.time());
}

// The exit the closer gives an open event: from the planned text of the
// entry's day (the end after the first "-", "14" without one) unless the
// day has no schedule or the event carries code 11; otherwise by the
// entry's hour (before 5: 06:00, before 13: 14:00, else 05:00 next day).
QDateTime StaleEventExit(const ReaderEvent &event, const QString &plannedText);

// The exit CloseStalePresenceEvent would give the open event at `now`,
// without writing anything; nothing when it would stay open (or is not
// open, or cannot be read).
std::optional<QDateTime> StaleEventClosingExit(const QSqlDatabase &db, const ReaderEvent &event, const QDateTime &now);

// Closes a presence event left open too long: true when it was already
// closed or has been closed now, false when it stays open. An event open
// for less than 15 hours stays open; so does one whose derived exit is not
// yet half a day in the past at `now` (the server time); both waits are
// counted on the clock (ClockSecondsBetween). Closing writes the
// exit and adds 100 to ZCZ_BLAD, then closes the event's open breaks and
// other children (kinds 2 and 3) the same way, ignoring a failure there.
// The planned text is read from the employee's month row of the entry.
// Runs under a savepoint of the caller's transaction when there is one; a
// failed write leaves the event open (false). An invalid `now` closes
// nothing, nor is an event with an unreadable entry or exit ever closed.
bool CloseStalePresenceEvent(const QSqlDatabase &db, ReaderEvent &event, const QDateTime &now);

// Reads one event by its key; ZCZ_ID 0 when there is none. Throws DbError.
ReaderEvent ReadReaderEvent(const QSqlDatabase &db, int eventId);

} // namespace tmr::timerecords
