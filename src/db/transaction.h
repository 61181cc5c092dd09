#pragma once

#include "db/query.h"

#include <QSqlDatabase>
#include <QString>

namespace tmr::db {

// A transaction scope: begun by the constructor, committed only by commit(),
// rolled back by the destructor otherwise (an exception, an early return).
// A scope opened while another is open on the same connection becomes a
// savepoint of it, so an inner failure rolls back only the inner work.
// On SQLite the outermost scope takes the write lock at once (BEGIN
// IMMEDIATE), so two programs on one file never deadlock on an upgrade.
// A statement that failed inside the scope (even when the caller caught the
// error) makes commit() roll back and throw: PostgreSQL would otherwise roll
// back silently on COMMIT, and SQLite would keep half a save. Work whose
// failure is expected runs in an inner scope or through execIgnoringError.
// Rolling back a savepoint forgets only the failures raised inside it: a
// transaction that had failed before the savepoint opened stays failed.
class Transaction
{
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Makes the work permanent (or releases the savepoint); throws DbError on
    // failure, and when a statement failed inside the scope (rolling it back).
    void commit();
    // Undoes the work now; the scope is then finished.
    void rollback();
    bool isActive() const { return m_active; }
    bool isSavepoint() const { return m_level > 1; }

    // Holds an exclusive lock named `key` until the outermost transaction ends,
    // so only one workstation at a time runs the work that follows (numbering,
    // schema changes). On SQLite the write lock of BEGIN IMMEDIATE already does it.
    void lock(const QString &key);

private:
    QSqlDatabase m_db;
    int m_level = 0;
    bool m_active = false;
    // The enclosing transaction had already failed when this savepoint opened.
    bool m_failedBefore = false;
};

// Number of transaction scopes open on the connection (0 outside a transaction).
int transactionDepth(const QSqlDatabase &db);

// Runs one statement whose failure the program ignores: returns false on
// failure instead of throwing. Inside a transaction the statement runs under
// its own savepoint, so its failure does not abort the PostgreSQL transaction.
// Without values the statement runs unprepared, so DDL can be run this way.
bool execIgnoringError(const QSqlDatabase &db, const QString &sql, const Bindings &values = {},
                       QString *error = nullptr);

} // namespace tmr::db
