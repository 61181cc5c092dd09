#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <utility>

namespace tmr::db {

// Values bound by parameter name: {{u":ID"_s, id}, {u":NAME"_s, name}}.
using Bindings = QList<std::pair<QString, QVariant>>;

// One prepared statement: values are bound by name, never written into the
// SQL text, and a failure throws DbError. A thin layer over QSqlQuery: rows
// are read forward with next() and value() as usual (by name, in any letter
// case: PostgreSQL hands names back in lower case). PostgreSQL cannot
// prepare DDL: run that with executeDirect().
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
    // Prepares the statement; throws DbError when the engine rejects it.
    Query(const QSqlDatabase &db, const QString &sql);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Binds a value to ":NAME" (the colon may be left out).
    Query &bind(const QString &name, const QVariant &value);
    Query &bind(const Bindings &values);

    // Runs the statement; throws DbError on failure.
    Query &exec();
    // Runs the statement and returns the first column of the first row (an
    // invalid QVariant when there is no row).
    QVariant scalar();

    bool next() { return m_query.next(); }
    QVariant value(int index) const { return m_query.value(index); }
    QVariant value(const QString &name) const;
    // Date and date-time of a column, read the same way on both engines.
    QDate dateValue(const QString &name) const;
    QDateTime dateTimeValue(const QString &name) const;

    int numRowsAffected() const { return m_query.numRowsAffected(); }
    const QString &sql() const { return m_sql; }
    QSqlQuery &raw() { return m_query; }

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_sql;
    // The columns of the last execution, read at the first lookup by name:
    // Qt's drivers build a record of every column at each such lookup.
    mutable QSqlRecord m_columns;
    mutable bool m_columnsRead = false;
};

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
