#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace tmr::db {

// A statement run through the engine's own C library on the handle of a
// connection (SQLite's library, or libpq on PostgreSQL), for the wide rows
// that batch procedures read and write once per employee month: Qt's
// drivers build a record of every column at each execution and bind each
// value by name (SQLite), or write every value into the text of an EXECUTE
// that the server parses again at each execution (PostgreSQL), which on a
// row of hundreds of columns costs several times the engine's own work.
//
// Parameters are written ":NAME" and numbered from 1 in the order they first
// appear (a name used twice is one parameter), by the project's lexer on
// both engines (numberParameters(), with db::Query's name rule). Values are
// bound and read in the forms Qt's driver of the engine uses (dates and
// times as db::Query binds them; on reading the same value types), and a
// failure inside a transaction marks it failed as db::Query does.
// Statements are kept per connection, prepared once, and freed before the
// connection closes (or when 200 are kept and another is prepared, so hold
// a reference only while using it).
class NativeStatement
{
public:
    // The connection's statement of `sql`; throws DbError when the engine rejects it.
    static NativeStatement &prepared(const QSqlDatabase &db, const QString &sql);

    virtual ~NativeStatement() = default;
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    // Binds parameter `position` (from 1).
    virtual NativeStatement &bind(int position, const QVariant &value) = 0;
    // Runs the statement; throws DbError on failure. Rows are then read
    // with next() and value().
    virtual NativeStatement &exec() = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // Columns of the rows of the last execution.
    virtual int columnCount() const = 0;
    // Rows the last INSERT, UPDATE or DELETE changed.
    virtual int numRowsAffected() const = 0;
    // Ends the reading of rows, so nothing stays behind the statement.
    virtual void finish() = 0;

protected:
    NativeStatement() = default;
};

// Whether a value is bound as NULL, as Qt's drivers bind it: a null or
// invalid QVariant, or a null text or byte array (an empty one is a value).
bool boundAsNull(const QVariant &value);

} // namespace tmr::db
