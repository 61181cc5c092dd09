/*
 * Turns the gathered columns and rows of a grid into the bytes of a tab-separated text file and
 * saves them. One template lays out each line, choosing the columns and tabs, while a callback
 * supplies the cell text, so titles and data rows stay aligned. The text is built as Unicode and
 * converted to Windows-1250 once, at the end.
 */
#include "foundation/grid/grid_export.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/polish_letters.h"
#include "foundation/data/registry_settings.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// ="text", with a double quote inside the text doubled so the formula stays whole.
QString formulaCell(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'"', u"\"\""_s);
    return u"=\""_s + escaped + u'"';
}

QString textCell(const QString &text)
{
    static const QString kept = GridExportKeptCharacters();
    QString filtered;
    filtered.reserve(text.size());
    for (QChar c : text) {
        // The double quote is not among the kept characters, so unlike in formulaCell() nothing
        // has to be doubled here.
        if (kept.contains(c))
            filtered += c;
    }
    return u"=\""_s + filtered + u'"';
}

QString numberCell(const QString &text, const QString &decimalSeparator)
{
    QString number = text;
    // Both signs are replaced, so with "," the text "12.5" becomes "12,5"; the text must come
    // without thousands signs.
    number.replace(u'.', decimalSeparator);
    number.replace(u',', decimalSeparator);
    return u'"' + number + u'"';
}

// One line: the cells of the columns with a kind, each followed by a tab
// unless it belongs to the last listed column.
template<typename CellText>
QString line(const QList<GridExportColumn> &columns, CellText cellText)
{
    QString result;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == ExportCellKind::None)
            continue;
        result += cellText(i);
        // The comparison is with the last listed column, not the last written one: a Text column
        // followed by a None column still ends in a tab.
        if (i != columns.size() - 1)
            result += u'\t';
    }
    return result + u"\r\n"_s;
}

} // namespace

QString GridExportKeptCharacters()
{
    return u"AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŻŹaąbcćdeęfghijklłmnńoópqrsśtuvwxyzżź0123456789+/_?!@#$%^&*()-={}[]:;|\\<>,. "_s;
}

QString GridExportDecimalSeparator()
{
    return DecimalSeparatorSetting();
}

QByteArray GridExportText(const GridExportData &data, bool withFieldNames, const QString &decimalSeparator)
{
    const QList<GridExportColumn> columns = data.columns.mid(0, GridExportMaxColumns);
    QString text;
    const bool anyHeader = std::any_of(columns.cbegin(), columns.cend(),
                                       [](const GridExportColumn &c) { return !c.header.isEmpty(); });
    if (anyHeader)
        text += line(columns, [&](qsizetype i) { return formulaCell(columns[i].header); });
    text += line(columns, [&](qsizetype i) { return formulaCell(columns[i].caption); });
    if (withFieldNames)
        text += line(columns, [&](qsizetype i) { return formulaCell(columns[i].fieldName); });
    for (const QStringList &row : data.rows) {
        text += line(columns, [&](qsizetype i) {
            // A row shorter than the column list gives empty texts here, so the number of cells
            // per line stays the same.
            const QString value = row.value(i);
            return columns[i].kind == ExportCellKind::Text ? textCell(value) : numberCell(value, decimalSeparator);
        });
    }
    return toWindows1250(text);
}

QString GridExportFileName(const QString &chosen)
{
    // Only the part after the last dot counts: "list.xls" becomes "list.xls.txt", "list.TXT"
    // stays, and an empty name stays empty.
    if (chosen.isEmpty() || QFileInfo(chosen).suffix().compare(GridExportSuffix, Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + u'.' + GridExportSuffix;
}

bool WriteGridExport(const QString &fileName, const GridExportData &data, bool withFieldNames)
{
    const QByteArray contents = GridExportText(data, withFieldNames, GridExportDecimalSeparator());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        error(u"Błąd otwarcia pliku : "_s + fileName);
        return false;
    }
    return true;
}

} // namespace tmr
