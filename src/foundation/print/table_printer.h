#pragma once

// Grids printed as ruled text tables through line printing (TDRUK), and the
// two small text helpers the line reports use.

#include "foundation/print/print_table.h"

#include <QList>
#include <QString>

namespace tmr {

class TDRUK;

// One column of a text table being printed, with its running total.
struct TextTableColumn
{
    QString field;
    int width = 0;          // characters
    CellAlign align = CellAlign::Left;
    bool summed = false;
    bool computed = false;
    double total = 0;
};

// DrukujTabele (standard grid): every row of the table as a ruled text
// table with three header lines repeated on each page. POLE and IlTexNag
// are not used. Nothing happens for a table without rows.
void DrukujTabele(TDRUK &druk, const PrintTable &table, const QString &TYT, const QString &POLE = {},
                  int IlTexNag = 0);

// DrukujTabeleX (the list grids): the selected rows (in selection order) or
// every row, with numbering ("LP" at the start of POLE), group headers,
// totals of the columns POLE names ("FIELD;" summed, "FIELD(A-B);"
// computed) and, with podkreslenie, a rule between rows. The caller's
// header lines TextNag[1..IlTexNag] come before the table's own; IlTexNag
// is cut to what TextNag can hold beside them (7 with group headers, 8
// without). Nothing happens for a table without rows.
void DrukujTabeleX(TDRUK &druk, const PrintTable &table, const QString &TYT, const QString &POLE,
                   int IlTexNag, bool podkreslenie);

// The text with the overlay written over it from the 1-based column on;
// tabs of the overlay become blanks, and characters that would fall past
// the end of the text are not written.
QString OverlayText(const QString &text, int column, const QString &overlay);

// The running total of the table column whose field name equals the name
// (the last such column; letter case ignored), 0 when there is none.
double ColumnTotal(const QString &name, const QList<TextTableColumn> &columns);

} // namespace tmr
