#pragma once

// The entries of one dictionary kind (rows of table slownik) as the other
// windows and rules read them for their lists and look-ups. The entries
// always come in a stated order, so a list reads the same on every engine:
// texts in Polish order, ties and the plain order by SLO_ID.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tmr {

enum class DictionaryOrder {
    ById,    // as the entries were added
    ByCode,  // SLO_KOD
    ByName,  // SLO_NAZWA
};

// The SELECT of the columns of a kind's entries (columns {"*"} for every
// column). Each column of `matches` adds the condition that it equals the
// value bound to ":" and the column's name (":SLO_KOD"). For grids, record
// buffers and prompts that take SQL text; the kind is part of the text.
QString DictionaryEntriesSql(const QSqlDatabase &db, int kind, const QStringList &columns,
                             DictionaryOrder order = DictionaryOrder::ById, const QStringList &matches = {});
// The same in the order of SLO_ID, which needs no engine (a subquery of a
// statement written before its connection is known).
QString DictionaryEntriesSql(int kind, const QStringList &columns, const QStringList &matches = {});

// The entries of a kind, each the values of `columns` in their order.
// Throws DbError.
QList<QVariantList> DictionaryEntries(const QSqlDatabase &db, int kind, const QStringList &columns,
                                      DictionaryOrder order = DictionaryOrder::ById);

// One column of a kind's entries as texts. Throws DbError.
QStringList DictionaryTexts(const QSqlDatabase &db, int kind, const QString &column,
                            DictionaryOrder order = DictionaryOrder::ById);

// The first entry (by SLO_ID) of a kind whose column `match` equals value;
// nothing when no entry does. Throws DbError.
std::optional<QVariantList> DictionaryEntry(const QSqlDatabase &db, int kind, const QString &match,
                                            const QVariant &value, const QStringList &columns);

} // namespace tmr
