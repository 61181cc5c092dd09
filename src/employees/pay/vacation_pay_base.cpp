#include "employees/pay/vacation_pay_base.h"

#include "db/in_list.h"
#include "db/query.h"
#include "db/sql_dialect.h"
#include "employees/card/contract_validity.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/rounding.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The contract holds UMO_KWOTA and UMO_KWOTA1 .. UMO_KWOTA5.
constexpr int FixedAmountColumns = 6;
// The months of the variable part, and how far back they are looked for.
constexpr int VariableMonths = 3;
constexpr int MonthsWalked = 12;
// A line settling a month further than this from its payment month takes
// the payment month's hours.
constexpr qint64 SettledMonthReachDays = 31;

struct Employee
{
    double dailyNorm = 8;
    int company = 0;
};

struct Contract
{
    int id = 0;
    Money fixedAmount;
    double fraction = 1;
};

Employee readEmployee(const QSqlDatabase &db, int employeeId)
{
    Employee e;
    db::Query query(db, u"SELECT KON_CRM1, KON_FIRMA FROM hkontrah WHERE KON_ID = :KON_ID"_s);
    query.bind(u":KON_ID"_s, employeeId).exec();
    int company = 0;
    if (query.next()) {
        const double norm = query.value(u"KON_CRM1"_s).toDouble();
        if (std::nearbyint(norm) > 0)   // whole number, halves to even
            e.dailyNorm = norm;
        company = query.value(u"KON_FIRMA"_s).toInt();
    }
    e.company = company != 0 ? company : CurrentCompanyId();
    return e;
}

// The employment contract valid at the date; of two, the latest started.
Contract readContract(const QSqlDatabase &db, int employeeId, const QDate &date, int amountCount)
{
    ContractOperands operands;
    operands.employee = u":ID"_s;
    operands.from = u":DATA1"_s;
    operands.to = u":DATA2"_s;
    const QString sql = u"SELECT UMO_ID, UMO_KWOTA, UMO_KWOTA1, UMO_KWOTA2, UMO_KWOTA3, UMO_KWOTA4, UMO_KWOTA5,"
                        " UMO_WYML, UMO_WYMM FROM zumowy WHERE "_s
        + ContractCondition(db, ContractForm::ValidOverPeriod, operands) + u" ORDER BY "_s
        + ContractOrder(db, ContractForm::LatestStartedOnOrBefore) + db::dialectOf(db).limitClause(1);
    db::Query query(db, sql);
    query.bind(u":ID"_s, employeeId).bind(u":DATA1"_s, date).bind(u":DATA2"_s, date).exec();
    Contract c;
    if (!query.next())
        return c;
    c.id = query.value(u"UMO_ID"_s).toInt();
    for (int i = 0; i < amountCount; ++i) {
        const QString column = i == 0 ? u"UMO_KWOTA"_s : u"UMO_KWOTA"_s + QString::number(i);
        c.fixedAmount += Money::fromVariant(query.value(column));
    }
    const int numerator = query.value(u"UMO_WYML"_s).toInt();
    const int denominator = query.value(u"UMO_WYMM"_s).toInt();
    if (numerator > 0 && denominator > 0)
        c.fraction = double(numerator) / double(denominator);
    return c;
}

// The hour totals of a month row of ztmr.
struct MonthHours
{
    double HG = 0, C1 = 0, C2 = 0, C3 = 0, C6 = 0, UG = 0, ZG = 0;
};

