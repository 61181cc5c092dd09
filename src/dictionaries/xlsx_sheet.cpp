#include "dictionaries/xlsx_sheet.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>
#include <new>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

qint64 cellKey(int row, int column)
{
    return (qint64(row) << 20) | qint64(column);
}

// Thrown inside the reader for a file that is not a readable workbook.
struct Unreadable
{
};

// Thrown inside the reader for a workbook without a worksheet.
struct NoSheet
{
};

// Thrown for an entry that unpacks to more than the import takes.
struct TooLarge
{
};

// Thrown for a sheet with cells beyond the rows or columns the import takes.
struct TooManyCells
{
};

// Thrown for a cell whose text is longer than a cell of Excel holds.
struct CellTooLong
{
    QString reference; // "A2"
};

// One entry of the zip, or nothing when the zip does not hold it. A damaged
// entry (bad compression, wrong checksum) makes the file unreadable. The
// size the zip declares is checked before anything is unpacked, and the
// unpacking stops as soon as it passes the limit whatever was declared.
std::optional<QByteArray> readEntry(QuaZip &zip, const QString &name)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return std::nullopt;
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        throw Unreadable{};
    if (info.uncompressedSize > quint64(XlsxMaxEntryBytes))
        throw TooLarge{};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        throw Unreadable{};
    QByteArray bytes;
    bytes.reserve(qsizetype(info.uncompressedSize));
    char chunk[64 * 1024];
    for (;;) {
        const qint64 read = file.read(chunk, sizeof chunk);
        if (read < 0)
            throw Unreadable{};
        if (read == 0)
            break;
        if (bytes.size() + read > XlsxMaxEntryBytes)
            throw TooLarge{};
        bytes.append(chunk, qsizetype(read));
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        throw Unreadable{};
    return bytes;
}

// The zip entry a relation's target names, relative to the folder of the
// part that holds the relation ("xl/") or absolute ("/xl/...").
QString resolveTarget(const QString &baseFolder, const QString &target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(baseFolder + u'/' + target);
}

void requireWellFormed(const QXmlStreamReader &xml)
{
    if (xml.hasError())
        throw Unreadable{};
}

// The relation targets of a .rels part by their Id, and the first target of
// each relation type's last word ("worksheet", "sharedStrings").
struct Relations
{
    QHash<QString, QString> byId;
    QHash<QString, QString> byType;
};

Relations readRelations(const QByteArray &xmlText, const QString &baseFolder)
{
    Relations relations;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship"_s)
            continue;
        const auto attributes = xml.attributes();
        if (attributes.value(u"TargetMode"_s) == u"External"_s)
            continue;
        const QString target = resolveTarget(baseFolder, attributes.value(u"Target"_s).toString());
        relations.byId.insert(attributes.value(u"Id"_s).toString(), target);
        const QString type = attributes.value(u"Type"_s).toString().section(u'/', -1);
        if (!relations.byType.contains(type))
            relations.byType.insert(type, target);
    }
    requireWellFormed(xml);
    return relations;
}

// The relation id of the first <sheet> of the workbook, in workbook order.
QString firstSheetRelation(const QByteArray &xmlText)
{
    QXmlStreamReader xml(xmlText);
    QString id;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet"_s) {
            // The relation attribute is "r:id" in the relationships namespace.
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == u"id"_s) {
                    id = a.value().toString();
                    break;
                }
            }
            break;
        }
    }
    if (id.isEmpty() && xml.hasError())
        throw Unreadable{};
    return id;
}

