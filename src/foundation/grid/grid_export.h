#pragma once

// The export of a grid's rows to a spreadsheet file: tab-separated lines in
// Windows-1250, texts written as formulas (="...") so that codes keep their
// leading zeros, the file named ".txt" so that a spreadsheet program asks
// how to read it (tab as the only separator, Windows-1250, formulas
// evaluated). The grid widget gathers its columns and rows into
// GridExportData; this part writes them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tmr {

// How a column's cells are written.
enum class ExportCellKind {
    None,     // not written (a field of another kind: images, blobs)
    Text,     // text and memo fields: ="text", only the kept characters
    Number,   // numbers, flags, dates and times: "text" with the decimal separator
};

// One column of the grid, in column order.
struct GridExportColumn
{
    QString header;       // the upper title of a two-level header (may be empty)
    QString caption;      // the column title
    QString fieldName;
    ExportCellKind kind = ExportCellKind::None;
};

// The columns and the rows to write (the marked rows, or all rows when none
// is marked); each row holds the field texts by column index.
struct GridExportData
{
    QList<GridExportColumn> columns;
    QList<QStringList> rows;
};

// At most this many columns are taken from the grid.
inline constexpr int GridExportMaxColumns = 256;

// The characters a text cell keeps; every other character is dropped.
QString GridExportKeptCharacters();

// The decimal separator of number cells: registry setting 5 ("Sposób
// oddzielenia miejsc dziesiętnych") without blanks, or "," when that is empty.
QString GridExportDecimalSeparator();

// The file's contents. Lines end with CR LF; the cells of the columns with a
// kind are joined by tabs, and a tab follows every cell except one of the
// last listed column. First a line of the headers (when any column has one),
// a line of the captions, with withFieldNames a line of the field names, each
// cell ="text"; then the rows.
QByteArray GridExportText(const GridExportData &data, bool withFieldNames, const QString &decimalSeparator);

// The extension of an export file.
inline constexpr QStringView GridExportSuffix = u"txt";

// The file name of the export for the name chosen in the save dialog:
// ".txt" is added unless the name ends in it (letter case aside), so that a
// name typed with ".xls" does not make a spreadsheet read the text as a
// workbook.
QString GridExportFileName(const QString &chosen);

// Writes the export to the file. When the file cannot be written, shows the
// error "Błąd otwarcia pliku : " + the file name and returns false. The file
// is not opened afterwards.
bool WriteGridExport(const QString &fileName, const GridExportData &data, bool withFieldNames);

} // namespace tmr
