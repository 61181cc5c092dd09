// The grid query model's marks and totals: the sums and counts of the
// total columns over all rows and over the marked ones, and the marked
// rows kept by key.

#include "foundation/grid/grid_query_model.h"

#include "db/query.h"
#include "foundation/grid/grid_query_model_internal.h"
#include "platform/error.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tmr {

using grid_query_model_internal::derivedTable;

namespace {

// Reads column totals in SQL and answers for the rows marked by key. A total is held as a sum and
// a count, taken over the whole result or over chunks of keys bound in an IN list, and becomes the
// shown value only when asked for. A change of marks invalidates the marked totals, and the next
// request computes them again. When everything is marked, they are the overall totals less those
// of the unmarked keys, so the overall totals must be current by then.
double cellNumber(const QVariant &value, bool *ok)
{
    // SUM over no values gives NULL; the cleared flag lets a caller tell that from a real 0.
    if (value.isNull()) {
        *ok = false;
        return 0;
    }
    // A sum that arrives as text is parsed with "." as the decimal sign whatever the locale, so "
    // 1234.50" gives 1234.5.
    return value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(ok) : value.toDouble(ok);
}

// A count of 3 gives ":tmr_k0, :tmr_k1, :tmr_k2". The names must match those of keyBindings, which
// also start from 0 for each chunk.
QString keyList(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(u":tmr_k"_s + QString::number(i));
    return names.join(u", "_s);
}

db::Bindings keyBindings(const QVariantList &keys, qsizetype from, qsizetype count)
{
    db::Bindings bindings;
    for (qsizetype i = 0; i < count; ++i)
        bindings.append({u":tmr_k"_s + QString::number(i), keys.at(from + i)});
    return bindings;
}

} // namespace

// Takes the columns from the structure passed in, not from the model's fields, so it can run
// before the model adopts them. One statement reads the row count and the totals together, and the
// outputs are set only after it has succeeded: a query that throws leaves them untouched.
void GridQueryModel::readTotals(const Structure &structure, int *total, Totals *totals) const
{
    const QStringList &totalFields = structure.totalFields;
    QStringList items{u"COUNT(*)"_s};
    for (const QString &field : totalFields) {
        const QString column = derivedTable + u'.' + sqlName(structure.fields, structure.names, field);
        items << totalItems(field, column);
    }
    db::Query query(m_db, u"SELECT "_s + items.join(u", "_s) + u" FROM "_s + source());
    query.bind(rowsBindings()).exec();
    *total = 0;
    totals->clear();
    if (!query.next())
        return;
    *total = query.value(0).toInt();
    // Column 0 is the row count, then each field has a sum and a count: field 0 is in columns 1
    // and 2, field 1 in columns 3 and 4.
    for (int i = 0; i < totalFields.size(); ++i) {
        bool ok = false;
        Accumulator a;
        a.sum = cellNumber(query.value(1 + 2 * i), &ok);
        if (!ok)
            a.sum = 0;
        a.count = query.value(2 + 2 * i).toLongLong();
        totals->insert(totalFields.at(i), a);
    }
}

void GridQueryModel::readTotals()
{
    int total = 0;
    Totals totals;
    Structure structure;
    structure.fields = m_fields;
    structure.names = m_names;
    structure.totalFields = m_totalFields;
    readTotals(structure, &total, &totals);
    // The row count stays as the rows were read; only the sums change.
    m_totals = totals;
    // With everything marked, the marked totals are derived from the sums just replaced.
    m_markedTotalsValid = false;
}

