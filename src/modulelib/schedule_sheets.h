#pragma once

// TTMRW2 "Wydruk harmonogramu": the schedule sheets of the library's
// employee-id list for one month, six employees side by side on each
// landscape page, each with the planned text and hours of the 31 days and
// room for a signature. Built on the report layer's page model; the group
// schedules window previews it.

#include "foundation/modules/chosen_ids.h"
#include "foundation/print/report_document.h"

#include <QSqlDatabase>
#include <QString>

namespace tmr::modulelib {

// One employee's month row as the schedule sheets and the attendance list
// print it.
struct SheetEmployee
{
    QString name;    // surname and first name, each without blanks
    QString unit;    // KON_STAN
    QString extra;   // KON_NAZ6
    QString planned[31];
    double hours[31] = {};
    double total = 0;
};

// The month rows of the employees of `ids` (employees only; an empty list:
// every employee's row of the month), in one query, ordered by `order`
// (the group grid's order fields; a field that is no column of the rows is
// dropped), then by their place in `ids` (the grid's order when no title
// was clicked) and by surname and first name. Throws DbError.
QList<SheetEmployee> ReadSheetEmployees(const QSqlDatabase &db, const TypID &ids, int year, int month,
                                        const QString &order);

// The page header of the sheets of employee blocks (the schedule sheets,
// the attendance list): "Firma:" and the company, "Jednostka:" and the
// unit, the title centred at `titleTop` mm, "Strona : n / m" at the right.
struct SheetPageHeader
{
    QString company;
    QString unit;
    QString title;
    double titleTop = 0;
    int page = 0;    // from 0
    int pages = 0;
};
void AddSheetPageHeader(ReportBand &band, double bodyWidth, const SheetPageHeader &header);

class TTMRW2
{
public:
    static constexpr int BlocksPerPage = 6;

    int ROK = 0;
    int MC = 0;
    // The order: the group grid's order fields; a field that is no column
    // of the rows is dropped. Surname and first name break ties.
    QString SORT;

    // The sheets of the employees of `ids` (employees only; an empty list
    // prints every employee's row of the month), in one query. The extra
    // field KON_NAZ6 prints when the database (slot 4) is "BREDMOR".
    // Throws DbError.
    ReportDocument build(const QSqlDatabase &db, const TextMeasure &measure, const TypID &ids) const;
};

} // namespace tmr::modulelib
