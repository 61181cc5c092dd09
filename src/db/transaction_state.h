#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Bookkeeping of a connection's open transaction, shared by the query helper
// and the transaction scope. A statement that fails inside a transaction
// marks it failed: PostgreSQL then refuses every statement up to the
// rollback (its COMMIT would even roll back silently), so a failed
// transaction is never committed on either engine. Prepared statements that
// end while the transaction is failed cannot be freed on PostgreSQL; they
// are kept until the rollback.
namespace tmr::db::detail {

// A statement failed on the connection (no effect outside a transaction).
void noteFailure(const QSqlDatabase &db);
bool hasFailed(const QSqlDatabase &db);
// Keeps a statement until the failed transaction has been rolled back.
void keepUntilRollback(const QSqlDatabase &db, const QSqlQuery &query);
// The failed work was rolled back: clears the mark and frees kept statements.
void clearFailure(const QSqlDatabase &db);
// No transaction open on the connection any more (its session rolled back).
void resetTransactionState(const QSqlDatabase &db);
// Drops what is kept for a connection that is about to close.
void forgetConnection(const QString &connectionName);

} // namespace tmr::db::detail
