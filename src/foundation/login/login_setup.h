#pragma once

// The login set-up (UstawZapisz of the login window): after a successful
// login fills the company, unit, parameter and period slots of wSYSTEM and
// remembers the login in the settings.

#include "foundation/login/login_gateway.h"

namespace tmr {

// Runs on the data module's open connection. The authentication, SQL login
// and password written to the settings come from the fields. A failed query
// is reported through the message service and leaves the slots it had not
// reached yet as they were.
void UstawZapisz(const LoginFields &fields);

// Remembers the login in the settings (part of UstawZapisz): "UŻYTKOWNIK",
// "FIRMA", "LOGIN", "BAZAO" and the pair "BAZA<n>" of wSYSTEM slots 3 and 4.
void RememberLogin(const LoginFields &fields);

// The lock date of the running module (wSYSTEM slot 20) from slot 19, or
// nothing for a module without one.
std::optional<QString> ModuleLockDate();

} // namespace tmr
