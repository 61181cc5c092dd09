/*
 * Fits a presence event's entry and exit texts to the plan and cuts a long event into one range
 * per day. The functions keep no state, and the caller passes the reader that turns texts into
 * hours.
 */
#include "timerecords/presence/event_ranges.h"

#include "timerecords/batch/stale_events.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

void SnapToPlanned(const QString &planned, const SnapZones &zones, HoursReader hours, QString &entryText,
                   QString &exitText)
{
    if (planned.isEmpty())
        return;
    const qsizetype dash = planned.indexOf(u'-');
    const QString startText = dash < 0 ? QString() : planned.left(dash);
    const QString endText = planned.mid(dash + 1, 20);
    const double plannedStart = hours(startText);
    const double plannedEnd = hours(endText);
    const double entry = hours(entryText);
    const double exit = hours(exitText);
    // With a plan of "07:00-15:00" and entryBefore 0.5, an entry at 06:40 lies after 6.5 and
    // becomes "07:00", while one at exactly 06:30 stays.
    if (plannedStart - zones.entryBefore < entry && entry < plannedStart + zones.entryAfter)
        entryText = startText;
    if (plannedEnd - zones.exitBefore < exit && exit < plannedEnd + zones.exitAfter)
        exitText = endText;
}

bool IsLongEvent(const QDateTime &entry, const QDateTime &exit)
{
    // The length is counted on the clock, as the ranges are, so an event
    // over the night the clocks change is cut like any other.
    return exit > QDateTime(entry.date().addDays(1), QTime(23, 0)) || ClockSecondsBetween(entry, exit) >= 24 * 3600;
}

QList<EventDayRange> SplitEventByDays(const QDate &entryDate, const QString &entryText, const QDate &exitDate,
                                      const QString &exitText, const QDate &lastDate, HoursReader hours)
{
    // An exit at midnight would otherwise add a last day with the empty range "0-0".
    const QDate last = hours(exitText) == 0 ? exitDate.addDays(-1) : exitDate;
    QList<EventDayRange> ranges;
    // From 22:00 on the 1st to 06:00 on the 3rd this gives "22:00-24", "0-24" and "0-06:00".
    for (QDate date = entryDate; date <= last && date <= lastDate; date = date.addDays(1))
        ranges.append({date, (date == entryDate ? entryText : u"0"_s)
                                 + (date == exitDate ? u"-"_s + exitText : u"-24"_s)});
    return ranges;
}

} // namespace tmr::timerecords
