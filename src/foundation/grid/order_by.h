#pragma once

// Sort orders of grid lists: the grid's order text ("KON_NAZWA1,KON_ID DESC")
// turned into the ORDER BY list of its query. The names of the list are
// written in brackets ("[KON_NAZWA1]") and quoted the engine's way by the
// dialect (SqlDialect::translateBrackets). A field name taken from a grid is
// checked against the grid's columns: nothing typed by a user reaches the SQL.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {

// One pair of a list's sort list: the field as the grid shows it and the
// column of the query to sort by instead.
struct SortListEntry
{
    QString poleWidok;
    QString poleBaza;

    bool operator==(const SortListEntry &) const = default;
};

using TSortList = QList<SortListEntry>;

// The ORDER BY list of a grid's order text. Each comma-separated item is a
// field name, optionally followed by ASC or DESC: a plain name is put in
// brackets (KON_ID DESC gives [KON_ID] DESC), a qualified name ("t.NAME")
// stays as written, and a name of the sort list is replaced by the list's
// column ([column] + the rest). An item whose field (the name after any
// qualifier) is neither one of gridFields nor a sort-list field, or that is
// not a plain name with a direction, is dropped. Items are joined by ",".
// An empty result becomes defaultOrder. When keyColumn is given and no item
// names it, it is appended after ", " (alone when the result is empty), with
// " DESC" when the result holds DESC, so that the order is total.
QString BuildOrderBy(const QString &orderText, const QString &defaultOrder, const QString &keyColumn,
                     const TSortList &sortList, const QStringList &gridFields);

// One item of an ORDER BY list: the column's name, without brackets and
// qualifier, and its direction.
struct OrderItem
{
    QString name;
    bool descending = false;

    bool operator==(const OrderItem &) const = default;
};

// The items of an ORDER BY list as BuildOrderBy writes it ("[A],[B] DESC, ID").
// Nothing when an item is not a plain (bracketed or qualified) name with an
// optional ASC or DESC.
std::optional<QList<OrderItem>> ParseOrderBy(const QString &orderBy);

} // namespace tmr
