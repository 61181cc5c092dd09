#pragma once

// The access gate (Bramka of the login window): run once after the login,
// it sets the user's access level for the running module (wSYSTEM slot 0),
// the administrator flag (slot 1) and the restriction bits (slot 25).

#include <QString>

namespace tmr {

// The password-policy bit of snick.UZY_HASLO_TYP: only through a server in
// the local network.
inline constexpr int localNetworkOnlyBit = 4;

// Reads the user of slot 2 on the data module's connection and fills slots
// 0, 1 and 25. Level "0" (no access) is told to the user in the box "Brak
// dostępu do modułu dla użytkownika : " + slot 6. Returns false when slot 0
// is "0": the program then ends.
bool Bramka();

// A server reached within this computer or the local network: an address
// beginning with "10.", "172." or "192.168.", a loopback address "127.", or
// the embedded engine ("(local)..."). A host name is not.
bool IsLocalNetworkServer(const QString &server);

} // namespace tmr
