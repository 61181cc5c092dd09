#pragma once

// "Eksport do Excel" of a table view: its visible columns and its selected
// rows (all rows when none is selected) written by foundation/grid_export.h.

#include "foundation/grid/grid_export.h"

#include <QString>

class QTableView;
class QWidget;

namespace tmr {

// The save dialog of the export: title "Eksport do Excel", file type "txt"
// (the files "*.txt"); the name chosen goes through GridExportFileName; an
// empty name when the user cancelled.
QString askGridExportFileName(QWidget *parent);

// The view's visible columns in their visual order, with the caption of the
// header, the field name (the SQL model's field, else the header's
// Qt::UserRole text, else the caption) and the kind of the field's values;
// and the selected rows in selection order, or all rows (fetched to the end)
// when none is selected. Cells are the display texts (dates as
// "yyyy-mm-dd", date-times with "hh:mm:ss").
GridExportData gridExportData(QTableView *view);

// Asks for the file and writes the export; the view's current row and
// selection are not touched. False when cancelled or not written (the error
// has been shown).
bool ExportGridToExcel(QTableView *view, bool withFieldNames);

} // namespace tmr
