#pragma once

// Times of day and ranges of them written as text, as the day columns of the
// time card hold them: "8", "7:30", "7:00-15:00", "7:00-15:00+16:00-18:30".

#include <QString>

namespace tmr {

// Decimal hours of a time text: "8" -> 8, "7:20" -> 7.333, "1:90" -> 2.5.
// Hours are the text before the first ":", minutes up to 10 characters after
// it, each read as a whole number (unreadable counts 0); minutes / 60 is
// rounded to 0.001 and are not limited to 59.
double TimeToHours(const QString &text);

// Hours of a ranges text: the total and the part inside a window.
struct TimeRangeSum
{
    double total = 0.0;
    double inWindow = 0.0;
};

// Sums the ranges of a text ("start-end" pieces joined by "+"). A piece
// without "-" is skipped, so is a range ending at 0 ("8:00-0:00"); an end
// before its start lies past midnight ("22-6" is 8 hours); "...-24:00" counts.
// With a window (start and end both non-zero, in hours; a window past
// midnight is passed with its end plus 24, as 22 and 30) each range also adds
// its overlap with the window, or, when it ends at or before the window's
// start, its overlap with the previous day's window (which ends at window
// end - 24): "4:00-8:00" in the window 22..30 adds 2.
TimeRangeSum SumTimeRanges(const QString &ranges, double windowStart, double windowEnd);

} // namespace tmr
