#pragma once

#include "db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>

namespace tmr::db {

// The project's reading of a statement's text: its parameter markers (":NAME"
// and "?", the same on both engines), the parts that hold none, and the end
// of its one statement. Those parts are read as the engine the text is
// written for reads them:
// - PostgreSQL: texts in quotes ('' doubled; E'...' also with backslashes),
//   quoted names, $tag$ texts (a tag of letters, digits and "_", not
//   beginning with a digit, where any non-ASCII character counts as a
//   letter), "--" comments ended by a line feed or a carriage return,
//   "/* */" comments that nest, "::" casts;
// - SQLite: texts in quotes, names in "", [] and ``, "--" comments ended by
//   a line feed only, "/* */" comments that do not nest ("$" quotes nothing
//   there, and a backslash escapes nothing).

// One parameter marker of a statement: where it starts, its length (with
// the colon), and its name ("?" for a positional marker).
struct ParameterMarker
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString name;
};
// The markers of a statement in order; "?" is one only with `positional`.
QList<ParameterMarker> parameterMarkers(const QString &sql, Engine engine, bool positional = false);

// The end of the part of a statement that starts at `i` and holds neither
// a parameter nor anything of the statement itself, as `engine` reads it:
// a text in quotes, a quoted name, a $tag$ text or a comment; `i` itself
// when none starts there.
qsizetype skippedSqlEnd(const QString &sql, qsizetype i, Engine engine);

// Whether the part skippedSqlEnd() finds at `i` is a comment.
bool isSqlComment(const QString &sql, qsizetype i);

// The one rule of bound names, on both engines and in users' statements:
// the key a name is known by is the name without its colon, in case-folded
// letters, so ":Id", "ID" and "id" name one parameter. The "?1", "?2" ...
// of positional markers are their own keys.
QString parameterKey(QStringView name);

// A statement's parameters numbered from 1 in the order their keys first
// appear (a name used twice is one parameter); with `positional`, each "?"
// is one of its own, keyed "?1", "?2" ... in order.
struct NumberedParameters
{
    QList<ParameterMarker> markers;
    QList<int> numbers; // each marker's parameter number
    QStringList keys;   // the parameters' keys in the order of their numbers
    // The comments (start and length), which hold no marker.
    QList<std::pair<qsizetype, qsizetype>> comments;

    // The statement with each marker replaced by `written(number)`; with
    // `blankComments`, each comment by a blank, so that a reader of the
    // text that knows no comments finds no marker in one.
    QString text(const QString &sql, const std::function<QString(int)> &written, bool blankComments = false) const;
};
NumberedParameters numberParameters(const QString &sql, Engine engine, bool positional = false);

// The statement with its markers written as PostgreSQL's "$n" (see
// numberParameters), read as PostgreSQL reads it; `count` gets their
// number, `keys` their keys in order.
QString numberedParameters(const QString &sql, int *count = nullptr, QStringList *keys = nullptr,
                           bool positional = false);

// The length of the one statement a text holds: up to its first ";" when
// only blanks, comments and further ";" follow it, else the whole text;
// -1 when another statement follows. Semicolons inside a body written
// without $-quotes (SQLite's CREATE TRIGGER, PostgreSQL's BEGIN ATOMIC)
// count as ends of statements.
qsizetype singleStatementLength(const QString &sql, Engine engine);

} // namespace tmr::db