// Adds up the totals of the given keys chunk by chunk: 1200 keys take three statements, of 500,
// 500 and 200. Sums and counts can be added across chunks, where averages could not. Keys outside
// the filtered result add nothing.
GridQueryModel::Totals GridQueryModel::totalsOfKeys(const QVariantList &keys) const
{
    Totals totals;
    if (m_totalFields.isEmpty() || m_keyColumn < 0)
        return totals;
    QStringList items;
    for (const QString &field : m_totalFields)
        items << totalItems(field, column(field));
    for (qsizetype from = 0; from < keys.size(); from += KeyChunk) {
        const int count = int(qMin<qsizetype>(KeyChunk, keys.size() - from));
        db::Query query(m_db, u"SELECT "_s + items.join(u", "_s) + u" FROM "_s + source() + u" WHERE "_s
                                  + column(m_fields.at(m_keyColumn)) + u" IN ("_s + keyList(count) + u')');
        query.bind(rowsBindings()).bind(keyBindings(keys, from, count)).exec();
        if (!query.next())
            continue;
        // There is no leading row count here, so field 1 is in columns 2 and 3, not 3 and 4 as in
        // readTotals.
        for (int i = 0; i < m_totalFields.size(); ++i) {
            bool ok = false;
            const double sum = cellNumber(query.value(2 * i), &ok);
            Accumulator &a = totals[m_totalFields.at(i)];
            if (ok)
                a.sum += sum;
            a.count += query.value(2 * i + 1).toLongLong();
        }
    }
    return totals;
}

void GridQueryModel::computeMarkedTotals() const
{
    if (m_markedTotalsValid)
        return;
    // Set before the queries run, so a failure is reported once and the totals stay empty until
    // the marks or the overall totals change; otherwise each request for a total would repeat the
    // failing query.
    m_markedTotalsValid = true;
    m_markedTotals.clear();
    if (m_marks.isEmpty() || m_totalFields.isEmpty())
        return;
    try {
        if (m_marks.allMarked()) {
            // Every row but the unmarked ones.
            const Totals excluded = totalsOfKeys(m_marks.excludedKeys());
            // With 10 rows summing to 100 and two unmarked rows summing to 15, this leaves 85 over
            // 8 rows, and an average column then shows 10.625.
            for (const QString &field : m_totalFields) {
                Accumulator a = m_totals.value(field);
                const Accumulator e = excluded.value(field);
                a.sum -= e.sum;
                a.count -= e.count;
                m_markedTotals.insert(field, a);
            }
        } else {
            m_markedTotals = totalsOfKeys(m_marks.keys());
        }
    } catch (const Error &e) {
        m_markedTotals.clear();
        reportFailure(e.message());
    }
}

QStringList GridQueryModel::totalItems(const QString &field, const QString &column) const
{
    // A row count adds nothing up: a text column summed would fail on PostgreSQL.
    for (const GridColumnSpec &spec : m_specs)
        if (spec.field.compare(field, Qt::CaseInsensitive) == 0 && spec.total == TotalKind::Count)
            return {u"0"_s, u"COUNT(*)"_s};
    // COUNT of the column skips nulls, so an average divides by the number of values and not by
    // the number of rows.
    return {u"SUM("_s + column + u')', u"COUNT("_s + column + u')'};
}

QVariant GridQueryModel::totalValue(const QString &field, const Totals &totals) const
{
    const int c = fieldIndex(field);
    if (c < 0 || !m_totalFields.contains(m_fields.at(c)))
        return {};
    const Accumulator a = totals.value(m_fields.at(c));
    if (columnSpec(c).total == TotalKind::Count)
        return qlonglong(a.count);
    if (columnSpec(c).total == TotalKind::Average) {
        // A typed null keeps "no average" apart from an average of 0, and avoids dividing by zero.
        if (a.count <= 0)
            return QVariant(QMetaType::fromType<double>());
        return a.sum / double(a.count);
    }
    return a.sum;
}

QVariant GridQueryModel::total(const QString &field) const
{
    return totalValue(field, m_totals);
}

QVariant GridQueryModel::markedTotal(const QString &field) const
{
    computeMarkedTotals();
    return totalValue(field, m_markedTotals);
}