// The row of an employee's (or a company calendar's) month; nothing when
// there is none.
std::optional<MonthHours> readMonthHours(const QSqlDatabase &db, int owner, int year, int month)
{
    db::Query query(db, u"SELECT TMR_HG, TMR_C1, TMR_C2, TMR_C3, TMR_C6, TMR_UG, TMR_ZG FROM ztmr"
                        " WHERE (TMR_IDN = :KON_ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    query.bind(u":KON_ID"_s, owner).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
    if (!query.next())
        return std::nullopt;
    MonthHours h;
    h.HG = query.value(u"TMR_HG"_s).toDouble();
    h.C1 = query.value(u"TMR_C1"_s).toDouble();
    h.C2 = query.value(u"TMR_C2"_s).toDouble();
    h.C3 = query.value(u"TMR_C3"_s).toDouble();
    h.C6 = query.value(u"TMR_C6"_s).toDouble();
    h.UG = query.value(u"TMR_UG"_s).toDouble();
    h.ZG = query.value(u"TMR_ZG"_s).toDouble();
    return h;
}

// The hours of the date's month: the employee's planned hours (TMR_HG) when
// there are any, else the company calendar's working days x fraction x
// daily norm, to hundredths with halves to even.
double fixedHours(const QSqlDatabase &db, int employeeId, const Employee &e, double fraction, const QDate &month)
{
    const std::optional<MonthHours> calendar = readMonthHours(db, e.company, month.year(), month.month());
    const double workingDays = calendar ? calendar->C1 : 0;
    const double monthHours = Fixed4::fromDouble(workingDays * fraction * e.dailyNorm).roundedTo2().toDouble();
    const std::optional<MonthHours> own = readMonthHours(db, employeeId, month.year(), month.month());
    return own && own->HG > 0 ? own->HG : monthHours;
}

// The codes of the pay components of kind 'W' whose vacation rule is the
// letter: 'S' fixed, 'Z' variable.
QList<int> componentCodes(const QSqlDatabase &db, const QString &rule)
{
    db::Query query(db, u"SELECT ULW_KOD FROM zsklad WHERE ULW_OZN = 'W' AND ULW_URLOP = :URLOP ORDER BY ULW_KOD"_s);
    query.bind(u":URLOP"_s, rule).exec();
    QList<int> codes;
    while (query.next())
        codes.append(query.value(0).toInt());
    return codes;
}

// The company's payroll-list registers ('LWY'); none when the company
// stands for the whole firm (KON_NIP "CAŁA FIRMA" in any letter case).
QList<int> payrollRegisters(const QSqlDatabase &db, int company)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    db::Query query(db, u"SELECT REJ_REJESTR FROM hrejestry INNER JOIN hkontrah ON REJ_FIR_ID = KON_ID"
                        " WHERE (NOT ("_s
                        + dialect.equalsIgnoreCase(dialect.coalesce(u"KON_NIP"_s, u"''"_s), u":CALA"_s)
                        + u")) AND (REJ_OZN = 'LWY') AND (REJ_FIR_ID = :FIRMA) ORDER BY REJ_REJESTR"_s);
    query.bind(u":CALA"_s, u"CAŁA FIRMA"_s).bind(u":FIRMA"_s, company).exec();
    QList<int> registers;
    while (query.next())
        registers.append(query.value(0).toInt());
    return registers;
}

// The first month the walk looks at: the month after the employee's latest
// month with hours worked before the reference month, when that lies more
// than a year before the date; otherwise the month before the reference month.
QDate walkStart(const QSqlDatabase &db, int employeeId, const QDate &date)
{
    const QDate reference(date.year(), date.month(), 1);
    db::Query query(db, u"SELECT TMR_ROK, TMR_MC FROM ztmr WHERE TMR_C1 > 0 AND TMR_MC > 0 AND TMR_MC < 13"
                        " AND TMR_IDN = :KON_ID AND (TMR_ROK * 100 + TMR_MC) < :OKRES"
                        " ORDER BY TMR_ROK * 100 + TMR_MC DESC"_s
                        + db::dialectOf(db).limitClause(1));
    query.bind(u":KON_ID"_s, employeeId).bind(u":OKRES"_s, reference.year() * 100 + reference.month()).exec();
    if (query.next()) {
        const QDate last(query.value(0).toInt(), query.value(1).toInt(), 1);
        if (last.isValid() && last < date.addMonths(-12))
            return last.addMonths(1);
    }
    return reference.addMonths(-1);
}

// The variable pay of the lines paid in the month on the employee's
// employment contracts: whether there were any, the earliest month they
// settle, and the amount of the variable components.
struct MonthPay
{
    int lines = 0;
    QDate settled;
    Money amount;
};

MonthPay paidInMonth(const QSqlDatabase &db, int employeeId, const QDate &month, const QList<int> &codes,
                     const QList<int> &registers)
{
    const db::SqlDialect &dialect = db::dialectOf(db);
    const db::DateRange range = db::monthRange(month.year(), month.month());
    db::Bindings bindings{{u":KON_ID"_s, employeeId}, {u":OD"_s, range.from}, {u":DO"_s, range.to}};
    QString sql = u"SELECT COUNT(ULI_ID) AS ILOSC, MIN(ULI_OKRES) AS OKRES,"
                  " SUM(CASE WHEN "_s
        + db::inList(u"ULS_ULW_KOD"_s, codes, u"KOD"_s, bindings)
        + u" THEN ULS_KWOTA ELSE 0 END) AS WARTOSC"
          " FROM zlistas INNER JOIN zlista ON ULS_ULI_ID = ULI_ID"
          " INNER JOIN zlistag ON (zlista.ULI_ULG_ID = zlistag.ULG_ID)"_s;
    if (!registers.isEmpty())
        sql += u" AND "_s + db::inList(u"zlistag.ULG_REJESTR"_s, registers, u"REJ"_s, bindings);
    sql += u" INNER JOIN zumowy ON ULI_UMO_ID = UMO_ID AND UMO_TYP = 'P'"
           " WHERE (UMO_KON_ID = :KON_ID) AND ULS_ULW_OZN = 'W' AND "_s
        + dialect.inRange(u"ULI_DATA"_s, u":OD"_s, u":DO"_s);
    db::Query query(db, sql);
    query.bind(bindings).exec();
    MonthPay pay;
    if (query.next()) {
        pay.lines = query.value(u"ILOSC"_s).toInt();
        pay.settled = db::toDate(query.value(u"OKRES"_s));
        pay.amount = Money::fromVariant(query.value(u"WARTOSC"_s));
    }
    return pay;
}

