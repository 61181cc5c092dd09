#include "dictionaries/dictionary_import.h"

#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/default_null_fields.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QList>
#include <QSet>
#include <QVariant>

#include <optional>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

const QString table = u"slownik"_s;
constexpr int maxKeys = 10;

// One named column of the sheet.
struct SheetColumn
{
    int sheetColumn = 0;
    QString sheetName; // as row 1 names it, without the key's "*"
    bool key = false;
};

// One data row, checked and ready to write: its key values and the value
// of every named column (texts already cut to their column's width).
struct SheetRow
{
    QStringList keys;
    QList<std::pair<db::Column, QString>> values;
};

// Row 1: the named columns up to the first blank cell.
QList<SheetColumn> readHeader(const XlsxSheet &sheet)
{
    QList<SheetColumn> columns;
    int keys = 0;
    for (int c = 1;; ++c) {
        const QString text = sheet.cell(1, c).trimmed();
        if (RemoveSpaces(text).isEmpty())
            break;
        SheetColumn column;
        column.sheetColumn = c;
        column.sheetName = text;
        if (text.endsWith(u'*')) {
            column.sheetName.chop(1);
            column.sheetName = column.sheetName.trimmed();
            column.key = keys < maxKeys;
            if (column.key)
                ++keys;
        }
        columns.append(column);
    }
    return columns;
}

QString keyTuple(const QStringList &values)
{
    QString text;
    for (const QString &value : values)
        text += value + u" ; "_s;
    return text;
}

// The value a key is looked up with, in the column's own type; nothing
// when the text cannot be such a value (the row then matches nothing).
std::optional<QVariant> keyValue(const db::Column &column, const QString &text)
{
    if (column.isText())
        return QVariant(text);
    bool ok = false;
    switch (column.type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Identity:
    case db::ColumnType::Flag: {
        const int n = text.trimmed().toInt(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    case db::ColumnType::Double: {
        const double d = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(d) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Stores one checked row: the kind's first row (by SLO_ID) with the key
// values is edited, or a new row of the kind is inserted. The row is kept
// when its code, or failing that its name, is not blank.
void writeRow(const QSqlDatabase &db, int kind, const QList<db::Column> &keyColumns,
              const SheetRow &row)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    RecordBuffer buffer(table);
    buffer.setDatabase(db);
    QString sql = u"SELECT * FROM slownik WHERE SLO_SLOWNIK = :SLOWNIK"_s;
    buffer.setParameter(u":SLOWNIK"_s, kind);
    bool matchable = true;
    for (int n = 0; n < keyColumns.size(); ++n) {
        const QString parameter = u":POLE"_s + QString::number(n + 1);
        const std::optional<QVariant> value = keyValue(keyColumns.at(n), row.keys.at(n));
        if (!value) {
            matchable = false;
            break;
        }
        sql += u" AND "_s + dialect.quoteIdentifier(keyColumns.at(n).name) + u" = "_s + parameter;
        buffer.setParameter(parameter, *value);
    }
    buffer.setSql(sql + u" ORDER BY SLO_ID"_s);
    if (matchable)
        buffer.open();
    if (matchable && !buffer.isEmpty()) {
        buffer.first();
        buffer.edit();
    } else {
        buffer.append();
        buffer.setValue(u"SLO_SLOWNIK"_s, kind);
    }
    for (const auto &[column, text] : row.values) {
        if (column.type == db::ColumnType::Identity)
            continue; // SLO_ID is the engine's
        try {
            buffer.setValue(column.name, text);
        } catch (const Error &) {
            // A value the column cannot take is skipped.
        }
    }
    DefaultNullFields(buffer);
    if (!RemoveSpaces(buffer.text(u"SLO_KOD"_s)).isEmpty() || !RemoveSpaces(buffer.text(u"SLO_NAZWA"_s)).isEmpty())
        buffer.post();
    else
        buffer.cancel();
}

} // namespace

QString dictionaryImportFilter()
{
    return u"Arkusz EXCEL(*.xlsx)"_s;
}

ImportOutcome ImportDictionarySheet(const QSqlDatabase &db, int kind, const XlsxSheet &sheet)
{
    const QList<SheetColumn> columns = readHeader(sheet);
    QList<int> keyIndexes;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).key)
            keyIndexes.append(i);
    }
    if (keyIndexes.isEmpty()) {
        warning(u"Błąd pola klucza\nDla pola klucza należy do nazwy kolumny dodać \"*\"\nnp. SLO_KOD*"_s);
        return ImportOutcome::Refused;
    }

    // The data rows' key values: a key repeated anywhere refuses the file.
    int lastRow = 1;
    while (!RemoveSpaces(sheet.cell(lastRow + 1, 1)).isEmpty())
        ++lastRow;
    QList<SheetRow> rows;
    QSet<QStringList> seen;
    for (int r = 2; r <= lastRow; ++r) {
        SheetRow row;
        for (const int i : std::as_const(keyIndexes))
            row.keys.append(sheet.cell(r, columns.at(i).sheetColumn));
        if (seen.contains(row.keys)) {
            warning(u"Błąd pola klucza\nW pliku brak jednoznacznego określenia wiersza na podstawie klucza.\n"_s
                    + keyTuple(row.keys));
            return ImportOutcome::Refused;
        }
        seen.insert(row.keys);
        rows.append(row);
    }

    // Every name must be a column of the table (looked up ignoring case).
    const std::optional<db::TableDef> def = db::catalogue().table(table);
    QList<db::Column> tableColumns;
    bool missing = false;
    for (const SheetColumn &column : columns) {
        const db::Column *found = def ? def->findColumn(column.sheetName) : nullptr;
        if (!found) {
            warning(u"Brak kolumny "_s + column.sheetName + u" w bazie danych"_s);
            missing = true;
            continue;
        }
        tableColumns.append(*found);
    }
    if (missing)
        return ImportOutcome::Refused;

    // Every value, in sheet order: a text too long for its column is
    // reported and cut.
    for (int r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            const db::Column &column = tableColumns.at(i);
            QString text = sheet.cell(r + 2, columns.at(i).sheetColumn);
            if (column.isText() && column.width > 0 && text.size() > column.width) {
                warning(u"Błąd długości pola "_s + column.name + u"\nDługość pola: "_s
                        + QString::number(column.width) + u"\nTekst: "_s + text);
                text = text.left(column.width);
            }
            rows[r].values.append({column, text});
        }
    }

    QList<db::Column> keyColumns;
    for (const int i : std::as_const(keyIndexes))
        keyColumns.append(tableColumns.at(i));
    db::Transaction transaction(db);
    for (const SheetRow &row : std::as_const(rows))
        writeRow(db, kind, keyColumns, row);
    transaction.commit();
    info(u"Koniec"_s);
    return ImportOutcome::Imported;
}

ImportOutcome ImportDictionaryFile(const QSqlDatabase &db, int kind, const QString &path)
{
    const XlsxReadResult read = ReadFirstXlsxSheet(path);
    if (!read.sheet) {
        warning(read.error);
        return ImportOutcome::Refused;
    }
    return ImportDictionarySheet(db, kind, *read.sheet);
}

} // namespace tmr::dictionaries
