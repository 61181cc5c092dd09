#pragma once

namespace tmr::registers {

// Declares the tables of the suite registers in the schema catalogue: the
// registers (hrejestry), the document headers (hglowka), the document lines
// (hpozycje), the exchange rates (hkursy, with the conversion of its earlier
// layout), the e-mail and SMS templates (smail, ssms) and the contact
// persons of contractors (hkontraho, kept by the suite's contractor module
// and only read here). The chart of accounts (zkplan) is declared by the
// employees area. Calling it again changes nothing.
void registerSchema();

} // namespace tmr::registers
