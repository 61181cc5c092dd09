#pragma once

// The administration windows handed to the earlier areas at program start.

namespace tmr::admin {

// Registers the openers of the administration windows: the users list
// TSYSF7 for the main window's action "Użytkownicy" (Action10), the
// change-password window TSYSF8 for the login window's Zmianahasla, the user
// parameters window TSYSF35 for "Użytkownika" (Action11, followed by the
// main window's FollowUserParameters), the image window TGrafikaF1 for
// the user card's "Grafika z podpisem", the backup window TSYSF19 for
// "Archiwizowanie" (ActZad1), its data reset for "Kasowanie danych
// demonstracyjnych" (Action14), the backup reminder at close and the saved
// queries window TSYSF14 for "Zapytania SQL" (ActZad3), the active sessions
// TSYSF9 for "Aktywne sesje" (Action12) and the about window TPROGF for
// "Informacje o Programie" (Action3). Called once at start; calling it
// again changes nothing.
void installWindows();

} // namespace tmr::admin
