#pragma once

// The import of one dictionary kind's rows from the first worksheet of an
// Excel workbook (the dictionary window's "Excel" button with the hint
// "Import z Excel"), without widgets.
//
// Row 1 names the columns of table slownik, from column 1 rightwards up to
// the first blank cell; a name ending in "*" is a key column (at most 10
// count). Data runs from row 2 until column 1 is blank. Each row is matched
// to the kind's rows by its key values, read in the key column's type (the
// first match by SLO_ID is edited; otherwise a row of the kind is
// inserted); a key text that is no value of its column is reported and its
// row skipped. Every named column is stored, column 1 too, except SLO_ID
// and SLO_SLOWNIK, which are reported and never written (nor is the kind a
// key): rows go into the window's kind only. The window's own write rules
// hold: the code loses its blanks where the kind's mask asks for it, the
// composed name is rebuilt, and a row is kept when its code, or failing
// that its name, is not blank.
//
// The whole sheet is read and checked before anything is written (a key
// column, unique key values, every name a column of the table; texts too
// long for their column are reported in sheet order and cut), then every
// row is written in one transaction, so a failed import leaves the kind as
// it was. Messages go through the message service.

#include "dictionaries/xlsx_sheet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tmr::dictionaries {

// The outcome of an import.
enum class ImportOutcome {
    Imported,  // the rows are written ("Koniec" shown)
    Refused,   // the sheet was refused with its message; nothing written
};

// Imports the kind's rows from the sheet. Throws DbError when writing
// fails (nothing is then written).
ImportOutcome ImportDictionarySheet(const QSqlDatabase &db, int kind, const XlsxSheet &sheet);

// Reads the workbook and imports its first sheet. A file that cannot be
// read gets its message and changes nothing. Throws DbError as above.
ImportOutcome ImportDictionaryFile(const QSqlDatabase &db, int kind, const QString &path);

// The file filter of the import's file dialog.
QString dictionaryImportFilter();

} // namespace tmr::dictionaries
