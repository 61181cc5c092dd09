#pragma once

namespace tmr::registers {

// Declares the tables of the suite registers in the schema catalogue: the
// registers (hrejestry), the document headers (hglowka), the document
// lines (hpozycje) and the exchange rates (hkursy, with the conversion of
// its earlier layout). Calling it again changes nothing.
void registerSchema();

} // namespace tmr::registers
