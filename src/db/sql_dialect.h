#pragma once

#include "db/connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tmr::db {

// A half-open range of dates [from, to): a year or a month as a filter that
// uses the index of a date column and works on both engines.
struct DateRange
{
    QDate from;
    QDate to;
};

// The days of one month, [1st of the month, 1st of the next month).
DateRange monthRange(int year, int month);
// The days of one year, [1 January, 1 January of the next year).
DateRange yearRange(int year);

// The SQL that differs between the engines. Everything else is written as
// portable SQL; statements reach a dialect through dialectOf(db).
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    virtual Engine engine() const = 0;

    // The clause that limits a SELECT to `rows` rows; it goes at the end of the statement.
    QString limitClause(int rows) const;

    // The engine's local date and time, to the second, and its local date.
    virtual QString currentTimestamp() const = 0;
    virtual QString currentDate() const = 0;

    // The first of the expressions that is not NULL (the engine's ISNULL).
    QString coalesce(const QString &expression, const QString &fallback) const;
    // Text expressions joined into one text (NULL when any part is NULL).
    QString concat(const QStringList &parts) const;

    // The year, month or day of a date expression, as an integer.
    virtual QString yearOf(const QString &dateExpression) const = 0;
    virtual QString monthOf(const QString &dateExpression) const = 0;
    virtual QString dayOf(const QString &dateExpression) const = 0;
    // The number of hour boundaries crossed from one date-time expression to
    // another (each cut to its whole hour, then subtracted): 07:59 to 08:01
    // is 1, 08:00 to 08:59 is 0. NULL when either is NULL.
    virtual QString hourBoundariesBetween(const QString &from, const QString &to) const = 0;
    // A date or date-time expression as a point in time, compared the same
    // way whatever the column's type.
    virtual QString timestamp(const QString &expression) const = 0;
    // "(column >= :from AND column < :to)": bind a DateRange's ends to the two parameters.
    QString inRange(const QString &column, const QString &fromParameter,
                    const QString &toParameter) const;

    // The clause that makes an INSERT hand back the new identity as its one row.
    QString returning(const QString &identityColumn) const;

    // The clause after an INSERT's VALUES that turns it into an update of
    // `updateColumns` (to the inserted values) where a row with the same
    // `conflictColumns` exists; the columns must form a unique index. Two
    // workstations writing at once leave one row, holding the last write.
    QString onConflictUpdate(const QStringList &conflictColumns, const QStringList &updateColumns) const;

    // A table or column name quoted so the engine takes it as our schema names it.
    virtual QString quoteIdentifier(const QString &name) const = 0;
    // The statement with every [NAME] outside string literals quoted the engine's way.
    QString translateBrackets(const QString &sql) const;

    // UPPER / LOWER of an expression, Polish letters included.
    virtual QString upper(const QString &expression) const = 0;
    virtual QString lower(const QString &expression) const = 0;
    // Case-insensitive comparisons used for nicks, codes and searches.
    QString equalsIgnoreCase(const QString &expression, const QString &parameter) const;
    // LIKE without regard to letter case; the parameter holds a pattern made by
    // likeContains / likeStartsWith, whose wildcard characters are escaped.
    QString likeIgnoreCase(const QString &expression, const QString &parameter) const;

    // The text a filter compares a value by, the same on both engines: a
    // number rounded to 6 decimals, "." as decimal sign, without trailing
    // zeros after it (4300.5, 8, -0.25); a date "yyyy-MM-dd"; a date and
    // time "yyyy-MM-dd hh:mm:ss". NULL stays NULL.
    virtual QString numberText(const QString &expression) const = 0;
    virtual QString dateText(const QString &expression) const = 0;
    virtual QString dateTimeText(const QString &expression) const = 0;
    // The text of a value whose type the engine tells only by the value (an
    // expression SQLite does not type): numbers as numberText, other values
    // as they are.
    virtual QString valueText(const QString &expression) const = 0;

    // Whether NULL sorts before every value in an ascending ORDER BY (SQLite)
    // or after them (PostgreSQL); a descending order turns it round.
    virtual bool nullsSortFirst() const = 0;

    // The statement that counts the indexes of the current schema named by `parameter`.
    virtual QString countIndexesNamed(const QString &parameter) const = 0;

    // Writing a row only as it was read. PostgreSQL tells each row's version
    // (a text that changes at every write of the row), and a write can be
    // made conditional on it. SQLite has none: its writer holds the whole
    // database, and a counter of other connections' commits tells whether
    // anything may have changed since a read.
    virtual bool hasRowVersions() const = 0;
    // The expression of a row's version, selected after its columns; empty without row versions.
    virtual QString rowVersion() const = 0;
    // The condition that the row's version is still the one bound to `parameter`.
    virtual QString rowVersionIs(const QString &parameter) const = 0;
    // The clause after a SELECT that locks the rows it reads until the
    // transaction ends; empty where the writer locks the whole database.
    virtual QString lockRowsClause() const = 0;
    // The statement reading a number that changes when another connection
    // commits (its own commits leave it as it is); empty where rows carry versions.
    virtual QString otherCommitsCounter() const = 0;

    // The collation clause that sorts an expression in Polish order (written
    // after the expression).
    virtual QString polishCollation() const = 0;

    // Patterns for likeIgnoreCase: the text anywhere, or at the start.
    static QString likeContains(const QString &text);
    static QString likeStartsWith(const QString &text);
};

// The dialect of an engine or of an open connection.
const SqlDialect &dialect(Engine engine);
const SqlDialect &dialectOf(const QSqlDatabase &db);

} // namespace tmr::db
