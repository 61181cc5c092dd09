/*
 * Turns a list's column filters and range search into row filters, and works out the field and
 * pattern of a range search. The results of RangeSearchField and RangeSearchValue fit the range
 * fields of ListQueryState, which ListRowFilters reads together with the columns. The functions
 * keep no state between calls.
 */
#include "foundation/grid/list_query.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

bool isPlainOutputName(const QString &name)
{
    static const QRegularExpression plain(u"^[\\p{L}_][\\p{L}\\p{N}_]*$"_s);
    return plain.match(name).hasMatch();
}

// The pointer leads into the caller's list and is valid only while that list lives unchanged.
const ListFilterColumn *columnOf(const QList<ListFilterColumn> &columns, const QString &field)
{
    for (const ListFilterColumn &column : columns) {
        if (!column.field.isEmpty() && column.field.compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

} // namespace

QList<GridRowFilter> ListRowFilters(const ListQueryState &state)
{
    QList<GridRowFilter> filters;
    for (const ListFilterColumn &column : state.columns) {
        if (column.visible && !column.filter.isEmpty() && isPlainOutputName(column.field))
            filters.append({column.field, column.filter});
    }
    if (!state.rangeField.isEmpty()) {
        // Unlike the column filters above, the range search also applies to a hidden column.
        const ListFilterColumn *column = columnOf(state.columns, state.rangeField);
        // An empty value still leaves out the rows without one ("LIKE '%'").
        if (column && isPlainOutputName(column->field))
            filters.append({column->field, state.rangeValue.isEmpty() ? u"%"_s : state.rangeValue});
    }
    return filters;
}

std::optional<QString> RangeSearchField(const QString &orderFields, const QList<ListFilterColumn> &columns)
{
    QString field = orderFields.section(u',', 0, 0).trimmed();
    // For "nazwa desc, id" the first section is "nazwa desc", and cutting at " DESC" leaves
    // "nazwa".
    const qsizetype desc = field.indexOf(u" DESC"_s, 0, Qt::CaseInsensitive);
    if (desc >= 0)
        field = field.left(desc).trimmed();
    if (field.isEmpty())
        return std::nullopt;
    const ListFilterColumn *column = columnOf(columns, field);
    if (!column || !isTextKind(column->kind))
        return std::nullopt;
    return column->field;
}

QString RangeSearchValue(const QString &typed, const QString &currentValue, bool contains)
{
    const QString value = typed.isEmpty() ? currentValue : typed;
    return contains ? u'%' + value : value;
}

} // namespace tmr
