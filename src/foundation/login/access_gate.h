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

// A server reached within this computer or the local network: the embedded
// engine ("(local)..." or no server), or a server whose name (without its
// port) resolves only to addresses of 127/8, 10/8, 172.16/12, 192.168/16,
// the IPv6 loopback or unique-local fc00::/7. A name that does not resolve
// is not local.
bool IsLocalNetworkServer(const QString &server);

} // namespace tmr
