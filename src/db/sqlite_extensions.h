#pragma once

#include <QString>

struct sqlite3;

namespace tmr::db {

// The name of the Polish collation registered on every SQLite connection.
inline constexpr char16_t polishCollationName[] = u"POLISH";

// Registers on one SQLite connection what the engine lacks for Polish texts:
// Unicode-aware upper() and lower() in place of the ASCII-only built-ins, and
// the collation POLISH (Polish alphabetical order, ties broken by the binary
// order so the order is total). Returns false and the reason on failure.
bool registerSqliteExtensions(sqlite3 *handle, QString *error);

} // namespace tmr::db
