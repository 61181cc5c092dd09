#pragma once

// The main window's actions whose effect belongs to the foundation: the
// module calls of the suite's libraries, the foundation's own windows,
// "Pomocnik", the reminder monitor at show and the pending activities.
// The visibility rules of the window then decide what is shown.

namespace tmr {

// Registers the openers of those actions and the pending-activities hook;
// called once from main() beside the areas' own installs.
void installMainWindowActions();

} // namespace tmr
