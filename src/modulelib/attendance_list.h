#pragma once

// TTMRW4 "Lista obecności na mc" ("Wydruk listy obecności"): the month's
// attendance list of the library's employee-id list, four employees side
// by side on each portrait page, one row per day with empty cells for the
// hours and the signature written by hand; days without work are greyed.
// Each page is its own document, previewed one after another.

#include "foundation/modules/chosen_ids.h"
#include "foundation/print/report_document.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr::modulelib {

class TTMRW4
{
public:
    static constexpr int BlocksPerPage = 4;
    // The grey of a day without work.
    static constexpr int GreyDay = 0xC0C0C0;

    int ROK = 0;
    int MC = 0;
    // The order: the group grid's order fields, checked as the schedule
    // sheets check them.
    QString SORT;
    int KON_ID = 0;   // not used by the report

    // One document per page, the pages counted from the rows found. With
    // the database (slot 4) "BREDMOR" the days the calendar of slot 9's
    // company does not mark as working days ("1") are greyed and KON_NAZ6
    // prints; otherwise the days whose planned hours are 0. Throws DbError.
    QList<ReportDocument> build(const QSqlDatabase &db, const TextMeasure &measure, const TypID &ids) const;
};

} // namespace tmr::modulelib
