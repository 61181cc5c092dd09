#pragma once

#include "db/db_error.h"

#include <QString>

namespace tmr::db {

// The error of work asked of a connection that is not open. PostgreSQL's
// driver reports a connection whose session broke off as not open, so it is
// told as a lost connection (SQLSTATE 08003, the connection does not exist).
inline DbError NoConnectionError(const QString &operation, const QString &sql = {})
{
    return DbError(operation, QStringLiteral("Brak połączenia z bazą danych."), sql, QStringLiteral("08003"));
}

} // namespace tmr::db
