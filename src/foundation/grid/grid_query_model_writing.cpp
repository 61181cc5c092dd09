// The grid query model's writing: a cell's typed text checked and written
// through the cell writer, the table's writer and deleter, rows deleted and
// columns made read-only.

#include "foundation/grid/grid_query_model.h"

#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "foundation/data/query_errors.h"
#include "foundation/records/polish_formats.h"
#include "platform/error.h"
#include "platform/messages.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// A value written into a catalogued column: a text converted as typed text
// is (refused naming the column), a one-line text without tabs and line
// breaks and cut to the column's width.
QVariant storedColumnValue(const QString &table, const QString &field, const QVariant &value)
{
    // Only strings are converted here. A number, a date or a typeless null passes on as it came.
    if (value.typeId() != QMetaType::QString)
        return value;
    const std::optional<db::Column> column = db::catalogue().column(table, field);
    if (!column)
        return value;
    const TypedKind kind = typedKindOf(*column);
    if (kind == TypedKind::Other)
        return value;
    const std::optional<QVariant> typed = typedValue(kind, value.toString(), column->width);
    // The exception leaves the writer before its UPDATE runs, so a refused text changes nothing in
    // the table.
    if (!typed)
        throw Error(refusedTypedText(kind, field.toUpper(), value.toString()));
    return *typed;
}

// Which part of a date-time a display format shows ("yyyy/mm/dd" the day,
// "hh:nn:ss" the hour); Whole for both or no format.
enum class DateTimePart { Whole, Day, Hour };

// Looks only for letters that belong to one part: y and d for the day, h and n for the hour. The m
// is left out because it can mean a month as well as a minute, so a format of "mm" alone counts as
// Whole.
DateTimePart shownPart(TypedKind kind, const GridColumnSpec &spec)
{
    if (kind != TypedKind::DateTime || spec.displayFormat.isEmpty())
        return DateTimePart::Whole;
    const QString format = spec.displayFormat.toLower();
    const bool day = format.contains(u'y') || format.contains(u'd');
    const bool hour = format.contains(u'h') || format.contains(u'n');
    // Equal flags cover two cases: both parts shown ("yyyy/mm/dd hh:nn") and neither recognised.
    if (day == hour)
        return DateTimePart::Whole;
    return day ? DateTimePart::Day : DateTimePart::Hour;
}

} // namespace

// Without a writer, writeCell refuses each stored row. Cells of the new row go through
// writeNewRowCell and do not depend on it.
void GridQueryModel::setCellWriter(CellWriter writer)
{
    m_writer = std::move(writer);
}

// The kind of the value as it is stored, whatever part of it the column shows. The catalogue
// decides where it knows the column, otherwise the kind of the query's field does. A column out of
// range counts as Text.
TypedKind GridQueryModel::storedTypedKind(int column) const
{
    if (column < 0 || column >= m_fields.size())
        return TypedKind::Text;
    // The size test must come first, because m_catalogued may be shorter than m_fields and at()
    // needs a valid index.
    if (column < m_catalogued.size() && m_catalogued.at(column)) {
        if (const std::optional<db::Column> c = catalogueColumnOf(m_fields.at(column)))
            return typedKindOf(*c);
    }
    return typedKindOf(m_kinds.at(column), columnSpec(column).money);
}

// The kind the user types, which may be narrower than the stored one: a DateTime shown as "hh:nn"
// is typed as a Time. joinedDateTimePart later adds the half that was not typed.
TypedKind GridQueryModel::typedKind(int column) const
{
    const TypedKind stored = storedTypedKind(column);
    switch (shownPart(stored, columnSpec(column))) {
    case DateTimePart::Day:
        return TypedKind::Date;
    case DateTimePart::Hour:
        return TypedKind::Time;
    case DateTimePart::Whole:
        break;
    }
    return stored;
}

// Gives 0 where there is no width to apply: a column out of range, a kind other than Text, or a
// field the catalogue does not describe.
int GridQueryModel::typedWidth(int column) const
{
    if (column < 0 || column >= m_fields.size() || typedKind(column) != TypedKind::Text)
        return 0;
    const std::optional<db::Column> c = catalogueColumnOf(m_fields.at(column));
    return c ? c->width : 0;
}

