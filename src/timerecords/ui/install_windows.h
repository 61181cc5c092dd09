#pragma once

namespace tmr::timerecords {

// Registers the openers of the working-time windows (the time card under
// TimeCardOpener, the company calendar, the batch procedures) and the
// module's main-window hook at start.
void installWindows();

} // namespace tmr::timerecords
