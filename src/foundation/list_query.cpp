#include "foundation/list_query.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The width of the text a number or date is compared as.
constexpr int valueTextWidth = 40;

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return plain.match(name).hasMatch();
}

// The LIKE pattern of a typed value followed by "%": the escape character
// itself is taken literally, "%" and "_" keep their meaning.
QString beginsWithPattern(const QString &value)
{
    QString pattern = value;
    pattern.replace(u'\\', u"\\\\"_s);
    return pattern + u'%';
}

const ListFilterColumn *columnOf(const QList<ListFilterColumn> &columns, const QString &field)
{
    for (const ListFilterColumn &column : columns) {
        if (!column.field.isEmpty() && column.field.compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

} // namespace

std::optional<QString> ListFieldColumn(const QString &field, const TSortList &sortList)
{
    QString name = field.trimmed();
    for (const SortListEntry &entry : sortList) {
        if (entry.poleWidok.compare(name, Qt::CaseInsensitive) == 0) {
            name = entry.poleBaza.trimmed();
            break;
        }
    }
    const QStringList parts = name.split(u'.');
    if (parts.size() > 2)
        return std::nullopt;
    QStringList bracketed;
    for (const QString &part : parts) {
        if (!isPlainName(part))
            return std::nullopt;
        bracketed.append(u'[' + part + u']');
    }
    return bracketed.join(u'.');
}

ListQueryTail BuildListQueryTail(const db::SqlDialect &dialect, const ListQueryState &state)
{
    ListQueryTail tail;
    for (int index = 0; index < state.columns.size(); ++index) {
        const ListFilterColumn &column = state.columns.at(index);
        if (!column.visible || column.field.isEmpty() || column.filter.isEmpty())
            continue;
        const std::optional<QString> sqlColumn = ListFieldColumn(column.field, state.sortList);
        if (!sqlColumn)
            continue;
        const QString parameter = u":ZAKRES"_s + QString::number(index);
        QString condition;
        if (column.kind == GridFieldKind::Text || column.kind == GridFieldKind::Unknown)
            condition = dialect.likeIgnoreCase(*sqlColumn, parameter);
        else
            condition = u"CAST("_s + *sqlColumn + u" AS VARCHAR("_s + QString::number(valueTextWidth) + u")) LIKE "_s
                      + parameter + u" ESCAPE '\\'"_s;
        tail.conditions += u" AND "_s + condition;
        tail.bindings.append({parameter, beginsWithPattern(column.filter)});
    }
    if (!state.rangeField.isEmpty()) {
        const ListFilterColumn *column = columnOf(state.columns, state.rangeField);
        const std::optional<QString> sqlColumn = column ? ListFieldColumn(column->field, state.sortList) : std::nullopt;
        if (sqlColumn) {
            tail.conditions += u" AND ( "_s + dialect.likeIgnoreCase(*sqlColumn, u":ZAKRES"_s) + u" ) "_s;
            tail.bindings.append({u":ZAKRES"_s, beginsWithPattern(state.rangeValue)});
        }
    }
    return tail;
}

std::optional<QString> RangeSearchField(const QString &orderFields, const QList<ListFilterColumn> &columns)
{
    QString field = orderFields.section(u',', 0, 0).trimmed();
    const qsizetype desc = field.indexOf(u" DESC"_s, 0, Qt::CaseInsensitive);
    if (desc >= 0)
        field = field.left(desc).trimmed();
    if (field.isEmpty())
        return std::nullopt;
    const ListFilterColumn *column = columnOf(columns, field);
    if (!column || column->kind != GridFieldKind::Text)
        return std::nullopt;
    return column->field;
}

QString RangeSearchValue(const QString &typed, const QString &currentValue, bool contains)
{
    const QString value = typed.isEmpty() ? currentValue : typed;
    return contains ? u'%' + value : value;
}

} // namespace tmr
