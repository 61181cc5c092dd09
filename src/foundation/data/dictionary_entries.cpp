/*
 * Reads one kind's entries from table slownik. The text builders join a shared SELECT with an
 * ORDER BY; the reading functions run that text through db::Query and copy the result into plain
 * lists, so nothing they return depends on the query afterwards.
 */
#include "foundation/data/dictionary_entries.h"

#include "db/query.h"
#include "db/sql_dialect.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString orderBy(const QSqlDatabase &db, DictionaryOrder order)
{
    // Without the Polish collation the two text orders would follow the database's own sorting,
    // which can differ between engines.
    const QString collation = db::dialectOf(db).polishCollation();
    switch (order) {
    case DictionaryOrder::ByCode: return u"SLO_KOD "_s + collation + u", SLO_ID"_s;
    case DictionaryOrder::ByName: return u"SLO_NAZWA "_s + collation + u", SLO_ID"_s;
    case DictionaryOrder::ById: break;
    }
    return u"SLO_ID"_s;
}

// The kind is a number of the program, never a typed text: it is part of
// the statement; compared values are bound.
QString selectOf(int kind, const QStringList &columns, const QStringList &matches)
{
    QString sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM slownik WHERE SLO_SLOWNIK = "_s
                  + QString::number(kind);
    // The match {"SLO_KOD"} adds " AND SLO_KOD = :SLO_KOD"; DictionaryEntry binds under a name
    // built in the same way.
    for (const QString &column : matches)
        sql += u" AND "_s + column + u" = :"_s + column;
    return sql;
}

QList<QVariantList> rows(db::Query &query, qsizetype columns)
{
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        // The count comes from the caller's column list, so each item there must stand for exactly
        // one result column.
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        result.append(row);
    }
    return result;
}

} // namespace

QString DictionaryEntriesSql(const QSqlDatabase &db, int kind, const QStringList &columns, DictionaryOrder order,
                             const QStringList &matches)
{
    return selectOf(kind, columns, matches) + u" ORDER BY "_s + orderBy(db, order);
}

QString DictionaryEntriesSql(int kind, const QStringList &columns, const QStringList &matches)
{
    return selectOf(kind, columns, matches) + u" ORDER BY SLO_ID"_s;
}

QList<QVariantList> DictionaryEntries(const QSqlDatabase &db, int kind, const QStringList &columns,
                                      DictionaryOrder order)
{
    db::Query query(db, DictionaryEntriesSql(db, kind, columns, order));
    query.exec();
    return rows(query, columns.size());
}

QStringList DictionaryTexts(const QSqlDatabase &db, int kind, const QString &column, DictionaryOrder order)
{
    QStringList texts;
    // One column was asked for, so constFirst() has a value in each row; a NULL becomes an empty
    // text.
    for (const QVariantList &row : DictionaryEntries(db, kind, {column}, order))
        texts.append(row.constFirst().toString());
    return texts;
}

std::optional<QVariantList> DictionaryEntry(const QSqlDatabase &db, int kind, const QString &match,
                                            const QVariant &value, const QStringList &columns)
{
    // The limit follows ORDER BY SLO_ID, so the row kept is the matching one with the lowest
    // SLO_ID.
    db::Query query(db, DictionaryEntriesSql(db, kind, columns, DictionaryOrder::ById, {match})
                            + db::dialectOf(db).limitClause(1));
    query.bind(u":"_s + match, value).exec();
    const QList<QVariantList> found = rows(query, columns.size());
    if (found.isEmpty())
        return std::nullopt;
    return found.constFirst();
}

} // namespace tmr
