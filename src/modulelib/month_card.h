#pragma once

// TTMRW1 "KARTA EWIDENCJI CZASU PRACY": the month's worked hours of one
// employee, of one organisational unit or of every employee, one line per
// employee with the 31 days and the month's totals, and a totals line.
// Landscape pages with the headings repeated. Also the unit choice of its
// print dialog (TTMRF4). Built on the report layer's page model; the
// window layer previews it.

#include "foundation/print/report_document.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QString>
#include <QStringList>

namespace tmr::db {
class Query;
}

namespace tmr::modulelib {

// One line of a working-time card: its first column (a name, a month), each
// day's hours worked (C1) and label (CG), and the eight month totals
// (C1, UG, UD, ZG, ZD, C2, C3, C4).
struct CardLine
{
    QString caption;
    QVariant hours[31];
    QString labels[31];
    double totals[8] = {};
};

// The columns a card line is read from, in order.
QStringList CardLineColumns();
// A card line from the query's current row, its columns from `first` on.
CardLine ReadCardLine(const db::Query &query, int first);
// The headings of a card ("1" to "31", the totals' captions) with the
// caption of the first column.
ReportBand CardHeadings(const QString &firstCaption);
// A card line: the caption in bold, each day's hours, or its label in the
// small font when no hours are worked, the totals in bold.
ReportBand CardLineBand(const CardLine &line);

// The unit item that prints every employee.
inline constexpr char16_t AllUnits[] = u"Wszystkie";

// The items of the print dialog's unit combo: "Wszystkie", then per
// organisational unit ('J' rows by KON_SKROT) the short name padded or cut
// to 10 characters, a blank and the unit's name. Throws DbError.
QStringList MonthCardUnitItems(const QSqlDatabase &db);

// The unit an item of the combo names: its first 10 characters without
// blanks ("Wszystkie" stays "Wszystkie", "A1         Dział produkcji"
// gives "A1").
QString MonthCardUnit(const QString &item);

class TTMRW1
{
public:
    int ROK = 0;
    int MC = 0;
    // One employee's KON_ID; 0: by JEDNOSTKA.
    int ID = 0;
    // A unit's short name, or "Wszystkie" for every employee.
    QString JEDNOSTKA = QString::fromUtf16(AllUnits);

    // The card in one query over the month rows, ordered by the employees'
    // short names. "Nominalna ilość godzin :" comes from the calendar of the
    // own company with the lowest id. Throws DbError.
    ReportDocument build(const QSqlDatabase &db, const TextMeasure &measure) const;
};

} // namespace tmr::modulelib
