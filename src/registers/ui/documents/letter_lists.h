#pragma once

// The lists of company letters ("Pismo firmowe", form key KALMO_PF) and of
// the user's own internal orders ("Zamowienie wewnętrzne", KALMO_ZW):
// configurations of the list window TSYSF over the documents of one
// register. Letters open in the letter editor TKALMOF30; orders in the
// suite's purchases library.

#include <functional>

namespace tmr {
class TSYSF;
}

namespace tmr::registers {

class TKALMOF30;

// The list configured for this call (created once), placed and with its
// remembered placement loaded, not yet shown.
TSYSF &PrepareCompanyLetterList();
TSYSF &PrepareInternalOrderList();

// Prepare and show modally (the main window's "Pismo firmowe" and
// "Zamówienie wewnętrzne").
void ShowCompanyLetterList();
void ShowInternalOrderList();

} // namespace tmr::registers