void GridQueryModel::refreshTotals()
{
    if (!m_open)
        return;
    readTotals();
    emit totalsChanged();
    if (!m_fields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

bool GridQueryModel::isMarked(int row) const
{
    if (m_marks.isEmpty())
        return false;
    return m_marks.contains(keyAt(row));
}

void GridQueryModel::setMarked(int row, bool marked)
{
    setKeyMarked(keyAt(row), marked);
}

bool GridQueryModel::toggleMarked(int row)
{
    const QVariant key = keyAt(row);
    if (key.isNull())
        return false;
    setKeyMarked(key, !m_marks.contains(key));
    // Read back from the marks, so the result is the state now in force.
    return m_marks.contains(key);
}

void GridQueryModel::setKeyMarked(const QVariant &key, bool marked)
{
    // A row without a key cannot be marked, and a request that changes nothing sends no signals.
    if (key.isNull() || m_marks.contains(key) == marked)
        return;
    if (marked)
        m_marks.mark(key);
    else
        m_marks.unmark(key);
    m_markedTotalsValid = false;
    markRowsChanged();
}

void GridQueryModel::markAll()
{
    if (!m_open || m_keyColumn < 0)
        return;
    m_marks.markAll();
    // A later sort() replaces m_order; this copy keeps the marking order for markedKeys() and
    // forEachMarkedRow().
    m_marksOrder = m_order;
    m_markedTotalsValid = false;
    markRowsChanged();
}

void GridQueryModel::clearMarks()
{
    if (m_marks.isEmpty())
        return;
    m_marks.clear();
    m_markedTotalsValid = false;
    markRowsChanged();
}

void GridQueryModel::markRowsChanged()
{
    // Only the exposed rows are known to views, so the range ends there and not at the last row of
    // the result. The headers are announced too, since they carry the marked totals.
    if (m_exposed > 0 && !m_fields.isEmpty())
        emit dataChanged(index(0, 0), index(m_exposed - 1, int(m_fields.size()) - 1),
                         {Qt::CheckStateRole, MarkedRole, Qt::BackgroundRole});
    emit marksChanged();
    if (!m_fields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

QVariantList GridQueryModel::markedKeys() const
{
    if (!m_marks.allMarked())
        return m_marks.keys();
    return markedKeysIn(m_marksOrder);
}

QVariantList GridQueryModel::markedKeysInRowOrder() const
{
    if (m_marks.isEmpty())
        return {};
    return markedKeysIn(m_order);
}

// Reads every key of the result in the given order and tests each against the marks here, so the
// number of marks never reaches the SQL. A marked key that the filters leave out is not returned.
QVariantList GridQueryModel::markedKeysIn(const QList<OrderItem> &order) const
{
    QVariantList keys;
    if (!m_open || m_keyColumn < 0)
        return keys;
    const QString key = column(m_fields.at(m_keyColumn));
    db::Query query(m_db, u"SELECT "_s + key + u" FROM "_s + source() + orderSql(order));
    query.bind(rowsBindings()).exec();
    while (query.next()) {
        const QVariant value = query.value(0);
        if (m_marks.contains(value))
            keys.append(value);
    }
    return keys;
}

void GridQueryModel::forEachMarkedRow(const RowVisitor &visit) const
{
    if (!m_open || m_keyColumn < 0 || m_marks.isEmpty())
        return;
    const int columns = int(m_fields.size());
    if (m_marks.allMarked()) {
        db::Query query(m_db, u"SELECT * FROM "_s + source() + orderSql(m_marksOrder));
        query.bind(rowsBindings()).exec();
        while (query.next()) {
            if (!m_marks.contains(query.value(m_keyColumn)))
                continue;
            QVariantList values;
            for (int c = 0; c < columns; ++c)
                values.append(query.value(c));
            if (!visit(values))
                return;
        }
        return;
    }
    const QVariantList &keys = m_marks.keys();
    const QString key = column(m_fields.at(m_keyColumn));
    for (qsizetype from = 0; from < keys.size(); from += KeyChunk) {
        const int count = int(qMin<qsizetype>(KeyChunk, keys.size() - from));
        db::Query query(m_db, u"SELECT * FROM "_s + source() + u" WHERE "_s + key + u" IN ("_s + keyList(count) + u')');
        query.bind(rowsBindings()).bind(keyBindings(keys, from, count)).exec();
        // An IN list returns its rows in no particular order, so a chunk is collected by key text
        // first and then visited in marking order.
        QHash<QString, QVariantList> rows;
        while (query.next()) {
            QVariantList values;
            for (int c = 0; c < columns; ++c)
                values.append(query.value(c));
            rows.insert(GridMarks::keyText(values.at(m_keyColumn)), values);
        }
        for (int i = 0; i < count; ++i) {
            // A marked key with no row in the result is passed over; a visitor returning false
            // ends the whole walk, not just this chunk.
            const auto it = rows.constFind(GridMarks::keyText(keys.at(from + i)));
            if (it != rows.cend() && !visit(it.value()))
                return;
        }
    }
}

} // namespace tmr
