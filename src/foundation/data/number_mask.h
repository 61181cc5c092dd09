#pragma once

// Numbers written into a mask, as document numbers and printed amounts are.

#include <QString>

namespace tmr {

// The mask with its digit places ("#" and "9") filled with the digits of the
// value; every other mask character stays.
//  - The pattern is the mask's "#", "9", "." and "," in order; its decimals are
//    the pattern characters after the last "." or ",". The value is rounded to
//    them (none: to a whole number, ties to even; 1 to 6: RoundToStep; more:
//    unrounded) and written with the Polish decimal comma.
//  - Leading zeros vanish at "#" and stay at "9".
//  - A value too long for the pattern (or not a number) fills every digit place
//    with "#".
// "### ###,##" and 1234.5 give "  1 234,50"; "999" and 7 give "007";
// "##,#" and 12345 give "##,#"; "###,##" and -1.5 give " -1,50".
QString FormatByMask(const QString &mask, double value);

} // namespace tmr
