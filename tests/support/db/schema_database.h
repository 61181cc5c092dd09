#pragma once

#include "db/connection.h"

namespace tmr::test {

// Creates the PostgreSQL database `settings.database` on the test server
// holding every table of the schema catalogue as registered now, empty: a
// copy of the run's template database, far cheaper for the server than
// making each table again. The caller drops it.
void createSchemaDatabase(const db::ConnectionSettings &settings);

// Drops the PostgreSQL database `settings.database` of the test server, if
// there, ending the sessions still on it, with its restricted roles.
void dropServerDatabase(const db::ConnectionSettings &settings);

} // namespace tmr::test
