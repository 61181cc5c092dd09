#pragma once

#include "db/connection.h"

#include <functional>

namespace tmr::db {

// For the tests, which open and close the same connections for every test
// on databases they keep: a PostgreSQL connection of the main thread closed
// with closeConnection() keeps its session when `keep` says so for its settings,
// and the next opening of the same name on the same thread with the same
// settings takes the session back instead of starting a new one (tens of
// milliseconds of the server's work each). The session is left as a new one
// would be: its transaction rolled back, its advisory locks, temporary
// tables, cursors and listeners gone; one whose role or session settings
// were changed is ended instead. The program itself never keeps sessions.
using SessionKeeping = std::function<bool(const ConnectionSettings &)>;
void setSessionKeeping(SessionKeeping keep);

// Ends the calling thread's kept sessions to the database (which is about to
// be copied or dropped).
void endKeptSessions(const QString &database);

} // namespace tmr::db
