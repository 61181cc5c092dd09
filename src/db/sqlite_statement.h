#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tmr::db {

// A statement run through SQLite's own library on the handle of a SQLite
// connection, for the wide rows that batch procedures read and write once
// per employee month: Qt's driver builds a record of every column at each
// execution and binds values by name, which on a row of hundreds of columns
// costs several times SQLite's own work. Values are bound and read in the
// forms Qt's driver uses (the same binding per value type; integers as
// qlonglong, reals as double, texts as QString, NULL as a null QVariant),
// and a failure inside a transaction marks it failed as db::Query does.
// Statements are kept per connection, prepared once, and finalized before
// the connection closes (or when 200 are kept and another is prepared, so
// hold a reference only while using it).
class SqliteStatement
{
public:
    // The connection's statement of `sql` (":NAME" parameters, numbered by
    // SQLite from 1 in the order they first appear); throws DbError when
    // SQLite rejects it.
    static SqliteStatement &prepared(const QSqlDatabase &db, const QString &sql);

    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Binds parameter `position` (from 1); dates and times as db::Query binds them.
    SqliteStatement &bind(int position, const QVariant &value);
    // Runs the statement; throws DbError on failure. Rows are then read
    // with next() and value().
    SqliteStatement &exec();
    bool next();
    QVariant value(int column) const;
    // Rows the last INSERT, UPDATE or DELETE changed.
    int numRowsAffected() const;
    // Ends the reading of rows, so no read lock stays behind the statement.
    void finish();

private:
    SqliteStatement(const QSqlDatabase &db, sqlite3 *handle, const QString &sql);
    [[noreturn]] void fail(const QString &operation, int code);

    QSqlDatabase m_db;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
    bool m_rowPending = false; // exec() stepped onto a row that next() has not handed out
    bool m_done = true;
    int m_changes = 0;

    friend struct SqliteStatementCache;
};

// The SQLite handle of a connection of the QSQLITE driver (nullptr for any other).
sqlite3 *sqliteHandle(const QSqlDatabase &db);

namespace detail {
// Finalizes the statements kept for a connection that is about to close.
void forgetSqliteStatements(const QString &connectionName);
} // namespace detail

} // namespace tmr::db
