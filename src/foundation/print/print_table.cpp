/*
 * Reads single cells, columns and numbers out of a grid's contents, tolerating indexes out of
 * range and rows shorter than the column list. value() falls back to text() cell by cell, and
 * printValueNumber() turns a result of either into a number or nullopt.
 */
#include "foundation/print/print_table.h"

using namespace Qt::StringLiterals;

namespace tmr {

QString PrintTable::text(int row, int column) const
{
    if (row < 0 || row >= rows.size())
        return {};
    const QStringList &cells = rows.at(row);
    return column >= 0 && column < cells.size() ? cells.at(column) : QString();
}

QVariant PrintTable::value(int row, int column) const
{
    if (row >= 0 && row < values.size()) {
        const QVariantList &cells = values.at(row);
        if (column >= 0 && column < cells.size())
            return cells.at(column);
    }
    return text(row, column);
}

// An empty name finds nothing, even if a column has an empty field; of equal names the first
// column wins.
int PrintTable::columnOf(const QString &field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (!field.isEmpty() && columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<double> printValueNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toDouble();
    default:
        break;
    }
    // "1 234,50", with a plain or no-break blank, is read as 1234.5; "1.234,50" becomes "1.234.50"
    // and gives nullopt, as an empty text does.
    QString text = value.toString().trimmed();
    text.remove(u' ');
    text.remove(QChar(0x00A0));
    text.replace(u',', u'.');
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace tmr
