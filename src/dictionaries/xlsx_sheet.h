#pragma once

// The first worksheet of an Excel workbook (.xlsx) as text cells, read
// directly from the file: the zip through QuaZip, the workbook, its
// relations, the shared strings and the sheet through QXmlStreamReader. No
// spreadsheet program is involved.

#include <QHash>
#include <QString>

#include <optional>

namespace tmr::dictionaries {

// The text cells of one worksheet, addressed from row 1 and column 1.
class XlsxSheet
{
public:
    // The cell's text: a shared or inline string as it stands, a number as
    // its shortest decimal text ("1", "2.5", never "1.0" or an exponent), a
    // formula cell its cached value, a boolean "1" or "0". Cells the file
    // does not hold are empty.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // The last row holding a cell (0 for an empty sheet).
    int lastRow() const { return m_lastRow; }

private:
    QHash<qint64, QString> m_cells;
    int m_lastRow = 0;
};

// The result of reading a workbook: the sheet, or the Polish message saying
// why the file could not be read (it names the file).
struct XlsxReadResult
{
    std::optional<XlsxSheet> sheet;
    QString error;
};

// What the import takes from a workbook: each part it reads (the workbook,
// its relations, the shared strings, the sheet) unpacks to at most
// XlsxMaxEntryBytes, the sheet's cells lie within XlsxMaxRows rows and
// XlsxMaxColumns columns (column IV), and no cell's text is longer than
// XlsxMaxCellChars, the most a cell of Excel holds.
inline constexpr qsizetype XlsxMaxEntryBytes = 32 * 1024 * 1024;
inline constexpr int XlsxMaxRows = 100'000;
inline constexpr int XlsxMaxColumns = 256;
inline constexpr qsizetype XlsxMaxCellChars = 32'767;

// Reads the first worksheet in workbook order. An old binary .xls, a damaged
// zip or XML, or a workbook without a worksheet gives the error; so does a
// workbook over the limits above (the declared size of a part is checked
// before it is unpacked, the unpacked bytes as they come) and one that
// needs more memory than there is.
XlsxReadResult ReadFirstXlsxSheet(const QString &path);

// The shortest decimal text of a number stored in a sheet ("1", "2.5",
// "0.000001", "100000000000000000000"); the text itself when it is not a number.
QString XlsxNumberText(const QString &stored);

} // namespace tmr::dictionaries
