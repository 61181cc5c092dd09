#pragma once

#include <QSqlDatabase>
#include <QString>

// Bookkeeping of a connection's open transaction, shared by the query helper
// and the transaction scope. A statement that fails inside a transaction
// marks it failed: PostgreSQL then refuses every statement up to the
// rollback (its COMMIT would even roll back silently), so a failed
// transaction is never committed on either engine.
namespace tmr::db::detail {

// A statement failed on the connection (no effect outside a transaction).
void noteFailure(const QSqlDatabase &db);
bool hasFailed(const QSqlDatabase &db);
// The failed work was rolled back: clears the mark.
void clearFailure(const QSqlDatabase &db);
// No transaction open on the connection any more (its session rolled back).
void resetTransactionState(const QSqlDatabase &db);
// Drops what is kept for a connection that is about to close.
void forgetConnection(const QString &connectionName);

} // namespace tmr::db::detail