// The hours of a settled month by parameter 72: 0 worked hours, 1 planned
// hours less vacation and sickness, 2 worked hours less both overtimes, 3
// worked hours and the night hours; any other mode 0.
double settledHours(const MonthHours &h, int mode)
{
    switch (mode) {
    case 0:
        return h.C1;
    case 1:
        return h.HG - h.UG - h.ZG;
    case 2:
        return h.C1 - h.C2 - h.C3;
    case 3:
        return h.C1 + h.C6;
    default:
        return 0;
    }
}

// amount / hours to four decimals; 0 without hours.
Money hourlyBase(Money amount, double hours)
{
    if (hours == 0)
        return {};
    return Money::fromDouble(RoundToStep(amount.toDouble() / hours, 0.0001));
}

void addVariablePart(const QSqlDatabase &db, int employeeId, const Employee &e, const QDate &date,
                     const QList<int> &variableCodes, VacationPayBase &base)
{
    const int mode = ReadInteger(SystemParameter(72)).value_or(0);
    const QList<int> registers = payrollRegisters(db, e.company);
    QDate month = walkStart(db, employeeId, date);
    int found = 0;
    for (int walked = 0; walked < MonthsWalked && found < VariableMonths; ++walked, month = month.addMonths(-1)) {
        const MonthPay pay = paidInMonth(db, employeeId, month, variableCodes, registers);
        if (pay.lines == 0)
            continue;
        QDate settled = month;
        if (pay.settled.isValid() && std::abs(pay.settled.daysTo(month)) <= SettledMonthReachDays)
            settled = QDate(pay.settled.year(), pay.settled.month(), 1);
        const std::optional<MonthHours> row = readMonthHours(db, employeeId, settled.year(), settled.month());
        const double hours = row ? settledHours(*row, mode) : 0;
        if (hours <= 0)
            continue;
        VacationPayMonth &m = base.months[std::size_t(found++)];
        m.amount = pay.amount;
        m.hours = hours;
        m.name = formatDateTime(u"MMMM yyyy"_s, month);
    }
    for (const VacationPayMonth &m : base.months) {
        base.variableAmount += m.amount;
        base.variableHours += m.hours;
    }
    base.variableHourlyBase = hourlyBase(base.variableAmount, base.variableHours);
}

VacationPayBase compute(const QSqlDatabase &db, int employeeId, const QDate &date, int amountCount)
{
    VacationPayBase base;
    const QDate reference(date.year(), date.month(), 1);
    const Employee e = readEmployee(db, employeeId);
    const Contract contract = readContract(db, employeeId, date, amountCount);
    base.fixedAmount = contract.fixedAmount;
    base.fixedHours = fixedHours(db, employeeId, e, contract.fraction, reference);
    const QList<int> variableCodes = componentCodes(db, u"Z"_s);
    if (contract.id != 0 && !variableCodes.isEmpty())
        addVariablePart(db, employeeId, e, date, variableCodes, base);
    if (SystemParameter(251) == u"1"_s)
        base.fixedAmount = {};
    base.fixedHourlyBase = hourlyBase(base.fixedAmount, base.fixedHours);
    return base;
}

} // namespace

QString FixedAmountListTooLongText()
{
    return u"Parametr 245 (lista stałych kwot umowy) może zawierać najwyżej 6 pozycji."_s;
}

std::optional<VacationPayBase> ComputeVacationPayBase(const QSqlDatabase &db, int employeeId, const QDateTime &date)
{
    const int amountCount = int(SystemParameter(245).count(u';'));
    if (amountCount > FixedAmountColumns) {
        error(FixedAmountListTooLongText());
        return std::nullopt;
    }
    try {
        return compute(db, employeeId, date.date(), amountCount);
    } catch (...) {
        reportCurrentException();
        return std::nullopt;
    }
}

} // namespace tmr::employees
