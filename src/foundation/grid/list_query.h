#pragma once

// The row filters of a list window's query: its column filters and its
// range search, as conditions on the query's output columns (see
// GridRowFilter), and the field and value of a range search. The grid's
// model applies them around the list's own SELECT, so no list writes them
// into its query; field names come from the grid and are checked against
// the grid's columns, values are bound, texts compare without regard to
// letter case, Polish letters included, on both engines.

#include "foundation/grid/grid_columns.h"
#include "foundation/grid/grid_query_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace tmr {

// One column of the list's grid as the filters see it.
struct ListFilterColumn
{
    QString field;                          // the query's field (output name)
    GridFieldKind kind = GridFieldKind::Text;
    bool visible = true;
    QString filter;                         // the column filter: the field begins with it ('' none)
};

// What the filters are made of: the grid's columns in query order and the
// range search (ZAKRES_POLE, ZAKRES_WARTOSC).
struct ListQueryState
{
    QList<ListFilterColumn> columns;
    QString rangeField;
    QString rangeValue;                     // "%" in front: the field contains the rest
};

// The row filters of a list:
// - for every visible column with a filter, in column order, the column
//   begins with the filter;
// - with a range field, the field begins with the range value.
// "%" and "_" typed in a value keep their LIKE meaning (any text, any one
// character), as the users of these lists know them. A field that is not a
// column of the grid, or that is not a plain name, gives no filter.
QList<GridRowFilter> ListRowFilters(const ListQueryState &state);

// The field a range search ("BZA", "BZS") searches: the first of the grid's
// order fields (the text before the first ","), without " DESC", when it is a
// text column of the grid; nothing otherwise.
std::optional<QString> RangeSearchField(const QString &orderFields, const QList<ListFilterColumn> &columns);

// ZAKRES_WARTOSC of a range search: the typed text, or the current row's
// value when nothing is typed; "%" in front for "contains".
QString RangeSearchValue(const QString &typed, const QString &currentValue, bool contains);

} // namespace tmr
