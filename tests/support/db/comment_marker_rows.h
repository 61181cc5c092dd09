#pragma once

// Statements whose comments, quotes and markers each engine reads its own
// way, shared by the tests of every path a statement takes (db::Query, a
// user's statement, the saved queries, the report templates' data sets).
// Each counts the rows of a table whose name column holds "a", "b" and "c"
// (the test writes its table for {T} and its column for {C}); ":A" is
// bound "a" and ":B" "b". The count expected on each engine, -1 where the
// statement is refused (DbError, or the preview's message).

#include <QList>
#include <QString>

namespace tmr::test {

struct CommentMarkerRow
{
    const char *name;
    QString sql;
    int sqlite;
    int postgres;

    QString statement(const QString &table, const QString &column) const
    {
        return QString(sql).replace(QStringLiteral("{T}"), table).replace(QStringLiteral("{C}"), column);
    }
};

inline QList<CommentMarkerRow> commentMarkerRows()
{
    using namespace Qt::StringLiterals;
    return {
        {"names and a mark in comments", u"SELECT COUNT(*) AS N /* :Z ? */ FROM {T} WHERE {C} = :A -- :V ?"_s, 1, 1},
        {"two names in a line comment", u"SELECT COUNT(*) AS N FROM {T} WHERE {C} = :A -- :V :W"_s, 1, 1},
        {"names listed before the statement",
         u"-- parametry: :OD :DO\nSELECT COUNT(*) AS N FROM {T} WHERE {C} = :A OR {C} = :B"_s, 2, 2},
        {"quote in a comment", u"SELECT COUNT(*) AS N FROM {T} -- it's\nWHERE {C} = :A OR {C} = :B -- '"_s, 2, 2},
        {"names in texts", u"SELECT COUNT(*) AS N FROM {T} WHERE {C} = :A OR {C} = ':B' OR {C} = '?'"_s, 1, 1},
        // PostgreSQL ends a line comment at a carriage return, SQLite does not.
        {"comment ended by a carriage return", u"SELECT COUNT(*) AS N FROM {T} WHERE {C} = :A -- :X\r OR {C} = :B"_s,
         1, 2},
        // PostgreSQL nests comments, SQLite ends one at its first "*/".
        {"nested comment", u"SELECT COUNT(*) AS N FROM {T} WHERE {C} = :A /* /* */ OR {C} = :B -- */"_s, 2, 1},
        // A tag of any letter on PostgreSQL; "$" quotes nothing on SQLite, where "$€$" is a marker.
        {"dollar text of a non-ASCII tag", u"SELECT COUNT(*) AS N FROM {T} WHERE {C} = :A OR {C} = $€$:B$€$"_s, -1, 1},
        {"backslash in an E text", u"SELECT COUNT(*) AS N FROM {T} WHERE {C} = :A OR {C} = E'\\' :B'"_s, -1, 1},
        {"name in brackets", u"SELECT COUNT(*) AS N, 1 AS [:B] FROM {T} WHERE {C} = :A"_s, 1, -1},
        // A marker SQLite reads and the project does not would stay NULL.
        {"marker of another form", u"SELECT COUNT(*) AS N FROM {T} WHERE {C} = :A OR {C} = @B"_s, -1, -1},
    };
}

} // namespace tmr::test
