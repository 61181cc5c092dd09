#pragma once

// The hourly base of a vacation-type absence: a fixed part (the employment
// contract's fixed monthly pay over the hours of the absence's month) and a
// variable part (the variable pay components paid on payroll lists in up
// to three recent months over the hours of the months those lists settled).

#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

namespace tmr::employees {

// One month of the variable part.
struct VacationPayMonth
{
    Money amount;      // the variable components paid in the month
    double hours = 0;  // the hours of the month they settled
    QString name;      // the payment month, "styczeń 2024"
};

// The outputs of ComputeVacationPayBase.
struct VacationPayBase
{
    Money fixedAmount;         // the contract's fixed amounts (0 with parameter 251 "1" or no contract)
    double fixedHours = 0;     // the hours of the date's month
    Money fixedHourlyBase;     // fixed amount / fixed hours, to four decimals
    // months[0] is month 1, the most recent month found; months not found stay empty.
    std::array<VacationPayMonth, 3> months;
    Money variableAmount;      // the months' amounts
    double variableHours = 0;  // the months' hours
    Money variableHourlyBase;  // variable amount / variable hours, to four decimals

    // What the absence editor offers as the base: fixed + variable hourly base.
    Money totalHourlyBase() const { return fixedHourlyBase + variableHourlyBase; }
};

// The message of program parameter 245 naming more fixed amounts than a
// contract holds.
QString FixedAmountListTooLongText();

// ComputeVacationPayBase for an employee (KON_ID) and the absence's first
// day. The contract is the employment ('P') contract valid at the date (of
// two, the latest started); parameter 245 names how many of UMO_KWOTA,
// UMO_KWOTA1 .. UMO_KWOTA5 make the fixed amount (one ";" per amount);
// parameter 72 how the hours of a settled month are counted; parameter 251
// "1" leaves the fixed amount out. Nothing (and an error shown) when
// parameter 245 names more than six amounts or the database fails.
std::optional<VacationPayBase> ComputeVacationPayBase(const QSqlDatabase &db, int employeeId,
                                                      const QDateTime &date);

} // namespace tmr::employees
