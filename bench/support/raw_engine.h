#pragma once

// The raw baselines of the batch benchmarks: the engine's own C library
// (sqlite3 on SQLite, libpq on PostgreSQL) on a second connection to the
// benchmark's database. Statements are prepared once and reused, values
// bound, rows read column by column into plain values; nothing else.
// SQL is written with PostgreSQL's parameters $1..$N (?N on SQLite).

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace tmr::bench {

// One value as the engine's library gives or takes it. PostgreSQL's
// values travel as text.
struct RawValue
{
    enum class Kind { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    long long integer = 0;
    double real = 0;
    std::string text;

    static RawValue fromVariant(const QVariant &value);
    // An integer column's value (PostgreSQL's as text).
    long long toInteger() const;
};

class RawConnection;

// A prepared statement of a raw connection.
class RawStatement
{
public:
    RawStatement(RawConnection &connection, const QString &sql);
    ~RawStatement();
    RawStatement(const RawStatement &) = delete;
    RawStatement &operator=(const RawStatement &) = delete;

    // Binds parameter $position (from 1).
    RawStatement &bind(int position, const RawValue &value);
    RawStatement &bind(int position, long long value);

    // Runs the statement; its rows are then read with next() and value().
    RawStatement &exec();
    bool next();
    // A column of the present row, read in its own type.
    RawValue value(int column) const;
    int columnCount() const;
    // Ends the reading of the rows (and SQLite's read lock).
    void finish();

private:
    RawConnection &m_connection;
    int m_parameterCount = 0;
    // SQLite
    sqlite3_stmt *m_statement = nullptr;
    bool m_pendingRow = false;
    bool m_started = false;
    // PostgreSQL
    std::string m_name;
    std::vector<std::string> m_texts;
    std::vector<bool> m_null;
    struct Result;
    std::unique_ptr<Result> m_result;
    int m_row = -1;
};

class RawConnection
{
public:
    // Opens a connection to the database `db` is connected to.
    explicit RawConnection(const QSqlDatabase &db);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool postgres() const { return m_pg != nullptr; }
    // Runs a statement without parameters or rows (BEGIN, COMMIT, PRAGMA ...).
    void execute(const char *sql);

    // The transactions of one employee month each, as the batch procedures
    // commit them: BEGIN IMMEDIATE on SQLite.
    void begin();
    void commit();
    // A batch's commits do not wait for the disk while the batch runs
    // (SQLite: synchronous NORMAL in WAL mode; PostgreSQL: synchronous_commit
    // off), and endBatch() makes them durable once, as the procedures do.
    void beginBatch();
    void endBatch();

private:
    friend class RawStatement;
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_sqlite = nullptr;
    pg_conn *m_pg = nullptr;
    int m_statements = 0;
};

} // namespace tmr::bench
