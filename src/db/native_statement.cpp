/*
 * Picks the engine's own statement class for a connection and tells which values count as NULL.
 */
#include "db/native_statement.h"

#include "db/pg_statement.h"
#include "db/sqlite_statement.h"

namespace tmr::db {

NativeStatement &NativeStatement::prepared(const QSqlDatabase &db, const QString &sql)
{
    if (postgresHandle(db))
        return PgStatement::prepared(db, sql);
    return SqliteStatement::prepared(db, sql);
}

bool boundAsNull(const QVariant &value)
{
    // A null text inside a QVariant does not make the QVariant null.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull())
        || (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull());
}

} // namespace tmr::db
