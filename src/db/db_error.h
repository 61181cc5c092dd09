#pragma once

#include "platform/error.h"

#include <QString>

class QSqlError;

namespace tmr::db {

// A failed database operation: what the program was doing, what the engine
// answered and the SQL text. The user message names the operation and the
// engine's answer; the SQL text goes only into the technical detail.
class DbError : public tmr::Error
{
public:
    DbError(QString operation, QString engineMessage, QString sql = {}, QString nativeCode = {});
    DbError(QString operation, const QSqlError &error, QString sql = {});

    const QString &operation() const noexcept { return m_operation; }
    const QString &engineMessage() const noexcept { return m_engineMessage; }
    const QString &sql() const noexcept { return m_sql; }
    // The engine's own error code: SQLSTATE on PostgreSQL, the result code on SQLite.
    const QString &nativeCode() const noexcept { return m_nativeCode; }
    // True when the engine refused a value that must be unique (a key that exists).
    bool isUniqueViolation() const;

private:
    QString m_operation;
    QString m_engineMessage;
    QString m_sql;
    QString m_nativeCode;
};

// The engine's message of a Qt SQL error, without the driver's own prefix.
QString engineMessageOf(const QSqlError &error);

} // namespace tmr::db
