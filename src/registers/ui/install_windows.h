#pragma once

namespace tmr::registers {

// Registers the openers of the registers area's windows at program start:
// the main window's "Tekst email" (Action17) and "Tekst SMS" (Action25),
// "Waluty" (ActSlo11) and "Kursy" (ActSlo12), the company catalogue
// ("Zmiana Firmy") and "Dane o Firmie" (Action21), the start of the
// background exchange-rate download at the main window's first showing,
// the incoming-correspondence journal entry (JournalEntryOpener), the
// messenger (MessengerHook), "Rejestry dokumentów" (ActSlo8), and the
// reminder list at start (ShowRemindersAtStartHook) and from
// "Przypominacz" (Action15).
void installWindows();

} // namespace tmr::registers
