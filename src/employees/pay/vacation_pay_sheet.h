#pragma once

// The sheet of a vacation-pay base: the figures of ComputeVacationPayBase
// as the window TPLACEF18 shows them, and their line printout.

#include "employees/pay/vacation_pay_base.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <array>

namespace tmr {
class TDRUK;
}

namespace tmr::employees {

// The texts of the sheet. Amounts are written into "#####9" + separator +
// "99", hourly bases into "#####9" + separator + "9999" (the total into the
// amounts' mask), hours as plain numbers. The window takes the separator
// from DecimalSeparatorSetting().
struct VacationPaySheetTexts
{
    QString fixedAmount;
    QString fixedHours;
    QString fixedHourlyBase;
    // [0] is month 1, the most recent.
    std::array<QString, 3> monthNames;
    std::array<QString, 3> monthAmounts;
    std::array<QString, 3> monthHours;
    QString variableAmount;
    QString variableHours;
    QString variableHourlyBase;
    QString totalHourlyBase;
};

VacationPaySheetTexts FormatVacationPaySheet(const VacationPayBase &base, const QString &separator);

// The printout's title for the employee: "Wydruk wyliczenia Podstawy
// Urlopu dla " + surname + " " + first name. Throws DbError.
QString VacationPaySheetTitle(const QSqlDatabase &db, int employeeId);

// Prints the sheet through line printing (START .. STOP), with the
// absence's first and last day in its heading.
void PrintVacationPaySheet(TDRUK &printer, const QString &title, const QDateTime &from, const QDateTime &to,
                           const VacationPaySheetTexts &texts);

} // namespace tmr::employees
