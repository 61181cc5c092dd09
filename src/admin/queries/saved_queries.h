#pragma once

// Rules of the saved SQL queries window TSYSF14 ("Zapytania SQL"): users'
// statements kept as dictionary rows of kind 500, their ":name" parameters,
// and how a statement runs. A reading statement (its first line starts with
// "s" or "S") runs for everybody who can open the window; for a user who is
// no administrator it runs where it cannot write nor read stored passwords,
// within a time limit. Any other statement is an
// update, run for administrators only. A statement reaches the engine as
// typed, as one prepared statement; only its markers become bound values.

#include "db/connection.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tmr::admin {

inline constexpr int SavedQueryKind = 500;
// The name's width and how many parameter entries the window offers.
inline constexpr int SavedQueryNameLength = 50;
inline constexpr int SavedQueryParameterCount = 5;

// The memo's template: "SELECT *", "", "FROM", "", "WHERE".
QString SavedQueryTemplate();

// ---- the stored text
// The text as stored: line breaks "\r\n", cut into the pieces of SLO_PAR1 to
// SLO_PAR8 by the columns' widths (SavedTextCapacity characters in all;
// SaveQuery refuses a longer text).
QStringList SplitSavedText(const QString &text);
// The stored characters the eight columns hold (1950).
qsizetype SavedTextCapacity();
// Empty when the text fits the columns as stored (a line break counts
// twice); otherwise the Polish message naming its length and the limit.
QString SavedTextTooLongText(const QString &text);
// The pieces joined, line breaks back to "\n" ("\r\n" and "\n" accepted).
QString JoinSavedText(const QStringList &pieces);

// One saved statement in the list.
struct SavedQuery
{
    int id = 0;
    QString name;
    // The nick of whoever saved it last (SavedQueryAuthorField); empty for
    // a statement saved before the author was kept.
    QString author;
};
// Where a saved statement keeps the nick of whoever saved it last.
inline constexpr char16_t SavedQueryAuthorField[] = u"SLO_PAR9";
// The saved statements by name. Throws DbError.
QList<SavedQuery> SavedQueries(const QSqlDatabase &db);
// The text of a saved statement. Throws DbError.
QString SavedQueryText(const QSqlDatabase &db, int id);
// The refusal of a statement without a name: it could never be chosen
// again from "Raport :".
QString QueryNameMissingText();
// Stores a statement: a new row for id 0, otherwise the row of the id; the
// name cut to 50 characters; `author` the nick saving it. Returns the row's
// id. Throws DbError, storing nothing, for a name without a character
// (QueryNameMissingText), a text longer than the columns hold
// (SavedTextTooLongText) or holding a NUL character.
int SaveQuery(const QSqlDatabase &db, int id, const QString &name, const QString &text, const QString &author);

// A shared statement is another user's trap only if it can change under
// him: only its author or an administrator overwrites it, and a statement
// an administrator runs that somebody else saved last runs as that
// somebody could (restricted reading; an update only after its whole text
// was shown). `author` is empty for a statement of unknown author.
// The same rule holds for deleting it.
bool MayOverwriteQuery(const QString &author, const QString &nick, bool administrator);
bool IsOwnQuery(const QString &author, const QString &nick);
// Deletes a saved statement; an error is ignored.
void DeleteQuery(const QSqlDatabase &db, int id);

// ---- classification and parameters
// The first line without its blanks starts with "s" or "S".
bool IsReadingStatement(const QString &text);

// The names of the ":name" markers in order of first appearance, read as
// the database layer reads them for `engine` (db::parameterMarkers): quoted
// texts and names, comments, and on PostgreSQL E'...' and $tag$ texts and
// "::" casts hold none.
QStringList QueryParameters(const QString &text, db::Engine engine);

// A statement ready for the engine: every marker replaced by a positional
// "?", the values in the order of the markers.
struct BoundStatement
{
    QString sql;
    QList<QVariant> values;
};
// The values of the first five names are the entries' texts; a marker of
// any later name is bound NULL.
BoundStatement BindQueryParameters(const QString &text, const QStringList &entries, db::Engine engine);

// ---- running
// What a reading statement gave: its column names and rows.
struct QueryResult
{
    QStringList columns;
    QList<QList<QVariant>> rows;
};

// Runs a reading statement and fetches all its rows. With `protect` it runs
// on a restricted connection of `settings` (OpenRestrictedReading): it
// cannot write, reads no stored password, is ended at the time limit and
// leaves no lock behind. Throws DbError.
QueryResult RunReadingStatement(const QSqlDatabase &db, const db::ConnectionSettings &settings,
                                const BoundStatement &statement, bool protect);

// Runs an update statement. Throws DbError.
void RunUpdateStatement(const QSqlDatabase &db, const BoundStatement &statement);

// ---- "Wczytaj"
// The name of a statement read from a file: the path without its last four
// characters, after its last "/" or "\", at most 50 characters.
QString SavedQueryNameFromPath(const QString &path);

} // namespace tmr::admin
