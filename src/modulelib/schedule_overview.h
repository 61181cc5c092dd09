#pragma once

// TTMRW7 "Harmonogram czasu pracy za mc": the planned schedule of chosen
// employees for one month, one line per employee with the planned text and
// hours of each day. Built on the report layer's page model; the group
// schedules window previews it ("Wydruk harmonogramu całość").

#include "foundation/print/report_document.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tmr::modulelib {

class TTMRW7
{
public:
    // The employees' KON_IDs (employees only; an empty list prints every
    // employee's row of the month).
    QList<int> KON_TID;
    int ROK = 0;
    int MC = 0;
    int KON_ID = 0; // not used by the report
    // The order: the group grid's order fields ("KON_NAZWA1 DESC"); a field
    // that is no column of the report's rows is dropped. Surname and first
    // name break ties.
    QString SORTOWANIE;

    // "Harmonogram czasu pracy za mc " + the month as two digits + "-" + the year.
    QString title() const;

    // The report in one query. Days past the month's end print neither
    // heading, texts nor frame. Throws DbError.
    ReportDocument build(const QSqlDatabase &db, const TextMeasure &measure) const;
};

} // namespace tmr::modulelib
