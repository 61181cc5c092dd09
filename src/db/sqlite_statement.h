#pragma once

#include "db/native_statement.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tmr::db {

// A statement run through SQLite's own library on the handle of a SQLite
// connection (see NativeStatement). Values are bound and read in the forms
// Qt's driver uses (the same binding per value type; integers as qlonglong,
// reals as double, texts as QString, NULL as a null QVariant).
class SqliteStatement final : public NativeStatement
{
public:
    // The connection's statement of `sql` (":NAME" parameters, numbered from
    // 1 as numberParameters() numbers them); throws DbError when SQLite
    // rejects it.
    static SqliteStatement &prepared(const QSqlDatabase &db, const QString &sql);

    ~SqliteStatement() override;

    // Binds parameter `position` (from 1); dates and times as db::Query binds them.
    SqliteStatement &bind(int position, const QVariant &value) override;
    // Runs the statement; throws DbError on failure. Rows are then read
    // with next() and value().
    SqliteStatement &exec() override;
    bool next() override;
    QVariant value(int column) const override;
    int columnCount() const override;
    // Rows the last INSERT, UPDATE or DELETE changed.
    int numRowsAffected() const override;
    // Ends the reading of rows, so no read lock stays behind the statement.
    void finish() override;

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
