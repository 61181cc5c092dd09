#pragma once

// The module library's data module: its own TDANE, under a connection name no
// host uses, so adding it never replaces a connection of the host (Qt keeps
// one registry of connections per process).

#include "db/connection.h"
#include "foundation/data/data_module.h"

namespace tmr::modulelib {

// The connection name of the library's data module.
inline constexpr char16_t ModuleConnectionName[] = u"ORB_TMR_MODULE";

// Connects the library's data module for an export call: while its
// connection is closed it is opened from wSYSTEM slot 45 (errors are
// swallowed; the next call tries again); once open it stays open, also when
// slot 45 changes. When connected, the second connection is closed and
// prepared afresh from the host's record (fdConnectionSettings); its first
// user opens it. Returns whether the data module is connected.
bool ConnectModuleDataModule();

// The second connection's settings from the host's system record and the
// main connection: server slot 3, database slot 4, the authentication, user
// and password of the login descriptor in slot 36, the workstation slot 2 +
// " (" + computer + ")" and the application name "DLL-" + slot 8.
db::ConnectionSettings fdConnectionSettings(const db::ConnectionSettings &main);

// Deletes the data module, closing and removing its connections (the end
// of the host's application).
void releaseModuleDataModule();

} // namespace tmr::modulelib
