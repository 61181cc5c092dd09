#pragma once

#include "timerecords/rows/time_row.h"

#include <QSqlDatabase>

namespace tmr::timerecords {

// Settlement modes of overtime, program parameter 51.
namespace settlement {
inline constexpr int InDay = 0;           // "w dniu"
inline constexpr int InMonth = 1;         // "w miesiącu"
inline constexpr int InQuarter = 2;       // "w kwartale"
inline constexpr int EveryFourMonths = 3; // "co 4 mc"
inline constexpr int ByHand = 4;          // "ręcznie"
} // namespace settlement

// The settlement mode: parameter 51 as a whole number; a text that is not
// one counts as 0. Other whole numbers are returned as they are.
int OvertimeSettlementMode();

// Recomputes the month totals of an employee month row from its 31 days:
// TMR_HG, TMR_H, TMR_WG, TMR_WD, TMR_C, TMR_C1, TMR_C4, TMR_C5 always and
// TMR_C2, TMR_C3 by the settlement mode (read on every call); every other
// field stays. Sums are fixed point with four decimals, rounded to two with
// halves to even. In the last month of a quarter (mode 2) or of a
// four-month period (mode 3) the stored totals of the period's earlier
// months are read from `db`. Only assigns the row's fields; the caller
// saves it. Throws DbError.
void RecalcMonthTotals(const QSqlDatabase &db, TimeRow &row);

// True when a day counts as worked: hours worked above 0 with actual time
// ranges (a text beginning with a digit), an empty or blank text, or the
// marks "KP" or "PR"; an absence label does not count.
bool CountsAsWorkedDay(const TimeDay &day);

} // namespace tmr::timerecords
