#include "dictionaries/dictionary_import.h"

#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "dictionaries/dictionary_kinds.h"
#include "dictionaries/dictionary_rules.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/money.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QVariant>

#include <optional>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

const QString dictionaryTable = u"slownik"_s;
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
    int sheetRow = 0;
    QStringList keys;
    QList<QVariant> keyValues; // the keys in their columns' types
    bool skipped = false;      // a key value did not convert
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
            // The kind is the window's: it selects nothing.
            column.key = keys < maxKeys && column.sheetName.compare(u"SLO_SLOWNIK"_s, Qt::CaseInsensitive) != 0;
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
        text += MessageExcerpt(value) + u" ; "_s;
    return text;
}

// The problems of single rows, gathered while the sheet is checked and
// shown as one warning: a heading and a line per problem, the first few
// listed and the rest counted, so a sheet of many such rows is one message.
class RowProblems
{
public:
    explicit RowProblems(QString heading, QString restCaption)
        : m_heading(std::move(heading)), m_restCaption(std::move(restCaption))
    {
    }

    void add(const QString &line)
    {
        if (m_lines.size() < listed)
            m_lines.append(line);
        ++m_count;
    }

    bool isEmpty() const { return m_count == 0; }

    QString text() const
    {
        QString text = m_heading + u'\n' + m_lines.join(u'\n');
        if (m_count > m_lines.size())
            text += u'\n' + m_restCaption + QString::number(m_count - m_lines.size());
        return text;
    }

private:
    static constexpr qsizetype listed = 10;
    QString m_heading;
    QString m_restCaption;
    QStringList m_lines;
    int m_count = 0;
};

// Serial numbers of workbook dates count days from 1899-12-30.
const QDate workbookEpoch(1899, 12, 30);

std::optional<QDateTime> dateTimeOf(const QString &text)
{
    for (const QString &format : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-ddTHH:mm:ss"_s,
                                  u"dd.MM.yyyy HH:mm:ss"_s, u"dd.MM.yyyy HH:mm"_s}) {
        const QDateTime value = QDateTime::fromString(text, format);
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

std::optional<QDate> dateOf(const QString &text)
{
    if (const std::optional<QDate> date = parseDate(text))
        return date;
    const QDate dotted = QDate::fromString(text, u"dd.MM.yyyy"_s);
    if (dotted.isValid())
        return dotted;
    return std::nullopt;
}

// The value of a cell's text in the column's own type: a blank text is
// NULL, a text that cannot be such a value gives nothing. Dates and
// date-times are read in the short format ("2024-03-05 08:00"), as
// "05.03.2024" or as the workbook's serial number of days; money and
// numbers with "," or ".".
std::optional<QVariant> columnValue(const db::Column &column, const QString &cellText)
{
    if (column.isText())
        return QVariant(cellText);
    const QString text = cellText.trimmed();
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    switch (column.type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Identity:
    case db::ColumnType::Flag: {
        const int n = text.toInt(&ok);
        return ok ? std::optional<QVariant>(n) : std::nullopt;
    }
    case db::ColumnType::Double: {
        const double d = text.toDouble(&ok);
        if (ok)
            return QVariant(d);
        const std::optional<double> number = parseNumber(text);
        return number ? std::optional<QVariant>(*number) : std::nullopt;
    }
    case db::ColumnType::Money: {
        const std::optional<Money> money = parseMoney(text);
        return money ? std::optional<QVariant>(money->toVariant()) : std::nullopt;
    }
    case db::ColumnType::Date: {
        if (const std::optional<QDate> date = dateOf(text))
            return QVariant(*date);
        const int serial = text.toInt(&ok);
        return ok ? std::optional<QVariant>(workbookEpoch.addDays(serial)) : std::nullopt;
    }
    case db::ColumnType::DateTime: {
        if (const std::optional<QDateTime> value = dateTimeOf(text))
            return QVariant(*value);
        if (const std::optional<QDate> date = dateOf(text))
            return QVariant(QDateTime(*date, QTime(0, 0)));
        const std::optional<double> serial = parseNumber(text);
        if (!serial)
            return std::nullopt;
        // Days and the time of day on the clock: elapsed seconds from the
        // epoch would shift by the local offsets between the two dates.
        const qint64 seconds = qRound64(*serial * 86400.0);
        const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
        return QVariant(QDateTime(workbookEpoch.addDays(days), QTime(0, 0).addSecs(int(seconds - days * 86400))));
    }
    default:
        return std::nullopt;
    }
}

// The dictionary window's rules a written row keeps: the code without
// blanks when the kind's mask asks for it, the composed name rebuilt.
struct WindowRules
{
    bool trimCode = false;
    QStringList composedSources;
};

// Stores one checked row: the kind's first row (by SLO_ID) with the key
// values is edited, or a new row of the kind is inserted. The row is kept
// when its code, or failing that its name, is not blank.
void writeRow(const QSqlDatabase &db, int kind, const QList<db::Column> &keyColumns, const SheetRow &row,
              const WindowRules &rules)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    RecordBuffer buffer(dictionaryTable);
    buffer.setDatabase(db);
    QString sql = u"SELECT * FROM slownik WHERE SLO_SLOWNIK = :SLOWNIK"_s;
    buffer.setParameter(u":SLOWNIK"_s, kind);
    for (int n = 0; n < keyColumns.size(); ++n) {
        const QString field = dialect.quoteIdentifier(keyColumns.at(n).name);
        const QVariant &value = row.keyValues.at(n);
        if (value.isNull()) {
            sql += u" AND "_s + field + u" IS NULL"_s;
            continue;
        }
        const QString parameter = u":POLE"_s + QString::number(n + 1);
        sql += u" AND "_s + field + u" = "_s + parameter;
        buffer.setParameter(parameter, value);
    }
    buffer.setSql(sql + u" ORDER BY SLO_ID"_s);
    buffer.open();
    if (!buffer.isEmpty()) {
        buffer.first();
        buffer.edit();
    } else {
        buffer.append();
        buffer.setValue(u"SLO_SLOWNIK"_s, kind);
    }
    for (const auto &[column, text] : row.values) {
        try {
            const std::optional<QVariant> value = columnValue(column, text);
            if (value && !value->isNull())
                buffer.setValue(column.name, *value);
            else
                buffer.setValue(column.name, text);
        } catch (const Error &) {
            // A value the column cannot take is skipped.
        }
    }
    if (rules.trimCode)
        buffer.setValue(u"SLO_KOD"_s, RemoveSpaces(buffer.text(u"SLO_KOD"_s)));
    if (!rules.composedSources.isEmpty()) {
        QStringList values;
        for (const QString &source : rules.composedSources)
            values.append(buffer.text(source));
        buffer.setValue(u"SLO_PAR11"_s, ComposeName(values));
    }
    DefaultNullFields(buffer);
    if (!RemoveSpaces(buffer.text(u"SLO_KOD"_s)).isEmpty() || !RemoveSpaces(buffer.text(u"SLO_NAZWA"_s)).isEmpty())
        buffer.post();
    else
        buffer.cancel();
}

