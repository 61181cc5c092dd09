#pragma once

// The rounding rules of amounts and hours:
//  - RoundHalfAway: currency to a whole number, halves away from zero;
//  - RoundToStep: a quantity to a multiple of a step, halves away from zero;
//  - RoundTo2: money to two decimals, halves away from zero (platform/money.h,
//    the one implementation shared with the money type).
// Month sums of hours round halves to even instead: see Fixed4 in money.h.

#include "platform/money.h"

namespace tmr {

// The value rounded to a whole number, halves away from zero: 2.5 -> 3,
// -2.5 -> -3, 2.4999 -> 2. Throws tmr::Error when the result leaves the range
// of the currency type.
Money RoundHalfAway(Money value);

// The multiple of `step` nearest to `value`, halves away from zero: the
// quotient value / step is taken to four decimals (ties to even), as a
// currency value, and rounded with RoundHalfAway. 2.5 with step 1 gives 3,
// 0.0833333 with step 0.001 gives 0.083. A step of 0, a value or step that
// is not a number, and a quotient beyond the currency range leave the value
// unrounded.
double RoundToStep(double value, double step);

} // namespace tmr
