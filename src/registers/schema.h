#pragma once

namespace tmr::registers {

// Declares the tables of the suite registers in the schema catalogue: the
// registers (hrejestry), the document headers (hglowka) and the document
// lines (hpozycje). Calling it again changes nothing.
void registerSchema();

} // namespace tmr::registers
