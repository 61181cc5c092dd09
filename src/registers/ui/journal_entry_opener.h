#pragma once

// The opener of the incoming-correspondence journal entry TKALMOF37, for
// windows that open an entry without including the window (the reminder
// list opens an entry assigned to the user in view mode).

#include "foundation/ui/shell/openers.h"

namespace tmr::registers {

// The entry `id` (0: a new one in the register `registerId`) in mode 1
// (view) or 2 (edit), shown modally; the modal result.
inline constexpr OpenerKey<int(int id, int mode, int registerId)> JournalEntryOpener{u"TKALMOF37"};

} // namespace tmr::registers
