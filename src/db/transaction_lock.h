#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tmr::db {

// Transaction::lock for code that runs inside a transaction begun by its
// caller: the exclusive lock `key` is held until the outermost transaction
// ends (PostgreSQL advisory lock; on SQLite the write lock of BEGIN
// IMMEDIATE already does it). Throws DbError outside a transaction.
void lockUntilCommit(const QSqlDatabase &db, const QString &key);

} // namespace tmr::db
