#pragma once

// A grid's contents as the printouts take them: its columns (caption, group
// header, field, width, alignment) and its rows (display texts and values).
// A grid fills it; the text table printers (table_printer.h) and the grid
// printout of the report layer (grid_print.h) read it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tmr {

enum class CellAlign { Left, Right, Center };

// One column of a printed grid.
struct PrintTableColumn
{
    QString field;         // field name of the column's values
    QString caption;       // column title
    QString group;         // group header shared by neighbouring columns ("" none)
    int pixelWidth = 0;    // width on the screen, in pixels
    CellAlign align = CellAlign::Left;
};

// The columns and rows of a grid to print.
struct PrintTable
{
    QList<PrintTableColumn> columns;
    // Display texts, one per column, for every row of the grid.
    QList<QStringList> rows;
    // The field values behind the texts (numbers for sums); a row without
    // values falls back to its texts.
    QList<QVariantList> values;
    // Rows the user selected, in selection order (indexes into rows).
    QList<int> selectedRows;

    int rowCount() const { return int(rows.size()); }
    QString text(int row, int column) const;
    QVariant value(int row, int column) const;
    // The column whose field name equals the name (letter case ignored); -1 when none.
    int columnOf(const QString &field) const;
};

// A value read as a number: numbers as they are, texts with a decimal comma
// or point and blanks between thousands; nullopt for anything else.
std::optional<double> printValueNumber(const QVariant &value);

} // namespace tmr
