#pragma once

// The administration windows handed to the earlier areas at program start.

namespace tmr::admin {

// Registers the openers of the administration windows: the users list
// TSYSF7 for the main window's action "Użytkownicy" (Action10) and the
// change-password window TSYSF8 for the login window's Zmianahasla. Called
// once at start; calling it again changes nothing.
void installWindows();

} // namespace tmr::admin
