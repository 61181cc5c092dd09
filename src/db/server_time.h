#pragma once

#include <QDateTime>
#include <QSqlDatabase>

namespace tmr::db {

// The database engine's local date and time, to the second (SQLite: the
// machine's local time; PostgreSQL: LOCALTIMESTAMP in the server's time
// zone). Throws DbError when it cannot be read.
QDateTime serverNow(const QSqlDatabase &db);

} // namespace tmr::db
