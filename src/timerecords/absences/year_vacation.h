#pragma once

#include "timerecords/rows/time_row.h"

#include <QSqlDatabase>

namespace tmr::timerecords {

// Brings an employee's yearly row (TMR_MC 0, stored or new) up to date with
// the year's absences, in one transaction: links the year's absences to the
// employment contracts they fall under (a failure of that is ignored), sets
// TMR_1C6 = TMR_1C1 + TMR_1C2 + TMR_1C3 - the vacation days used, and saves
// the row (empty fields defaulted). Days used are the UPR_DNI of the
// year's vacation-type absences whose kind uses up the entitlement
// (ULW_S1); by the first character of parameter 237: "0" of every
// contract, "1" only those linked to the employee's latest employment
// contract; any other value counts no days. Throws DbError.
void UpdateYearVacationUsed(const QSqlDatabase &db, TimeRow &yearRow);

} // namespace tmr::timerecords