// The row's key and the kind are the program's: such columns are never written.
bool isWritable(const db::Column &column)
{
    return column.name != u"SLO_ID"_s && column.name != u"SLO_SLOWNIK"_s;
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
        row.sheetRow = r;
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
    const std::optional<db::TableDef> def = db::catalogue().table(dictionaryTable);
    QList<db::Column> tableColumns;
    bool missing = false;
    for (const SheetColumn &column : columns) {
        const db::Column *found = def ? def->findColumn(column.sheetName) : nullptr;
        if (!found) {
            warning(u"Brak kolumny "_s + MessageExcerpt(column.sheetName) + u" w bazie danych"_s);
            missing = true;
            continue;
        }
        tableColumns.append(*found);
    }
    if (missing)
        return ImportOutcome::Refused;

    // The row's key and the kind are never written: rows go into the
    // window's kind and the engine numbers them.
    QStringList ignored;
    for (const db::Column &column : std::as_const(tableColumns))
        if (!isWritable(column) && !ignored.contains(column.name))
            ignored.append(column.name);
    if (!ignored.isEmpty())
        warning(u"Pominięto kolumny: "_s + ignored.join(u", "_s)
                + u"\nImport zapisuje wiersze otwartego słownika, a identyfikatory wierszy nadaje baza danych."_s);

    // Every value, in sheet order: a key that is no value of its column
    // skips its row, a text too long for its column is cut. Both are
    // reported together in one warning once every row is checked.
    QList<db::Column> keyColumns;
    for (const int i : std::as_const(keyIndexes))
        keyColumns.append(tableColumns.at(i));
    RowProblems badKeys(u"Błąd wartości klucza\n"
                        "Pominięto wiersze, w których wartość klucza nie jest wartością swojej kolumny:"_s,
                        u"Pozostałych wierszy: "_s);
    RowProblems longTexts(u"Błąd długości pola\nTeksty dłuższe niż pole obcięto do długości pola:"_s,
                          u"Pozostałych komórek: "_s);
    for (SheetRow &row : rows) {
        for (int n = 0; n < keyColumns.size(); ++n) {
            const std::optional<QVariant> value = columnValue(keyColumns.at(n), row.keys.at(n));
            if (!value) {
                badKeys.add(u"Wiersz "_s + QString::number(row.sheetRow) + u": "_s + keyColumns.at(n).name + u" \""_s
                            + MessageExcerpt(row.keys.at(n)) + u'"');
                row.skipped = true;
                break;
            }
            row.keyValues.append(*value);
        }
        if (row.skipped)
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            const db::Column &column = tableColumns.at(i);
            if (!isWritable(column))
                continue;
            QString text = sheet.cell(row.sheetRow, columns.at(i).sheetColumn);
            if (column.isText() && column.width > 0 && LeftCharacters(text, column.width) != text) {
                longTexts.add(u"Wiersz "_s + QString::number(row.sheetRow) + u": "_s + column.name
                              + u" (długość pola: "_s + QString::number(column.width) + u") \""_s
                              + MessageExcerpt(text) + u'"');
                text = LeftCharacters(text, column.width);
            }
            row.values.append({column, text});
        }
    }
    QStringList problems;
    for (const RowProblems *found : {&badKeys, &longTexts})
        if (!found->isEmpty())
            problems.append(found->text());
    if (!problems.isEmpty())
        warning(problems.join(u"\n\n"_s));

    WindowRules rules;
    const DictionaryLayout layout = layoutFor(kind, LayoutContext::current());
    rules.trimCode = layout.isVisible(u"SLO_KOD"_s) && MaskTrimsCode(layout.codeMask());
    rules.composedSources = ComposedNameSources(kind);
    db::Transaction transaction(db);
    for (const SheetRow &row : std::as_const(rows))
        if (!row.skipped)
            writeRow(db, kind, keyColumns, row, rules);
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
