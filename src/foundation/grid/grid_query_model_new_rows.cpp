// The grid query model's new rows: a row added in the table at once, or
// shown empty below the rows and written as a whole when it is posted.

#include "foundation/grid/grid_query_model.h"

#include "db/schema_catalogue.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/row_insert.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

namespace tmr {

// Adds rows in two ways: an inserter writes one to the table at once, or a pending row is kept
// below the last row until it is posted. The pending row sits at position m_total, its values in
// column order and those of unlisted fields apart. Edits only change these values; posting hands
// them to the writer as one map. After either kind of write the list is read again with the marks
// carried over.
GridQueryModel::RowInserter GridQueryModel::tableInserter(const QSqlDatabase &db, const QString &table,
                                                         const QString &keyColumn)
{
    return [db, table, keyColumn]() -> QVariant {
        // Checked when a row is added, not when the inserter is made; the error thrown here is
        // shown by insertNewRow().
        const std::optional<db::Column> key = db::catalogue().column(table, keyColumn);
        if (!key || key->type != db::ColumnType::Identity)
            throw Error(u"Nie można dodać pozycji."_s, table + u'.' + keyColumn);
        return tmr::insertRow(db, table, {});
    };
}

void GridQueryModel::reread()
{
    // open() clears the marks, so they are copied first, together with the order they were made
    // in, and put back afterwards.
    const GridMarks marks = m_marks;
    const QList<OrderItem> marksOrder = m_marksOrder;
    open();
    if (marks.isEmpty())
        return;
    m_marks = marks;
    m_marksOrder = marksOrder;
    m_markedTotalsValid = false;
    markRowsChanged();
}

std::optional<int> GridQueryModel::insertNewRow()
{
    if (!m_open || !canInsertRows())
        return std::nullopt;
    QVariant key;
    try {
        key = m_inserter();
        reread();
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"nowego wiersza"_s);
        return std::nullopt;
    }
    // The position comes from the current order and filters, so the new row need not be the last
    // one.
    return rowOfKey(key);
}

std::optional<int> GridQueryModel::showNewRow(const QVariantMap &values)
{
    if (!m_open || !m_newRowWriter || m_readOnly)
        return std::nullopt;
    if (m_newRowShown)
        return m_total;
    if (m_replacing)
        return std::nullopt;
    // The pending row is numbered right after the whole result: with 2500 rows it is row 2500.
    // Views must therefore have been offered all the rows before it, or the insertion announced
    // below would leave a gap.
    while (m_exposed < m_total)
        exposeRow(m_exposed);
    QVariantList row(m_fields.size());
    m_newRowExtra.clear();
    // Fields the list lacks are kept under upper-case names, like the list's own, so
    // newRowValues() can merge both into one map.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int column = fieldIndex(it.key());
        if (column >= 0)
            row[column] = it.value();
        else
            m_newRowExtra.insert(it.key().toUpper(), it.value());
    }
    beginInsertRows(QModelIndex(), m_total, m_total);
    m_newRowValues = row;
    m_newRowShown = true;
    endInsertRows();
    return m_total;
}

std::optional<int> GridQueryModel::newRow() const
{
    return m_newRowShown ? std::optional<int>(m_total) : std::nullopt;
}

std::optional<QVariant> GridQueryModel::postNewRow()
{
    if (!m_newRowShown)
        return std::nullopt;
    QVariant key = m_keyColumn >= 0 ? m_newRowValues.value(m_keyColumn) : QVariant();
    if (key.isNull()) {
        try {
            key = m_newRowWriter(newRowValues());
        } catch (...) {
            ReportWriteError(WriteAction::Save, u"nowego wiersza"_s);
            return std::nullopt;
        }
        // No key means the row is not complete yet: it stays shown with its values, and the list
        // is not read again.
        if (key.isNull())
            return std::nullopt;
    }
    reread();
    // Sent after the list is read again, so a receiver looking up the key searches the new rows.
    emit newRowWritten(key);
    return key;
}

void GridQueryModel::dropNewRow()
{
    if (!m_newRowShown)
        return;
    beginRemoveRows(QModelIndex(), m_total, m_total);
    m_newRowShown = false;
    m_newRowValues.clear();
    endRemoveRows();
}

QVariantMap GridQueryModel::newRowValues() const
{
    QVariantMap values;
    if (!m_newRowShown)
        return values;
    values = m_newRowExtra;
    for (int column = 0; column < m_fields.size() && column < m_newRowValues.size(); ++column) {
        // Empty cells are left out, so the writer can tell a field without a value by its absence.
        if (!m_newRowValues.at(column).isNull())
            values.insert(m_fields.at(column), m_newRowValues.at(column));
    }
    return values;
}

bool GridQueryModel::writeNewRowCell(int column, const QVariant &value)
{
    // Only kept: the row is written as a whole by postNewRow, once it is
    // left or the window saves, so the cursor stays in the row while it is
    // being typed.
    const int row = m_total;
    const std::optional<QVariant> converted = cellValue(column, value);
    // A refused text leaves the cell's earlier value in place.
    if (!converted)
        return false;
    m_newRowValues[column] = *converted;
    emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
    return true;
}

} // namespace tmr
