#pragma once

// The opener of the contact entry TTERMINARZF1 ("Kontakt"), for windows that
// open an entry without including the window (the calendar and the reminder
// list).

#include "foundation/ui/shell/openers.h"

#include <QDateTime>

#include <optional>

namespace tmr::registers {

// What the caller hands the entry.
struct ContactEntryCall
{
    int ID = 0;       // the contact (KOK_ID); 0: a new one
    int TRYB = 1;     // 1 view, 2 edit
    int KON_ID = 0;   // the contractor of a new entry (0: none)
    // The start of a new entry (an invalid date: the server's time). Not
    // given: the window keeps the start it had, so a later "Nowy" starts
    // where the last "Dodaj" of the calendar did.
    std::optional<QDateTime> DATA;
};

// Shows the entry modally; the modal result.
inline constexpr OpenerKey<int(const ContactEntryCall &call)> ContactEntryOpener{u"TTERMINARZF1"};

} // namespace tmr::registers