QString GridQueryModel::typedText(int row, int column) const
{
    const QVariant stored = shownValue(row, column);
    // A Time column may hold a whole date-time, whose hour has to be taken out first. A value that
    // is already a QTime, or null, goes the general way below.
    if (typedKind(column) == TypedKind::Time && !stored.isNull() && stored.typeId() != QMetaType::QTime) {
        // The hour of a date-time, as the column shows it.
        const QDateTime dateTime = db::toDateTime(stored);
        return dateTime.isValid() ? formatLongTime(dateTime.time()) : QString();
    }
    return tmr::typedText(typedKind(column), stored);
}

// Runs the same conversion as cellValue, with the same kind and width, so the two agree on what is
// refused. An empty result means the text is accepted.
std::optional<QString> GridQueryModel::refusalOf(int column, const QString &text) const
{
    const TypedKind kind = typedKind(column);
    if (typedValue(kind, text, typedWidth(column)))
        return std::nullopt;
    const QString caption = columnSpec(column).caption;
    return refusedTypedText(kind, caption.isEmpty() ? m_fields.at(column) : caption, text);
}

std::optional<QVariant> GridQueryModel::cellValue(int column, const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const std::optional<QVariant> typed = typedValue(typedKind(column), value.toString(), typedWidth(column));
    // Dereferencing is valid because refusalOf repeats the conversion that has just failed, and so
    // returns a message.
    if (!typed)
        warning(*refusalOf(column, value.toString()));
    return typed;
}

// Completes a typed day or hour with the other half of the current value. With 2024-03-05 14:30
// stored, typing the day 2024-03-07 gives 2024-03-07 14:30, and typing the hour 09:15 gives
// 2024-03-05 09:15.
std::optional<QVariant> GridQueryModel::joinedDateTimePart(int column, const QVariant &typed,
                                                           const QVariant &current) const
{
    const DateTimePart part = shownPart(storedTypedKind(column), columnSpec(column));
    // A null is not joined with the old half, so clearing the shown part clears the whole
    // date-time.
    if (part == DateTimePart::Whole || typed.isNull())
        return typed;
    const QDateTime was = db::toDateTime(current);
    // A day typed where no valid date-time was stored starts at midnight.
    if (part == DateTimePart::Day)
        return QVariant(QDateTime(typed.toDate(), was.isValid() ? was.time() : QTime(0, 0)));
    // An hour cannot be stored without a day, so the user is warned and the empty result stops
    // writeCell before it writes.
    if (!was.isValid()) {
        const QString caption = columnSpec(column).caption;
        warning(u"Pole „"_s + (caption.isEmpty() ? m_fields.at(column) : caption)
                + u"” nie ma jeszcze dnia: najpierw wpisz datę."_s);
        return std::nullopt;
    }
    return QVariant(QDateTime(was.date(), typed.toTime()));
}

// The returned function keeps its own copies of the connection and the names, since it runs long
// after this call has returned.
GridQueryModel::CellWriter GridQueryModel::tableWriter(const QSqlDatabase &db, const QString &table,
                                                       const QString &keyColumn)
{
    return [db, table, keyColumn](const QVariant &key, const QString &field, const QVariant &value) {
        const db::SchemaCatalogue &catalogue = db::catalogue();
        // Table and column names cannot be bound as parameters, so both columns must be in the
        // catalogue before their names are joined into the SQL. The value and the key are bound.
        if (!catalogue.hasColumn(table, field) || !catalogue.hasColumn(table, keyColumn))
            throw Error(u"Tej kolumny nie można zmienić."_s, table + u'.' + field);
        const QVariant stored = storedColumnValue(table, field, value);
        const db::SqlDialect &dialect = db::dialectOf(db);
        db::execute(db,
                    u"UPDATE "_s + table.toLower() + u" SET "_s + dialect.quoteIdentifier(field.toUpper())
                        + u" = :VALUE WHERE "_s + dialect.quoteIdentifier(keyColumn.toUpper()) + u" = :KEY"_s,
                    {{u":VALUE"_s, stored}, {u":KEY"_s, key}});
    };
}

GridQueryModel::RowDeleter GridQueryModel::tableDeleter(const QSqlDatabase &db, const QString &table,
                                                        const QString &keyColumn)
{
    return [db, table, keyColumn](const QVariant &key) {
        if (!db::catalogue().hasColumn(table, keyColumn))
            throw Error(u"Nie można skasować pozycji."_s, table + u'.' + keyColumn);
        db::execute(db,
                    u"DELETE FROM "_s + table.toLower() + u" WHERE "_s
                        + db::dialectOf(db).quoteIdentifier(keyColumn.toUpper()) + u" = :KEY"_s,
                    {{u":KEY"_s, key}});
    };
}

