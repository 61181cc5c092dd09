#pragma once

// The colours of the employee lists' grids.

#include "foundation/text/colors.h"

namespace tmr::employees {

// RGB C0 DC C0, the lists' money-green.
inline constexpr WindowsColor MoneyGreen = 0xC0DCC0;
// The tool-tip background (a system colour): the stripes.
inline constexpr WindowsColor InfoBackground = WindowsColor(0xFF000000u | quint32(SystemColor::InfoBackground));

} // namespace tmr::employees
