#pragma once

#include <QString>

namespace tmr::timerecords {

// Decimal hours of a single time typed or stored as text, as the time card
// and its reader booking read them: "8" gives 8, "7:30" 7.5, "7:20" 7.33.
// Without ":" the whole text is a whole number of hours; with ":" the text
// before the first ":" gives the hours and up to ten characters after it
// the minutes (each unreadable part counts 0). minutes / 60 is taken to
// four decimals and then rounded to two, halves away from zero.
double HoursTextToDecimal(const QString &text);

} // namespace tmr::timerecords
