#pragma once

// How a presence event of the reader becomes time ranges of the days it
// spans: its entry and exit moved onto the planned start and end when they
// lie close to them, and a long event cut into the days it covers. The
// reader import and the time card's "Księguj RCP" both write events so.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tmr::timerecords {

// The snapping zones of program parameters 52 to 55, in hours: an entry
// within entryBefore before or entryAfter after the planned start is taken
// as the planned start; an exit likewise around the planned end.
struct SnapZones
{
    double entryBefore = 0;
    double entryAfter = 0;
    double exitBefore = 0;
    double exitAfter = 0;
};

// A reader of a time text into decimal hours (TimeToHours, HoursTextToDecimal).
using HoursReader = double (*)(const QString &);

// Moves the entry and exit texts ("hh:nn") onto the planned start and end
// of a non-empty planned text (the text before its first "-" and at most 20
// characters after it), taking the planned texts: when planned start −
// entryBefore < entry < planned start + entryAfter the entry text becomes
// the planned start text, and the same for the exit around the planned end
// (all comparisons strict). An empty planned text moves nothing.
void SnapToPlanned(const QString &planned, const SnapZones &zones, HoursReader hours, QString &entryText,
                   QString &exitText);

// An event of 24 clock hours or more, or one ending after 23:00 of the day
// after its entry's day: it is written day by day.
bool IsLongEvent(const QDateTime &entry, const QDateTime &exit);

// One day's range of an event cut into days.
struct EventDayRange
{
    QDate date;
    QString range;
};

// The ranges of a long event, day by day from the entry's date to the
// exit's date and no further than `lastDate`: the entry's day runs from the
// entry text to "24", the days between from "0" to "24", the exit's day
// from "0" to the exit text. An exit at midnight (its text reads 0) ends
// the day before at 24.
QList<EventDayRange> SplitEventByDays(const QDate &entryDate, const QString &entryText, const QDate &exitDate,
                                      const QString &exitText, const QDate &lastDate, HoursReader hours);

} // namespace tmr::timerecords
