#pragma once

namespace tmr::foundation {

// Declares the suite's party table hkontrah with the columns the login and
// the sample database use (own companies 'F', organisational units 'J'),
// unless the table is declared already: the employee area declares it whole,
// and its declaration replaces this one whenever it comes later.
void registerPartyTableIfMissing();

} // namespace tmr::foundation
