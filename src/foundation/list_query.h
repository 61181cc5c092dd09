#pragma once

// The tail of a list window's query: the conditions of its column filters
// and of its range search, with their values bound by name, and the field
// and value of a range search. A list's query callback writes its own
// SELECT and WHERE and appends the conditions, so no caller builds them by
// hand. Field names come from the grid and are checked against the grid's
// columns; every value is bound; texts compare without regard to letter
// case, Polish letters included, on both engines.

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/grid_columns.h"
#include "foundation/order_by.h"

#include <QList>
#include <QString>

#include <optional>

namespace tmr {

// One column of the list's grid as the query tail sees it.
struct ListFilterColumn
{
    QString field;                          // the query's field (output name)
    GridFieldKind kind = GridFieldKind::Text;
    bool visible = true;
    QString filter;                         // the column filter: the field begins with it ('' none)
};

// What the conditions are made of: the grid's columns in query order, the
// range search (ZAKRES_POLE, ZAKRES_WARTOSC) and the sort list, whose
// column stands in for a field that the query selects under another name.
struct ListQueryState
{
    QList<ListFilterColumn> columns;
    QString rangeField;
    QString rangeValue;                     // "%" in front: the field contains the rest
    TSortList sortList;
};

// The conditions and their values. Every condition begins with " AND ", so
// the tail follows the query's own WHERE clause.
struct ListQueryTail
{
    QString conditions;
    db::Bindings bindings;
};

// The conditions of a list's query:
// - for every visible column with a filter, in column order, the field
//   begins with the filter (parameter ":ZAKRES" + the column's index): a
//   text field compared without regard to letter case, any other field
//   by its text ("2024-01" finds the dates of January 2024);
// - with a range field, " AND ( " + the field LIKE :ZAKRES + " ) ", the
//   value followed by "%".
// "%" and "_" typed in a value keep their LIKE meaning (any text, any one
// character), as the users of these lists know them. A field that is not a
// column of the grid, or that is not a plain name, adds no condition.
ListQueryTail BuildListQueryTail(const db::SqlDialect &dialect, const ListQueryState &state);

// The SQL column of a list field: the sort list's column when the sort list
// names the field, else the field itself, written in brackets ("[KON_SKROT]",
// "[k].[KON_SKROT]"). Nothing when it is not a plain (optionally qualified) name.
std::optional<QString> ListFieldColumn(const QString &field, const TSortList &sortList);

// The field a range search ("BZA", "BZS") searches: the first of the grid's
// order fields (the text before the first ","), without " DESC", when it is a
// text column of the grid; nothing otherwise.
std::optional<QString> RangeSearchField(const QString &orderFields, const QList<ListFilterColumn> &columns);

// ZAKRES_WARTOSC of a range search: the typed text, or the current row's
// value when nothing is typed; "%" in front for "contains".
QString RangeSearchValue(const QString &typed, const QString &currentValue, bool contains);

} // namespace tmr
