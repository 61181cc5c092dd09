/*
 * Runs a template's SELECT statements and lays its bands out as a report document. One Renderer
 * serves one rendering: render() converts the variables to bound values, reads the data sets whole
 * into memory and checks the fields that items name, and only then builds bands, because the later
 * lookups rely on that check. While a data band repeats, m_rowSet and m_rowIndex tell those
 * lookups which row is current. The two entry points differ in the reader, a database connection
 * or a RestrictedReading. Bad whole numbers, failed statements, unknown fields and unreadable
 * picture files end the rendering with a ReportTemplateError.
 */
#include "foundation/print/report_template_renderer.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/user_statement.h"
#include "db/restricted_reading.h"
#include "foundation/data/number_mask.h"
#include "foundation/print/template_sql.h"
#include "foundation/records/polish_formats.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString quotedText(const QString &text)
{
    return u"„"_s + text + u"”"_s;
}

// The rows of one data set, read whole: templates print small sets.
using DataSetRows = db::ReadRows;

bool isNumberType(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Takes a decimal comma or point: "12,50" gives 12.5. A text with a space inside, such as "1
// 234,50", is no number here and the callers print it as it stands.
std::optional<double> numberInText(const QString &text)
{
    bool ok = false;
    const double value = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString printedNumber(double value, const QString &mask)
{
    return mask.isEmpty() ? formatPlainNumber(value) : FormatByMask(mask, value);
}

// A field's value as printed: dates "yyyy-mm-dd" (SQLite hands them over as
// ISO texts), numbers through the mask, blobs as nothing.
QString fieldText(const QVariant &value, const QSqlField &field, const QString &mask)
{
    // Anchored at both ends, so a text that merely begins with a date is printed whole; only a
    // date alone or with a time after it is cut to ten characters.
    static const QRegularExpression isoDate(u"^\\d{4}-\\d{2}-\\d{2}([ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"_s);
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QByteArray:
        return {};
    default:
        break;
    }
    if (isNumberType(value.metaType()))
        return printedNumber(value.toDouble(), mask);
    // From here the value came as text. The column's type decides whether it is read as a number,
    // so "007" in a text column keeps its zeros and ignores the mask.
    const QString text = value.toString();
    // PostgreSQL hands NUMERIC over as exact text.
    if (isNumberType(field.metaType()))
        if (const std::optional<double> number = numberInText(text))
            return printedNumber(*number, mask);
    if (isoDate.match(text).hasMatch())
        return text.left(10);
    return text;
}

// Holds the template and the text measure by reference and the restricted reader by pointer, so
// all three must outlive it.
class Renderer
{
public:
    Renderer(const ReportTemplate &t, const QSqlDatabase &db, const TextMeasure &measure,
             db::RestrictedReading *restricted, db::Engine engine)
        : m_t(t), m_db(db), m_measure(measure), m_restricted(restricted), m_engine(engine)
    {
    }

    ReportDocument render();

private:
    [[noreturn]] void fail(int line, const QString &cause, const QString &detail = {}) const
    {
        throw ReportTemplateError(m_t.fileName, line, cause, detail);
    }
    // The values each variable binds: one, or one per item of a list.
    void bindValues();
    void runDataSet(const TemplateDataSet &dataSet);
    void checkFields() const;
    void checkField(int line, const QString &dataSet, const QString &field) const;
    // The row a band's item reads from the data set: its own row in a data
    // band of that set, the first row elsewhere; nullptr without rows.
    const QList<QVariant> *row(const QString &dataSet) const;
    QVariant fieldValue(const QString &dataSet, const QString &field, QSqlField *info = nullptr) const;
    QString text(const TemplateItem &item, bool *pageNumbers) const;
    // Not const, unlike the other lookups, because it fills m_files.
    QByteArray pictureData(const TemplateItem &item);
    ReportBand band(const TemplateBand &band);

    const ReportTemplate &m_t;
    QSqlDatabase m_db;
    const TextMeasure &m_measure;
    db::RestrictedReading *m_restricted = nullptr;
    db::Engine m_engine; // whose rules read the data sets' statements
    // Filled by bindValues under the variable's name; each value becomes a placeholder of its own
    // in the statement.
    QHash<QString, QList<QVariant>> m_bound;
    // Complete before the first band is built and unchanged afterwards, which keeps the row
    // pointers handed out by row() valid.
    QHash<QString, DataSetRows> m_data;
    QHash<QString, QByteArray> m_files;
    // The data band being laid out.
    QString m_rowSet;
    // Counts only while m_rowSet names a data set; it stays below that set's number of rows.
    qsizetype m_rowIndex = 0;
};

void Renderer::bindValues()
{
    for (const TemplateVariable &v : m_t.variables) {
        QList<QVariant> values;
        if (v.type == TemplateVariableType::Text) {
            values << v.value;
        } else {
            // Only a list is split: "12, 15,,17" binds 12, 15 and 17, the empty piece being
            // skipped, while the same text in an Integer variable stays one piece and fails below.
            const QStringList items = v.type == TemplateVariableType::IntegerList
                                          ? v.value.split(u',')
                                          : QStringList{v.value};
            for (const QString &item : items) {
                const QString trimmed = item.trimmed();
                if (trimmed.isEmpty())
                    continue;
                bool ok = false;
                // A number too large for 64 bits also clears ok and is reported as not whole.
                const qlonglong number = trimmed.toLongLong(&ok);
                if (!ok)
                    fail(v.line, u"zmienna "_s + v.name + u": "_s + quotedText(trimmed) + u" nie jest liczbą całkowitą"_s);
                values << number;
            }
            // An empty value binds NULL, which no row equals.
            if (values.isEmpty())
                values << QVariant();
        }
        m_bound.insert(v.name, values);
    }
}

void Renderer::runDataSet(const TemplateDataSet &dataSet)
{
    const TemplateSql split = splitTemplateSql(dataSet.sql, m_engine);
    // The pieces are the SQL between the parameters, so piece p + 1 follows parameter p. With the
    // pieces "... IN (" and ")" and a list variable "12,15", the statement becomes "... IN (:p0_0,
    // :p0_1)".
    QString sql = split.pieces.value(0);
    db::Bindings bindings;
    for (qsizetype p = 0; p < split.parameters.size(); ++p) {
        const QList<QVariant> values = m_bound.value(split.parameters.at(p));
        QStringList names;
        for (qsizetype v = 0; v < values.size(); ++v) {
            // Numbered by the parameter's position, not its name, so a variable used twice in a
            // statement gets distinct placeholders.
            const QString name = u":p"_s + QString::number(p) + u"_"_s + QString::number(v);
            names << name;
            bindings.append({name, values.at(v)});
        }
        sql += names.join(u", "_s) + split.pieces.value(p + 1);
    }
    DataSetRows data;
    try {
        // Both readers run inside the try, so either one's DbError is reported with the data set's
        // name and line, and the engine's message as detail.
        if (m_restricted) {
            m_data.insert(dataSet.name, m_restricted->read(sql, {}, bindings));
            return;
        }
        data = db::readUserStatement(m_db, sql, {}, bindings);
    } catch (const db::DbError &e) {
        fail(dataSet.line, u"zbiór danych "_s + dataSet.name + u": zapytanie nie powiodło się"_s, e.engineMessage());
    }
    m_data.insert(dataSet.name, data);
}

void Renderer::checkField(int line, const QString &dataSet, const QString &field) const
{
    // An unknown data set gives an empty record here, so it fails with the same message as an
    // unknown field.
    if (m_data.value(dataSet).columns.indexOf(field) < 0)
        fail(line, u"nieznane pole "_s + dataSet + u"."_s + field);
}

// Covers every band, even a data band whose set has no rows, so a misspelt field fails on the
// first printing and not only once data turns up.
void Renderer::checkFields() const
{
    for (const TemplateBand &band : m_t.bands) {
        for (const TemplateItem &item : band.items) {
            if (!item.field.isEmpty())
                checkField(item.line, item.dataSet, item.field);
            for (const TemplateTextPart &part : item.text)
                if (part.kind == TemplateTextPart::Field)
                    checkField(item.line, part.dataSet, part.field);
        }
    }
}

const QList<QVariant> *Renderer::row(const QString &dataSet) const
{
    const auto found = m_data.constFind(dataSet);
    if (found == m_data.cend() || found->rows.isEmpty())
        return nullptr;
    // A data band over one set can still name fields of another: on its third row it reads its own
    // third row but the other set's first.
    const qsizetype index = dataSet == m_rowSet ? m_rowIndex : 0;
    return &found->rows.at(index);
}

QVariant Renderer::fieldValue(const QString &dataSet, const QString &field, QSqlField *info) const
{
    // Dereferenced without a test: checkFields has already shown that the data set and the column
    // exist.
    const DataSetRows &data = *m_data.constFind(dataSet);
    const int column = data.columns.indexOf(field);
    if (info)
        *info = data.columns.field(column);
    const QList<QVariant> *values = row(dataSet);
    // Without rows the value is an invalid QVariant, which fieldText prints as nothing and
    // pictureData turns into empty data.
    return values ? values->value(column) : QVariant();
}

QString Renderer::text(const TemplateItem &item, bool *pageNumbers) const
{
    QString result;
    for (const TemplateTextPart &part : item.text) {
        switch (part.kind) {
        case TemplateTextPart::Literal:
            result += part.text;
            break;
        case TemplateTextPart::Variable: {
            const QString value = m_t.variable(part.text)->value;
            // The mask applies only to a variable whose text reads as a number; without a mask
            // "12,50" is printed unchanged rather than reformatted.
            const std::optional<double> number = item.mask.isEmpty() ? std::nullopt : numberInText(value);
            result += number ? FormatByMask(item.mask, *number) : value;
            break;
        }
        case TemplateTextPart::Field: {
            QSqlField info;
            const QVariant value = fieldValue(part.dataSet, part.field, &info);
            result += fieldText(value, info, item.mask);
            break;
        }
        case TemplateTextPart::Page:
            result += u"{page}"_s;
            *pageNumbers = true;
            break;
        // The page total is not known until the layout is finished, so the text carries a mark and
        // the flag tells the item that it holds one.
        case TemplateTextPart::Pages:
            result += u"{pages}"_s;
            *pageNumbers = true;
            break;
        }
    }
    return result;
}

QByteArray Renderer::pictureData(const TemplateItem &item)
{
    if (!item.field.isEmpty())
        return fieldValue(item.dataSet, item.field).toByteArray();
    // A picture file is read once per rendering, however many rows repeat its band.
    const auto cached = m_files.constFind(item.file);
    if (cached != m_files.cend())
        return *cached;
    QFile file(QDir(m_t.folder).filePath(item.file));
    if (!file.open(QIODevice::ReadOnly))
        fail(item.line, u"nie można odczytać pliku obrazu "_s + item.file, file.errorString());
    return *m_files.insert(item.file, file.readAll());
}

ReportBand Renderer::band(const TemplateBand &source)
{
    ReportBand result;
    result.height = source.height;
    result.stretch = source.stretch;
    for (const TemplateItem &item : source.items) {
        switch (item.kind) {
        case TemplateItemKind::Text: {
            bool pageNumbers = false;
            ReportItem made = ReportItem::makeText(item.rect, text(item, &pageNumbers), item.font, item.alignment);
            made.wordWrap = item.wordWrap;
            // Set after makeText, since the flag gets its value only while text() runs.
            made.pageNumbers = pageNumbers;
            result.items << made;
            if (item.frame)
                result.items << ReportItem::makeBox(item.rect);
            break;
        }
        case TemplateItemKind::Line:
            result.items << ReportItem::makeLine(item.rect.topLeft(), item.rect.bottomRight(), item.penWidth);
            break;
        case TemplateItemKind::Box:
            result.items << ReportItem::makeBox(item.rect, item.penWidth);
            break;
        case TemplateItemKind::Picture: {
            const QByteArray data = pictureData(item);
            // An empty or NULL blob leaves its place blank, whereas a file that cannot be opened
            // stops the report.
            if (!data.isEmpty())
                result.items << ReportItem::makePicture(item.rect, data, item.alignment);
            break;
        }
        case TemplateItemKind::Barcode: {
            bool pageNumbers = false;
            result.items << ReportItem::makeBarcode(item.rect, text(item, &pageNumbers));
            break;
        }
        }
    }
    return result;
}

ReportDocument Renderer::render()
{
    bindValues();
    for (const TemplateDataSet &dataSet : m_t.dataSets)
        runDataSet(dataSet);
    checkFields();

    ReportDocument document;
    document.title = m_t.title;
    document.paper = m_t.paper;
    document.orientation = m_t.orientation;
    document.printerName = m_t.printerName;
    // The layout writes into document, so title, paper and orientation are set before it is made.
    ReportLayout layout(document, m_measure, m_t.margins);
    const TemplateBand *pageHeader = nullptr;
    bool title = false;
    // Footer and page header are built once, outside the data loop, so their fields show the first
    // row of a data set on every page. With several page header bands the last one counts.
    for (const TemplateBand &b : m_t.bands) {
        if (b.kind == TemplateBandKind::PageHeader)
            pageHeader = &b;
        else if (b.kind == TemplateBandKind::PageFooter)
            layout.setPageFooter(band(b));
        title = title || b.kind == TemplateBandKind::Title;
    }
    // The title opens the report; the page header follows it on the first
    // page and heads every page after.
    if (pageHeader && !title)
        layout.setPageHeader(band(*pageHeader));
    // Bands print by kind, whatever their place in the template; within one kind the template's
    // order holds.
    for (const TemplateBandKind kind : {TemplateBandKind::Title, TemplateBandKind::Data, TemplateBandKind::Summary}) {
        if (kind == TemplateBandKind::Data && pageHeader && title) {
            const ReportBand header = band(*pageHeader);
            // Added as an ordinary band first, so it lands below the title, and registered only
            // then for the pages that follow. This happens even when the template has no data
            // band.
            layout.add(header);
            layout.setPageHeader(header);
        }
        for (const TemplateBand &b : m_t.bands) {
            if (b.kind != kind)
                continue;
            if (kind != TemplateBandKind::Data) {
                layout.add(band(b));
                continue;
            }
            // Must be set before band() is called, or each repetition would print the first row.
            m_rowSet = b.dataSet;
            const qsizetype rows = m_data.value(b.dataSet).rows.size();
            for (m_rowIndex = 0; m_rowIndex < rows; ++m_rowIndex)
                layout.add(band(b));
            // Cleared so that the bands after this one, the summary among them, read first rows
            // again.
            m_rowSet.clear();
            m_rowIndex = 0;
        }
    }
    // A report without rows still shows its page, header and footer.
    if (document.pages.isEmpty())
        layout.add(ReportBand());
    layout.finish();
    return document;
}

} // namespace

ReportDocument renderReportTemplate(const ReportTemplate &reportTemplate, const QSqlDatabase &db,
                                    const TextMeasure &measure)
{
    return Renderer(reportTemplate, db, measure, nullptr, db::engineOf(db)).render();
}

// The engine is passed in because there is no connection to ask; the empty QSqlDatabase is never
// read, as runDataSet returns from its restricted branch.
ReportDocument renderReportTemplate(const ReportTemplate &reportTemplate, db::RestrictedReading &restricted,
                                    db::Engine engine, const TextMeasure &measure)
{
    return Renderer(reportTemplate, QSqlDatabase(), measure, &restricted, engine).render();
}

} // namespace tmr
