#pragma once

// Statements a user wrote: the saved SQL queries and the data sets of
// report templates. Each runs as exactly one statement: the project's lexer
// (db::singleStatementLength) finds where the text's statement ends, reading
// it as the connection's engine reads it, and a text with another statement after it throws
// DbError (SingleStatementText) and runs nothing; a ";" with only blanks
// and comments after it ends the one statement. The engines stay a second
// guard (PostgreSQL's extended protocol takes one statement, Qt's SQLite
// driver refuses a text left after the first). Values are bound, never
// written into the text, by the name rule of db::Query (parameterKey()).

#include "db/query.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace tmr::db {

// What a statement read: its columns and rows.
struct ReadRows
{
    QSqlRecord columns;
    QList<QList<QVariant>> rows;
};

// The operation a failed user statement names in its DbError.
inline constexpr char16_t UserStatementOperation[] = u"zapytanie użytkownika";

// The message of a refused text of more than one statement.
QString SingleStatementText();

// The message of a refused statement, or value, holding a NUL character
// (SQLite reads a text only to it, PostgreSQL cuts a value there).
QString NulCharacterText();
// Whether `value` is a text holding a NUL character.
bool HoldsNulCharacter(const QVariant &value);
// Throws DbError (NulCharacterText) when the statement or one of its text
// values holds a NUL character.
void RefuseNulCharacter(const QString &sql, const QList<QVariant> &positional = {}, const Bindings &named = {});

// The message of a refused statement that returns no rows where only
// reading is allowed.
QString RowsOnlyText();

// Runs one statement and fetches all its rows: "?" markers take
// `positional` in order, ":NAME" markers their `named` values. With
// `rowsOnly`, on PostgreSQL only a statement the server describes as
// returning columns runs (no DO, CALL, SET, COPY, LOCK and the like).
ReadRows readUserStatement(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional,
                           const Bindings &named = {}, bool rowsOnly = false);
// Runs one statement that writes; returns the rows it changed.
int executeUserStatement(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional);

} // namespace tmr::db
