/*
 * Keeps the payroll parameters of zparam in memory, one table for kind K and one for Z, each for a
 * single date and company. LookupPayrollParameter has to run first: it fills the table through
 * load, unless it already holds that date and company, and PayrollParameters then gives access
 * without the database. load prefers the company's own rows, fills gaps from those of company 0,
 * reports what is still missing and may store a placeholder for it.
 */
#include "employees/pay/payroll_parameters.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"

#include <cstdlib>
#include <set>

using namespace Qt::StringLiterals;

namespace tmr::employees {

// The position is the code: the first element is code 1, so inserting in the middle would renumber
// the rest. The flag marks values that load divides by 100. Codes 6 and 7 have no name, so load
// neither reports them nor adds rows for them.
const std::array<PayrollParameterCode, PayrollKCodeCount> PayrollKCodes{{
    {u"Składka Emerytalna", false},
    {u"Składka Rentowa", false},
    {u"Składka Chorobowa", false},
    {u"Składka Wypadkowa", false},
    {u"Składka Fundusz Pracy", false},
    {u"", false},
    {u"", false},
    {u"Składka zdrow. podatek", false},
    {u"Podstawa I progu podatkowego", false},
    {u"Podstawa II progu podatkowego", false},
    {u"Ulga podatkowa", false},
    {u"Procent zaliczki podstawowy", true},
    {u"II próg podatkowy", true},
    {u"III próg podatkowy", true},
    {u"Podatek liniowy", true},
    {u"Podatek dla firm (CIT)", true},
}};

// Same layout, different numbering: "Procent zaliczki podstawowy" is code 14 here and 12 in kind
// K. The flags differ as well, as codes 1 to 5 are divided by 100 here but not there.
const std::array<PayrollParameterCode, PayrollZCodeCount> PayrollZCodes{{
    {u"Składka Emerytalna", true},
    {u"Składka Rentowa ZAKłAD", true},
    {u"Składka Chorobowa", true},
    {u"Składka Wypadkowa", true},
    {u"Składka Fundusz Pracy", true},
    {u"Składka FGŚP", true},
    {u"Składka zdrow. naliczona", true},
    {u"Składka zdrow. odliczona", true},
    {u"30 krotność podstawy", false},
    {u"Roczna podstawa podatku", false},
    {u"Ulga podatkowa", false},
    {u"Koszty uzys.przychodu", false},
    {u"Pod.koszty uzys.przychodu", false},
    {u"Procent zaliczki podstawowy", true},
    {u"II próg podatkowy", true},
    {u"III próg podatkowy", true},
    {u"Składka Rentowa PRACOWNIK", true},
    {u"Podstawa II progu podatkowego", false},
    {u"Podatek od dywidendy", true},
    {u"Kwota ulgi na dziecko", false},
    {u"Minimalne wynagrodzenie", false},
    {u"Prognozowane przeciętne wynagrodzenie", false},
    {u"Podstawa Zdrowotna Urlop wychowawczy", false},
}};

namespace {

// Both tables live until the program ends, so a reference to one stays usable, but its contents
// change with the next load.
PayrollParameterTable &table(PayrollKind kind)
{
    static PayrollParameterTable k;
    static PayrollParameterTable z;
    return kind == PayrollKind::K ? k : z;
}

QString kindText(PayrollKind kind)
{
    // The enumerator's value is itself the character stored in ULP_OZN.
    return QString(QChar(char16_t(kind)));
}

// A percentage as a fraction: the value / 100 exactly, taken to four
// decimals with halves to even, as a currency product is.
Money percentAsFraction(Money value)
{
    const qint64 raw = value.raw();
    qint64 quotient = raw / 100;
    // The rest has the sign of the value, hence std::abs and a step away from zero. Raw 12350
    // gives 123 rest 50; 123 is odd, so it becomes 124. Raw 12250 gives 122 rest 50 and stays 122.
    const qint64 rest = raw % 100;
    if (2 * std::abs(rest) > 100 || (2 * std::abs(rest) == 100 && quotient % 2 != 0))
        quotient += raw < 0 ? -1 : 1;
    return Money::fromRaw(quotient);
}

// The rows of the kind valid at the date for one company: (code, value).
QList<std::pair<int, Money>> validRows(const QSqlDatabase &db, PayrollKind kind, const QDate &date, int company)
{
    // A row without an end date stays valid indefinitely. Sorting by ULP_ID within a code settles
    // which row load takes when several are valid on the date.
    db::Query query(db, u"SELECT ULP_FIRMA, ULP_OZN, ULP_KOD, ULP_KWOTA, ULP_NAZWA, ULP_DATA_OD FROM zparam"
                        " WHERE (ULP_DATA_OD <= :DATA1) AND ((ULP_DATA_DO >= :DATA2) OR (ULP_DATA_DO IS NULL))"
                        " AND (ULP_OZN = :OZN) AND (ULP_FIRMA = :FIRMA)"
                        " ORDER BY ULP_OZN, ULP_KOD, ULP_ID"_s);
    query.bind(u":DATA1"_s, date).bind(u":DATA2"_s, date).bind(u":OZN"_s, kindText(kind)).bind(u":FIRMA"_s, company);
    query.exec();
    QList<std::pair<int, Money>> rows;
    while (query.next())
        rows.append({query.value(u"ULP_KOD"_s).toInt(), Money::fromVariant(query.value(u"ULP_KWOTA"_s))});
    return rows;
}

bool load(const QSqlDatabase &db, PayrollKind kind, const QDate &date, int company)
{
    PayrollParameterTable &t = table(kind);
    const int count = PayrollCodeCount(kind);
    // Old values are wiped first, so a code without a row cannot keep the amount of another date
    // or company.
    t.entries.fill(PayrollParameterMissing);
    t.loaded = true;
    t.complete = false;
    t.date = date;
    t.company = company;

    // Stores a row's value; rows outside the table and placeholders (-1)
    // leave the entry missing.
    const auto take = [&](int code, Money value, bool overwrite) {
        // The range is tested before PayrollCode is called, which throws for a code outside its
        // array. Skipping placeholders lets a default value stand in for a company row that holds
        // none.
        if (code < 1 || code > count || value == PayrollParameterMissing)
            return;
        if (!overwrite && t.entries[std::size_t(code)] != PayrollParameterMissing)
            return;
        t.entries[std::size_t(code)] = PayrollCode(kind, code).percent ? percentAsFraction(value) : value;
    };
    // Company rows overwrite one another, so of two valid rows for a code the one with the higher
    // ULP_ID wins.
    for (const auto &[code, value] : validRows(db, kind, date, company))
        take(code, value, true);
    std::set<int> defaultCodes;
    // Defaults fill gaps and do not replace a company value; of two defaults for a code the lower
    // ULP_ID wins. The code is noted even when its row is a placeholder.
    for (const auto &[code, value] : validRows(db, kind, date, 0)) {
        defaultCodes.insert(code);
        take(code, value, false);
    }

    bool complete = true;
    for (int code = 1; code <= count; ++code) {
        const QString name = QString::fromUtf16(PayrollCode(kind, code).name);
        if (t.entries[std::size_t(code)] != PayrollParameterMissing || name.isEmpty())
            continue;
        complete = false;
        error(MissingPayrollParameterText(kind, code));
        // Without this test each load would add another placeholder. Once stored, the row is found
        // by loads for the same or a later date, which still report the parameter but insert
        // nothing.
        if (defaultCodes.count(code) == 0) {
            insertRow(db, u"zparam"_s,
                      {{u"ULP_OZN"_s, kindText(kind)},
                       {u"ULP_KOD"_s, code},
                       {u"ULP_NAZWA"_s, name},
                       {u"ULP_KWOTA"_s, PayrollParameterMissing.toVariant()},
                       {u"ULP_DATA_OD"_s, date},
                       {u"ULP_FIRMA"_s, 0}});
        }
    }
    return complete;
}

} // namespace

int PayrollCodeCount(PayrollKind kind)
{
    return kind == PayrollKind::K ? PayrollKCodeCount : PayrollZCodeCount;
}

const PayrollParameterCode &PayrollCode(PayrollKind kind, int code)
{
    // Codes start at 1. Code 0 wraps to a huge index, so at() throws std::out_of_range, as it does
    // for a code past the end.
    return kind == PayrollKind::K ? PayrollKCodes.at(std::size_t(code - 1)) : PayrollZCodes.at(std::size_t(code - 1));
}

Money PayrollParameterTable::value(int code) const
{
    // Entries are indexed by the code itself, so element 0 belongs to no code. A code outside the
    // table reads as missing instead of failing.
    if (code < 1 || code >= int(entries.size()))
        return PayrollParameterMissing;
    return entries[std::size_t(code)];
}

const PayrollParameterTable &PayrollParameters(PayrollKind kind)
{
    return table(kind);
}

QString MissingPayrollParameterText(PayrollKind kind, int code)
{
    // Kind K and code 12 give "Brak parametru K12 Procent zaliczki podstawowy".
    return u"Brak parametru "_s + kindText(kind) + QString::number(code) + u' '
        + QString::fromUtf16(PayrollCode(kind, code).name);
}

bool LookupPayrollParameter(const QSqlDatabase &db, PayrollKind kind, const QDate &date)
{
    const int company = CurrentCompanyId();
    PayrollParameterTable &t = table(kind);
    // An incomplete table is reused as well, so its missing parameters are not reported again for
    // the same date and company.
    if (t.loaded && t.date == date && t.company == company)
        return t.complete;
    try {
        t.complete = load(db, kind, date, company);
        return t.complete;
    } catch (...) {
        // Not remembered as loaded: the next request reads again.
        t.loaded = false;
        reportCurrentException();
        return false;
    }
}

void ResetPayrollParameterCache()
{
    // After a change to zparam, a lookup for the same date and company would still answer from
    // memory, so the held values are dropped here. The static objects are assigned to, not
    // replaced, so references from PayrollParameters stay valid.
    table(PayrollKind::K) = {};
    table(PayrollKind::Z) = {};
}

} // namespace tmr::employees
