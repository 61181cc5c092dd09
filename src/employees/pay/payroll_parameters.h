#pragma once

// The statutory payroll figures of one kind ('K' or 'Z') valid at one date,
// loaded from the dated rows of zparam into a process-wide table indexed by
// the parameter number.

#include "platform/money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <array>

namespace tmr::employees {

// The kinds of figures the table holds.
enum class PayrollKind : char16_t { K = u'K', Z = u'Z' };

// One entry of the built-in code table: the figure's name (empty: never
// reported when missing) and whether zparam holds it as a percentage.
struct PayrollParameterCode
{
    const char16_t *name;
    bool percent;
};

inline constexpr int PayrollKCodeCount = 16;
inline constexpr int PayrollZCodeCount = 23;

// The code tables; index 0 is code 1.
extern const std::array<PayrollParameterCode, PayrollKCodeCount> PayrollKCodes;
extern const std::array<PayrollParameterCode, PayrollZCodeCount> PayrollZCodes;

// The number of codes of a kind (16 or 23) and the entry of a code (1-based).
int PayrollCodeCount(PayrollKind kind);
const PayrollParameterCode &PayrollCode(PayrollKind kind, int code);

// The value an entry holds while no row was found for its code.
inline const Money PayrollParameterMissing = Money::fromWhole(-1);

// The figures of one kind as last loaded, and what they were loaded for.
struct PayrollParameterTable
{
    std::array<Money, 24> entries{}; // entries[code], code 1..count; entry 0 unused
    bool loaded = false;
    bool complete = false; // every named code was found
    QDate date;
    int company = 0;

    // The figure of a code; PayrollParameterMissing for a code outside the table.
    Money value(int code) const;
};

// The process's table of a kind.
const PayrollParameterTable &PayrollParameters(PayrollKind kind);

// "Brak parametru K7": the message of a named figure missing at the date.
QString MissingPayrollParameterText(PayrollKind kind, int code);

// LookupPayrollParameter: loads the kind's table for the date and the
// login's company (wSYSTEM slot 9). A table already loaded for the same
// date and company is not read again (nothing is reported; the result is
// that of its load). The company's rows come first (a
// later row of a code overwrites an earlier one), company 0's rows fill
// what is still missing; percentages become fractions (9.76 -> 0.0976). A
// row whose value is -1 is a placeholder and counts as missing. Every named
// code still missing is reported ("Brak parametru Z21 Minimalne
// wynagrodzenie", one error each, in code order), and when company 0 has
// no row of the code at all a placeholder row (value -1, valid from the
// date, open-ended) is inserted for the payroll program's list. Rows whose
// code lies outside the table are skipped. True when every named code was
// found. A database error is shown; the result is then false and the next
// request loads again.
bool LookupPayrollParameter(const QSqlDatabase &db, PayrollKind kind, const QDate &date);

// Forgets both tables, so the next request of each kind loads (a database switch; tests).
void ResetPayrollParameterCache();

} // namespace tmr::employees