// The text of a string item (<si> or <is>): its <t> elements joined, the
// phonetic runs (<rPh>) left out. The reader stands on the item's start.
QString readStringItem(QXmlStreamReader &xml)
{
    const QString item = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh"_s)
                ++phonetic;
            else if (xml.name() == u"t"_s && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh"_s)
                --phonetic;
            else if (xml.name() == item)
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(const QByteArray &xmlText)
{
    QStringList strings;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si"_s)
            strings.append(readStringItem(xml));
    }
    requireWellFormed(xml);
    return strings;
}

// "AB12" gives column 28; 0 without letters.
int columnOfReference(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (c >= u'A' && c <= u'Z')
            column = column * 26 + (c.unicode() - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            column = column * 26 + (c.unicode() - u'a' + 1);
        else
            break;
        if (column > (1 << 20) - 1)
            throw Unreadable{};
    }
    return column;
}

// "A2" for row 2, column 1; "IV100000" for the last cell the import takes.
QString cellReference(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

XlsxSheet readSheet(const QByteArray &xmlText, const QStringList &shared)
{
    XlsxSheet sheet;
    QXmlStreamReader xml(xmlText);
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row"_s) {
            bool ok = false;
            const int r = xml.attributes().value(u"r"_s).toInt(&ok);
            row = ok && r > 0 ? r : row + 1;
            column = 0;
            if (row > XlsxMaxRows)
                throw TooManyCells{};
        } else if (xml.name() == u"c"_s) {
            const auto attributes = xml.attributes();
            const int c = columnOfReference(attributes.value(u"r"_s));
            column = c > 0 ? c : column + 1;
            if (column > XlsxMaxColumns)
                throw TooManyCells{};
            const QString type = attributes.value(u"t"_s).toString();
            QString value;
            QString inlineText;
            bool hasInline = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v"_s) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (xml.isStartElement() && xml.name() == u"is"_s) {
                    inlineText = readStringItem(xml);
                    hasInline = true;
                } else if (xml.isStartElement()) {
                    xml.skipCurrentElement(); // the formula and anything else
                } else if (xml.isEndElement() && xml.name() == u"c"_s) {
                    break;
                }
            }
            QString text;
            if (type == u"s"_s) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    throw Unreadable{};
                text = shared.at(index);
            } else if (type == u"inlineStr"_s) {
                text = hasInline ? inlineText : value;
            } else if (type == u"str"_s || type == u"e"_s || type == u"d"_s || type == u"b"_s) {
                text = value;
            } else {
                text = XlsxNumberText(value);
            }
            // A longer text is no cell a spreadsheet wrote, and every
            // message quoting it would be as long.
            if (text.size() > XlsxMaxCellChars)
                throw CellTooLong{cellReference(row, column)};
            if (row > 0 && !text.isEmpty())
                sheet.setCell(row, column, text);
        }
    }
    requireWellFormed(xml);
    return sheet;
}

XlsxSheet readWorkbook(const QString &path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        throw Unreadable{};
    const std::optional<QByteArray> workbook = readEntry(zip, u"xl/workbook.xml"_s);
    const std::optional<QByteArray> workbookRelations = readEntry(zip, u"xl/_rels/workbook.xml.rels"_s);
    if (!workbook || !workbookRelations)
        throw Unreadable{};
    const Relations relations = readRelations(*workbookRelations, u"xl"_s);
    const QString sheetId = firstSheetRelation(*workbook);
    if (sheetId.isEmpty())
        throw NoSheet{};
    const QString sheetEntry = relations.byId.value(sheetId);
    if (sheetEntry.isEmpty())
        throw NoSheet{};
    QStringList shared;
    const QString sharedEntry = relations.byType.value(u"sharedStrings"_s, u"xl/sharedStrings.xml"_s);
    if (const std::optional<QByteArray> strings = readEntry(zip, sharedEntry))
        shared = readSharedStrings(*strings);
    const std::optional<QByteArray> sheet = readEntry(zip, sheetEntry);
    if (!sheet)
        throw NoSheet{};
    return readSheet(*sheet, shared);
}

} // namespace

QString XlsxSheet::cell(int row, int column) const
{
    return m_cells.value(cellKey(row, column));
}

void XlsxSheet::setCell(int row, int column, const QString &text)
{
    m_cells.insert(cellKey(row, column), text);
    m_lastRow = std::max(m_lastRow, row);
}

QString XlsxNumberText(const QString &stored)
{
    bool ok = false;
    const double number = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return stored;
    if (number == 0)
        return u"0"_s;
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

XlsxReadResult ReadFirstXlsxSheet(const QString &path)
{
    XlsxReadResult result;
    try {
        result.sheet = readWorkbook(path);
    } catch (const Unreadable &) {
        result.error = u"Nie można odczytać pliku "_s + path
            + u".\nPlik nie jest skoroszytem programu Excel w formacie .xlsx lub jest uszkodzony."_s;
    } catch (const NoSheet &) {
        result.error = u"Skoroszyt "_s + path + u" nie zawiera arkusza."_s;
    } catch (const TooLarge &) {
        result.error = u"Skoroszyt "_s + path + u" jest za duży do importu: jego część po rozpakowaniu przekracza "_s
            + QString::number(XlsxMaxEntryBytes / (1024 * 1024)) + u" MB."_s;
    } catch (const TooManyCells &) {
        result.error = u"Arkusz skoroszytu "_s + path + u" jest za duży do importu: import przyjmuje najwyżej "_s
            + QString::number(XlsxMaxRows) + u" wierszy i "_s + QString::number(XlsxMaxColumns) + u" kolumn."_s;
    } catch (const CellTooLong &cell) {
        result.error = u"Komórka "_s + cell.reference + u" arkusza skoroszytu "_s + path
            + u" jest za długa do importu: import przyjmuje najwyżej "_s + QString::number(XlsxMaxCellChars)
            + u" znaków w komórce."_s;
    } catch (const std::bad_alloc &) {
        result.sheet.reset();
        result.error = u"Za mało pamięci, aby odczytać skoroszyt "_s + path + u"."_s;
    }
    return result;
}

} // namespace tmr::dictionaries
