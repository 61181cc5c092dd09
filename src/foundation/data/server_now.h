#pragma once

// The database server's date and time, as the audit stamps and the working
// date take it.

#include "foundation/data/working_date.h"

#include <QDateTime>

namespace tmr {

// The engine's local date and time through the data module's connection
// (SQLite: this machine's local time; PostgreSQL: the server's). An invalid
// value on any error (no data module, no database, a failed query): callers
// treat it as "no time".
QDateTime ServerNow();

// Replaces the source ServerNow reads (tests fix the server's time with it);
// an empty function restores the database. Returns the source it replaces.
ServerClock setServerNowSource(ServerClock source);

} // namespace tmr
