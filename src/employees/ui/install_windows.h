#pragma once

namespace tmr::employees {

// Registers the openers of the employee windows at start, under the keys
// of window_openers.h and of each window's header.
void installWindows();

} // namespace tmr::employees