bool GridQueryModel::deleteRow(int row)
{
    // The new row is not in the table yet, so it is dropped without calling the deleter.
    if (isNewRow(row)) {
        dropNewRow();
        return true;
    }
    const QVariant key = keyAt(row);
    if (!m_open || !canRemoveRows() || key.isNull())
        return false;
    try {
        // The order matters: if the deleter throws, the mark and the rows shown stay as they were.
        // The key was read beforehand because the mark is removed by key after the row has gone.
        m_deleter(key);
        m_marks.unmark(key);
        reread();
    } catch (...) {
        ReportWriteError(WriteAction::Delete, u"wiersza"_s);
        return false;
    }
    return true;
}

void GridQueryModel::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    // With no exposed rows or no fields the last index would be -1, so nothing is signalled.
    if (m_exposed > 0 && !m_fields.isEmpty())
        emit dataChanged(index(0, 0), index(m_exposed - 1, int(m_fields.size()) - 1));
}

void GridQueryModel::setFieldReadOnly(const QString &field, bool readOnly)
{
    // Names are kept in upper case, and a field the current query lacks is still remembered. Only
    // the repaint below needs its column.
    if (readOnly)
        m_readOnlyFields.insert(field.toUpper());
    else
        m_readOnlyFields.remove(field.toUpper());
    const int c = fieldIndex(field);
    if (c >= 0 && m_exposed > 0)
        emit dataChanged(index(0, c), index(m_exposed - 1, c));
}

bool GridQueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_fields.size())
        return false;
    const int c = index.column();
    // The mark column is handled before the flags are tested: it takes only a check state, not on
    // the new row, and does not reach writeCell.
    if (m_fields.at(c) == QString::fromUtf16(MarkField)) {
        if (role != Qt::CheckStateRole || isNewRow(index.row()))
            return false;
        setMarked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumnSpec &spec = columnSpec(c);
    if (role == Qt::CheckStateRole && spec.checkBox) {
        // A tick is written as the column's own text, so with the values "1;0" ticking sends "1"
        // and unticking "0" through the same conversion as typed text.
        const QString stored = value.toInt() == Qt::Checked ? spec.checkBoxValues.checked : spec.checkBoxValues.unchecked;
        return writeCell(index.row(), c, stored);
    }
    if (role == Qt::EditRole && !spec.checkBox)
        return writeCell(index.row(), c, value);
    return false;
}

bool GridQueryModel::writeCell(int row, int column, const QVariant &value)
{
    if (isNewRow(row))
        return writeNewRowCell(column, value);
    const QVariant key = keyAt(row);
    if (!m_writer || key.isNull())
        return false;
    std::optional<QVariant> converted = cellValue(column, value);
    // Only typed text can be half of a date-time. A value that came in another type is taken as
    // complete.
    if (converted && value.typeId() == QMetaType::QString)
        converted = joinedDateTimePart(column, *converted, this->value(row, column));
    if (!converted)
        return false;
    const QVariant &stored = *converted;
    try {
        // The writer runs before the cached page is touched, so a failed write leaves the old
        // value on show.
        m_writer(key, m_fields.at(column), stored);
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"zmiany"_s);
        return false;
    }
    const int page = row / m_pageSize;
    // The page may not be loaded, or may be shorter than a full one, hence both tests. With 100
    // rows to a page, row 250 is entry 50 of page 2.
    const auto it = m_pages.find(page);
    if (it != m_pages.end() && row % m_pageSize < it.value().size())
        it.value()[row % m_pageSize][column] = stored;
    emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
    // A column showing part of a date-time is one view of it: other columns
    // of the row may show the same value, so the rows are read again.
    if (shownPart(storedTypedKind(column), columnSpec(column)) != DateTimePart::Whole)
        rereadRows();
    // The cell is already stored at this point, so a failure to refresh the totals is reported but
    // the result remains true.
    if (m_totalFields.contains(m_fields.at(column))) {
        try {
            refreshTotals();
        } catch (const Error &e) {
            reportFailure(e.message());
        }
    }
    return true;
}

} // namespace tmr
