#pragma once

namespace tmr {

// Registers the openers of every area's windows and the main window's
// actions: what the program TMR registers at start and what the module
// library registers before its first window, so a window opened from the
// library finds every opener the program would.
void installAllWindows();

} // namespace tmr
