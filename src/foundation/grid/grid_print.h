#pragma once

// A grid printed through the report layer (the lists' "Ekran" print): the
// page header's texts and the title on every page, the column captions
// under group headers, one line per row, subtotals when the grouping value
// changes, and totals at the end. Which rows print, and the header texts,
// are the caller's: the list window prints its marked rows, other grids
// their own choice.

#include "foundation/grid/grid_columns.h"
#include "foundation/print/print_table.h"
#include "foundation/print/report_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tmr {

enum class PrintTotal { None, Sum, Average };

// How a grid is printed.
struct GridPrintOptions
{
    QString title;                 // report title under the page header
    // Page header texts (left, centre, right); "\n" breaks a text's lines.
    QStringList headerTexts;
    QString signature;             // small text at the top of the first page
    QString footerText;            // left text of every page's footer ("" none)
    PageOrientation orientation = PageOrientation::Portrait;
    PaperSize paper = PaperSize::A4;
    // Per table column (missing entries: none).
    QList<PrintTotal> totals;
    // Per table column, the column as the screen shows it: its totals print
    // as the grid's footer writes them (FormatGridTotal). Missing entries
    // print two decimals.
    QList<GridColumnSpec> columnSpecs;
    // Rows are grouped by this column's text (the rows come sorted by it);
    // each group ends with its subtotals. -1: no groups.
    int groupColumn = -1;
    double fontSize = 8;
};

// Builds the printout of the table's rows (all of them, in order).
ReportDocument buildGridPrint(const PrintTable &table, const GridPrintOptions &options,
                              const TextMeasure &measure);

} // namespace tmr
