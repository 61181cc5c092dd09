#pragma once

// The data a statement typed by a user who is no administrator (saved SQL
// queries, the template editor's preview) never reads, listed in this one
// place: the users' stored passwords and their history, the employees'
// card passwords, and the program parameters that hold a server password
// (outgoing and incoming mail, FTP, the SQL server of the data transfer).

#include "db/connection.h"
#include "db/restricted_reading.h"

#include <QList>

namespace tmr {

// The ids of the program parameters that hold a password.
const QList<int> &PasswordParameterIds();

// The protected columns and parameter rows.
const db::ProtectedData &ProtectedData();

// A restricted reading connection on the database of `settings` that hides
// the protected data. Throws DbError.
std::unique_ptr<db::RestrictedReading> OpenRestrictedReading(const db::ConnectionSettings &settings);

} // namespace tmr
