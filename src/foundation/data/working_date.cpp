/*
 * Yields the date the user works on from a text slot of the system record. An empty slot is filled
 * once from the clock passed in; after that the slot is read by character position, and text that
 * makes no date falls back to the server's date.
 */
#include "foundation/data/working_date.h"
#include "foundation/data/server_now.h"
#include "foundation/records/records.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {


QDate serverToday(const ServerClock &serverNow)
{
    // Calling an empty std::function throws, so it is tested first and treated like a server that
    // gave no time.
    const QDateTime now = serverNow ? serverNow() : QDateTime();
    return now.isValid() ? now.date() : workstationToday();
}

// A number of digits only; -1 otherwise.
int digitsValue(QStringView text)
{
    if (text.isEmpty())
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QDate WorkingDate(const ServerClock &serverNow)
{
    if (wSYSTEM.get(SystemSlot::WorkingDate).isEmpty())
        wSYSTEM.set(SystemSlot::WorkingDate, serverToday(serverNow).toString(u"yyyy-MM-dd"_s));
    const QString slot = wSYSTEM.get(SystemSlot::WorkingDate);
    const QStringView text(slot);
    // The separators are not compared and anything after the tenth character is ignored:
    // "2024-03-15 10:00" gives 2024, 3 and 15.
    if (slot.size() >= 10) {
        const int year = digitsValue(text.mid(0, 4));
        const int month = digitsValue(text.mid(5, 2));
        const int day = digitsValue(text.mid(8, 2));
        const QDate date(year, month, day);
        // The year needs its own test: digitsValue returns -1 for bad text, and QDate accepts
        // negative years.
        if (year > 0 && date.isValid())
            return date;
    }
    return serverToday(serverNow);
}

QDate WorkingDate()
{
    return WorkingDate(ServerNow);
}

} // namespace tmr
