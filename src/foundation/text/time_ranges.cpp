#include "foundation/text/time_ranges.h"
#include "foundation/text/rounding.h"
#include "foundation/text/text_helpers.h"

#include <algorithm>

namespace tmr {

double TimeToHours(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return ReadInteger(text).value_or(0);
    const int hours = ReadInteger(QStringView(text).left(colon)).value_or(0);
    const int minutes = ReadInteger(QStringView(text).mid(colon + 1).left(10)).value_or(0);
    return hours + RoundToStep(minutes / 60.0, 0.001);
}

TimeRangeSum SumTimeRanges(const QString &ranges, double windowStart, double windowEnd)
{
    TimeRangeSum sum;
    if (ranges.trimmed().isEmpty())
        return sum;
    const bool withWindow = windowStart != 0.0 && windowEnd != 0.0;
    const QStringList pieces = ranges.split(u'+');
    for (const QString &piece : pieces) {
        const qsizetype dash = piece.indexOf(u'-');
        if (dash < 0)
            continue;
        const double start = TimeToHours(piece.left(dash));
        double end = TimeToHours(piece.mid(dash + 1, 10));
        if (end == 0.0)
            continue;   // a range ending at 0:00 counts nothing
        if (end < start)
            end += 24.0;
        sum.total += end - start;
        if (!withWindow)
            continue;
        if (end > windowStart) {
            sum.inWindow += std::max(0.0, std::min(end, windowEnd) - std::max(start, windowStart));
        } else {
            // Held against the previous day's window, which ends at windowEnd - 24.
            const double previousEnd = windowEnd - 24.0;
            if (start < previousEnd)
                sum.inWindow += std::min(end, previousEnd) - start;
        }
    }
    // The times are whole thousandths of an hour, so the sums are too; the
    // binary noise of the subtractions (8.117 - 1.117 = 7.0000000000000009)
    // would otherwise read as overtime where there is none.
    sum.total = RoundToStep(sum.total, 0.0001);
    sum.inWindow = RoundToStep(sum.inWindow, 0.0001);
    return sum;
}

} // namespace tmr
