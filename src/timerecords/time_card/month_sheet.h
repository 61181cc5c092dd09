#pragma once

// TTMRW3, the month sheet: the printed working-time record of one month
// for a set of employees, one landscape page per employee with the 31 days
// of the schedule and the actual time and the month's totals. Built on the
// report layer's page model; the window layer previews it.

#include "foundation/print/report_document.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// The month sheet of a set of employees.
class TTMRW3
{
public:
    // The employees' KON_IDs; empty: every row of the month joined to a
    // person or company row.
    QList<int> KON_TID;
    int ROK = 0;
    int MC = 0;

    // The title: the fixed caption, the month as two digits, "-", the year.
    QString title() const;

    // The sheet: one page per employee month row that exists, in order of
    // surname and first name. Zeros print as empty cells. Throws DbError.
    ReportDocument build(const QSqlDatabase &db, const TextMeasure &measure) const;
};

// The text a value of hours prints as: empty for 0, otherwise up to two
// decimals with the decimal comma ("0,5", "8", "7,25").
QString MonthSheetHours(double value);

} // namespace tmr::timerecords
