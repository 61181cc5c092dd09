#pragma once

// The yearly working-time cards of one employee: TTMRW5 "KARTA EWIDENCJI
// CZASU PRACY" (one line per month with the hours of each day and the
// month's totals) and TTMRW6 "ROCZNA KARTA EWIDENCJI CZASU PRACY" (day
// symbols or hours, the hours on Sundays and holidays, at night, overtime
// and on days off, the contract's data and a legend). Landscape documents
// of the report layer; the window layer previews or prints them.

#include "foundation/print/report_document.h"

#include <QSqlDatabase>
#include <QString>

namespace tmr::modulelib {

// "Styczeń" to "Grudzień" for 1 to 12, other values as the number.
QString YearlyCardMonthName(int month);
// "Sty" to "Gru" for 1 to 12, other values empty.
QString YearlyCardShortMonthName(int month);
// The working-time system of a contract's UMO_KR: 0 "podstawowy" to
// 4 "zrównoważony wekendowy"; other values empty.
QString WorkingTimeSystemName(int kind);

class TTMRW5
{
public:
    int ROK = 0;
    int ID = 0;   // the employee's KON_ID

    // The rows of months 1 to 12 of the year in month order (the yearly
    // row 0 and anything above 12 left out). Throws DbError.
    ReportDocument build(const QSqlDatabase &db, const TextMeasure &measure) const;
};

class TTMRW6
{
public:
    int ROK = 0;
    int KON_ID = 0;

    // The employer of slot 9, the contract in force on 1 January or later
    // (the lowest UMO_ID of those), and one line per month row above 0 in
    // month order. "NŚ" sums the hours of Sundays and of the calendar's
    // holidays ("3"), "DW" of the other days off ("2"), by the calendar of
    // slot 9's company (its twelve rows read once). Throws DbError.
    ReportDocument build(const QSqlDatabase &db, const TextMeasure &measure) const;
};

} // namespace tmr::modulelib
