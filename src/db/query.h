#pragma once

#include "db/parameter_markers.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

namespace tmr::db {

namespace detail {
class QueryBackend;
}

// Values bound by parameter name: {{u":ID"_s, id}, {u":NAME"_s, name}}.
using Bindings = QList<std::pair<QString, QVariant>>;

// One statement with parameters: values are bound by name, never written
// into the SQL text, and a failure throws DbError. Rows are read forward
// with next() and value() as with QSqlQuery (by name, in any letter case:
// PostgreSQL hands names back in lower case).
//
// Parameters are ":NAME" and "?" markers, read by the project's own lexer
// (db/parameter_markers.h) on both engines, comments and quotes by the
// rules of the connection's engine; on SQLite a marker the engine reads and
// the lexer does not (@NAME, $NAME, :1) is refused at exec()
// (UnknownMarkerText). The name rule is one, also in
// users' statements (parameterKey()): the colon may be left out and letter
// case does not count, so ":Id", "ID" and "id" bind one parameter; a name
// used twice is one value. Binding a name the statement does not hold does
// nothing, on both engines (as Qt's drivers do). A value stays bound from
// one execution to the next until it is bound anew; an unbound one is NULL.
//
// Errors come at the same call on both engines: the constructor throws
// only when the connection is not open (NoConnectionError); a statement
// the engine rejects (a wrong name, a syntax error, a second statement)
// throws DbError at exec(), since nothing reaches the engine before it.
//
// Each engine has its own back end, chosen when the Query is made. On
// SQLite it is Qt's prepared QSqlQuery, prepared at the first exec(). On
// PostgreSQL the statement goes through libpq with its values at each
// exec() in one round trip, as the session's unnamed statement (Qt's
// driver would spend three: PREPARE, EXECUTE with the values written into
// its text, DEALLOCATE). Values and rows have the types Qt's driver gives
// (see PgStatement, with the differences named there).
//
// One difference stays, as the engines store values: a number bound to an
// integer column is taken as it is. PostgreSQL refuses a fraction or a
// bool there (2.5 or true into a SMALLINT: DbError, SQLSTATE 22P02);
// SQLite stores the value it was given (2.5 stays a real, true is 1), and
// no Query can tell, not knowing the column's type. Bind whole numbers to
// integer columns.
//
// Dates are bound as QDate and date-times as local QDateTime; they are
// stored as text "yyyy-MM-dd[ HH:mm:ss[.zzz]]" on SQLite and as DATE /
// TIMESTAMP without a zone on PostgreSQL, never shifted by time zones. Read
// them with dateValue()/dateTimeValue() (or toDate()/toDateTime()), since
// value() gives text on SQLite. NUMERIC comes back as exact text on
// PostgreSQL and as a number on SQLite; decimalText() gives one form.
class Query
{
public:
    // Reads the statement's parameters; throws NoConnectionError when the
    // connection is not open. The engine sees the statement at exec().
    Query(const QSqlDatabase &db, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Binds a value to ":NAME" (by parameterKey()). A text holding a NUL
    // character is refused (DbError, NulCharacterText()): both engines
    // would store or compare only its part before the NUL.
    Query &bind(const QString &name, const QVariant &value);
    Query &bind(const Bindings &values);
    // Binds the value of the `index`-th "?" marker (from 0).
    Query &bindAt(int index, const QVariant &value);

    // Runs the statement; throws DbError on failure.
    Query &exec();
    // Runs the statement and returns the first column of the first row (an
    // invalid QVariant when there is no row).
    QVariant scalar();

    bool next();
    QVariant value(int index) const;
    QVariant value(const QString &name) const;
    // Date and date-time of a column, read the same way on both engines.
    QDate dateValue(const QString &name) const;
    QDateTime dateTimeValue(const QString &name) const;
    // The columns of the last execution, with the values of the current
    // row when the query stands on one (as QSqlQuery::record()).
    QSqlRecord record() const;
    // Ends the reading of rows, so nothing of the result stays behind.
    void finish();

    int numRowsAffected() const;
    const QString &sql() const { return m_sql; }

private:
    QString m_sql;
    QStringList m_keys;   // the parameters' keys by number
    QVariantList m_values; // the bound values by number
    std::unique_ptr<detail::QueryBackend> m_backend;
    // The columns of the last execution, read at the first lookup by name:
    // Qt's drivers build a record of every column at each such lookup.
    mutable QSqlRecord m_columns;
    mutable bool m_columnsRead = false;
};

// The message of a statement refused for a parameter marker SQLite reads
// and the project's lexer does not (@NAME, $NAME, :1): Qt's driver
// would leave its value NULL without a word.
QString UnknownMarkerText();

// Runs one statement and returns the number of rows it changed.
int execute(const QSqlDatabase &db, const QString &sql, const Bindings &values = {});
// Runs a statement without parameters as it stands, unprepared: DDL and
// session settings, which PostgreSQL cannot prepare. Never for user values.
void executeDirect(const QSqlDatabase &db, const QString &sql);
// Runs one statement and returns the first column of its first row (an
// invalid QVariant when there is no row).
QVariant selectValue(const QSqlDatabase &db, const QString &sql, const Bindings &values = {});

// The form in which a value is bound: QDateTime and QDate as ISO texts
// (without zone), everything else unchanged.
QVariant bindableValue(const QVariant &value);
// A date or date-time read from either engine (QDate/QDateTime or ISO text).
QDate toDate(const QVariant &value);
QDateTime toDateTime(const QVariant &value);
// A NUMERIC value as plain decimal text with `decimals` places ("12.5000").
QString decimalText(const QVariant &value, int decimals = 4);

} // namespace tmr::db
