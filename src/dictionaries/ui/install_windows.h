#pragma once

namespace tmr::dictionaries {

// Registers what earlier areas open through openers at program start: the
// ready-text picker of the memo editor TSYSF34 and the main window's
// dictionary actions ("Słownik pól uniwersalnych" kind 110, "Magazyn -
// miejsca" 128, "Szablony Nazwy" 50, "Kraje" 4, "jednostki miary" 41).
void installWindows();

} // namespace tmr::dictionaries
