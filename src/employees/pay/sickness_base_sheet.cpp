/*
 * Works out an employee's daily sickness base from the pay of the twelve months before the month
 * of OKRES, keeps it in one editable record and prints it. A full calculation gathers pay per
 * month, corrects it for employment and absences, deducts contributions and averages the months
 * that count, along one of two paths chosen by system parameter 250. m_months carries per-month
 * details between these steps and is cleared before each run. Manual edits reach the same totals
 * through field hooks, which m_calculating silences while a calculation writes the row. The
 * comparison with the minimum wage comes last, on the finished daily base.
 */
#include "employees/pay/sickness_base_sheet.h"

#include "db/in_list.h"
#include "db/query.h"
#include "db/sql_dialect.h"
#include "employees/card/contract_validity.h"
#include "employees/pay/payroll_parameters.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/data/number_mask.h"
#include "foundation/data/query_errors.h"
#include "foundation/data/system_parameters.h"
#include "foundation/print/line_printer.h"
#include "foundation/print/table_printer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/rounding.h"
#include "foundation/text/text_helpers.h"
#include "platform/clock.h"
#include "platform/messages.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The site variant with the vacation days left out of the base and the
// supplement of months before May 2020.
constexpr char16_t SiteVariant[] = u"BREDMOR";
// Both dates are compared with the sheet's month 7, not with the month being calculated. The first
// is exclusive, so month 7 falling in May 2020 no longer gives the supplement; the second is
// inclusive, so December 2019 already takes the higher amount.
const QDate supplementUntil(2020, 5, 1);
const QDate higherSupplementFrom(2019, 12, 1);
// Amounts for a full month; a month that counts takes only the share of its missed days. With 20
// nominal and 15 worked days the higher one gives 2600 * 5 / 20 = 650.
constexpr double LowerSupplement = 2250;
constexpr double HigherSupplement = 2600;

// The social-insurance codes the base treats apart.
bool handledApart(const QString &code)
{
    // These codes change the calculation in three places: the component path gets a second, looser
    // pass and then the contract's amounts; the line path deducts no contributions and divides by
    // 31; and an edit that leaves no month counting goes back to the contract's amounts.
    return code == u"121"_s || code == u"122"_s;
}

// Fields of the twelve months differ only in their number, so UPO_KWOTA and 7 give UPO_KWOTA7.
// Month 1 is the latest month and month 12 the oldest.
QString column(const char16_t *stem, int month)
{
    return SicknessBaseColumn(QStringView(stem), month);
}

bool sameMonth(const QDate &a, const QDate &b)
{
    // An invalid QDate has year 0 and month 0, so it never shares a month with a valid date. An
    // absence without an end date is therefore treated as running past its month.
    return a.year() == b.year() && a.month() == b.month();
}

QDate monthStart(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

// The flags of an absence kind ('D').
struct AbsenceKind
{
    bool vacation = false;  // ULW_SU
    bool sickness = false;  // ULW_SC
    bool excluded = false;  // ULW_S2: left out of the sickness base
};

// Looks up absence kinds and remembers them for the life of the object. One instance serves all
// twelve months of a run, so a kind is read from zsklad once per run, and a change to its flags is
// seen by the next run.
class AbsenceKinds
{
public:
    explicit AbsenceKinds(const QSqlDatabase &db) : m_db(db) {}

    AbsenceKind of(int code)
    {
        const auto it = m_kinds.constFind(code);
        if (it != m_kinds.constEnd())
            return *it;
        db::Query query(m_db, u"SELECT ULW_SU, ULW_SC, ULW_S2, ULW_FUNKCJA FROM zsklad"
                              " WHERE (ULW_OZN = :OZN) AND (ULW_KOD = :KOD)"_s);
        query.bind(u":OZN"_s, u"D"_s).bind(u":KOD"_s, code).exec();
        AbsenceKind kind;
        if (query.next()) {
            kind.vacation = query.value(0).toInt() != 0;
            kind.sickness = query.value(1).toInt() != 0;
            kind.excluded = query.value(2).toInt() != 0;
        }
        // A code without a row is remembered too, with all flags off, so its absences change no
        // day counts and the query is not repeated.
        m_kinds.insert(code, kind);
        return kind;
    }

private:
    QSqlDatabase m_db;
    QHash<int, AbsenceKind> m_kinds;
};

// The employee's working-time row of a month: the days with planned hours
// (TMR_H) and each day's planned hours. Zeros when there is no row.
struct MonthRow
{
    // Starting point for both the nominal and the worked days of a month, before absences are
    // taken off.
    double plannedDays = 0;
    // Indexed directly by day of month; element 0 stays unused. Days a shorter month does not have
    // are read but never reached, because absences are counted to the month's last day at most.
    std::array<double, 32> dayHours{}; // [1..31]
};

MonthRow readDayHours(const QSqlDatabase &db, int employeeId, const QDate &month)
{
    // TMR_H must stay the first column: it takes result index 0, so the hours of day d sit at
    // index d and the reading loop needs no offset.
    QString columns = u"TMR_H"_s;
    for (int d = 1; d <= 31; ++d)
        columns += u", TMR_"_s + QString::number(d) + u'H';
    db::Query query(db, u"SELECT "_s + columns
                            + u" FROM ztmr WHERE (TMR_IDN = :KON_ID) AND (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
    query.bind(u":KON_ID"_s, employeeId).bind(u":ROK"_s, month.year()).bind(u":MC"_s, month.month()).exec();
    MonthRow row;
    if (query.next()) {
        row.plannedDays = query.value(0).toDouble();
        for (int d = 1; d <= 31; ++d)
            row.dayHours[std::size_t(d)] = query.value(d).toDouble();
    }
    return row;
}

// The year and month of a payroll result row: settled (ROK, MC) and paid (ROKW, MCW).
QString periodColumns(const db::SqlDialect &dialect)
{
    // The aliases ROK, MC, ROKW and MCW are read by name in both paths and in paymentMonthOf, so a
    // renamed alias has to be changed there as well.
    return dialect.yearOf(u"zlista.ULI_OKRES"_s) + u" AS ROK, "_s + dialect.monthOf(u"zlista.ULI_OKRES"_s)
        + u" AS MC, "_s + dialect.yearOf(u"zlista.ULI_DATA"_s) + u" AS ROKW, "_s
        + dialect.monthOf(u"zlista.ULI_DATA"_s) + u" AS MCW"_s;
}

QString periodGrouping(const db::SqlDialect &dialect)
{
    // Repeats the expressions of periodColumns without their aliases; the two must stay in step,
    // since every selected period column has to be grouped. The order also matters to addPay,
    // which compares each row with the sum of the earlier ones.
    const QString list = dialect.yearOf(u"zlista.ULI_OKRES"_s) + u", "_s + dialect.monthOf(u"zlista.ULI_OKRES"_s)
        + u", "_s + dialect.yearOf(u"zlista.ULI_DATA"_s) + u", "_s + dialect.monthOf(u"zlista.ULI_DATA"_s);
    return u" GROUP BY "_s + list + u" ORDER BY "_s + list;
}

// The first day of a result row's payment month; invalid without a payment date.
QDate paymentMonthOf(const db::Query &query)
{
    const QVariant year = query.value(u"ROKW"_s);
    const QVariant month = query.value(u"MCW"_s);
    // A payroll without a payment date is still counted as pay. The invalid date returned here
    // makes the later steps take the contribution rate of the settled month instead.
    if (year.isNull() || month.isNull())
        return {};
    return QDate(year.toInt(), month.toInt(), 1);
}

// The employment contract valid over [:DATA2, :DATA1] of employee :ID; of
// several, the latest started.
QString validContractSql(const QSqlDatabase &db, const QString &columns)
{
    // The caller binds the names set here: :ID, :DATA2 for the first day and :DATA1 for the last.
    // For a single day both get the same date. The limit clause leaves one row at most, so callers
    // test next() once.
    ContractOperands operands;
    operands.employee = u":ID"_s;
    operands.from = u":DATA2"_s;
    operands.to = u":DATA1"_s;
    return u"SELECT "_s + columns + u" FROM zumowy WHERE "_s
        + ContractCondition(db, ContractForm::ValidOverPeriod, operands) + u" ORDER BY "_s
        + ContractOrder(db, ContractForm::LatestStartedOnOrBefore) + db::dialectOf(db).limitClause(1);
}

// Sets the flag for as long as it lives.
class CalculationFlag
{
public:
    // The destructor always clears the flag rather than restoring its earlier value, so two of
    // these must not be nested on one flag: the inner one would reopen the hooks too early.
    // recalculateMonth returns before making one when the flag is already set.
    explicit CalculationFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~CalculationFlag() { m_flag = false; }
    CalculationFlag(const CalculationFlag &) = delete;
    CalculationFlag &operator=(const CalculationFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace

QString SicknessBaseColumn(QStringView stem, int month)
{
    return stem.toString() + QString::number(month);
}

QString SicknessBaseMinimumQuestion()
{
    return u"Kwota zasiłku na dzień jest mniejsza niż kwota wynikająca z płacy minimalnej.\r\n"
           "Czy poprawić kwotę zasiłku na dzień ?"_s;
}

QString SicknessBaseCaption()
{
    return u"Podstawa chorobowego"_s;
}

SicknessBaseSheet::SicknessBaseSheet(QObject *parent)
    : QObject(parent)
    , m_row(u"zpod"_s)
{
    // Each of these fields feeds a month's base or the totals, so a change to any of them
    // recalculates. UPO_OKRES is not among them: the months follow from OKRES and are not an input
    // of the hook.
    QStringList monthFields;
    for (const char16_t *stem : {u"UPO_DNIN", u"UPO_DNI", u"UPO_KWOTA", u"UPO_SKL", u"UPO_POD"}) {
        for (int k = 1; k <= SicknessBaseMonthCount; ++k)
            monthFields << column(stem, k);
    }
    m_row.onFieldChange(monthFields, [this](const QString &field) { recalculateMonth(field); }, this);
    // This hook does not look at m_calculating. A calculation that wants no question in the middle
    // of its work has to block it, as setDailyBase does.
    m_row.onFieldChange(u"UPO_PD"_s, [this](const QString &) { checkMinimum(); }, this);
    m_row.onBeforePost(
        [this] {
            DefaultNullFields(m_row);
            return true;
        },
        this);
}

// ---------------------------------------------------------------- opening

QDate SicknessBaseSheet::referenceMonth() const
{
    // The month itself is outside the base; it only marks where the twelve months end.
    return monthStart(OKRES.date());
}

void SicknessBaseSheet::setMonths()
{
    const QDate reference = referenceMonth();
    // Counts backwards: with OKRES in June 2020 month 1 is May 2020 and month 12 is June 2019.
    // addMonths crosses the year end by itself.
    for (int k = 1; k <= SicknessBaseMonthCount; ++k)
        m_row.setValue(column(u"UPO_OKRES", k), reference.addMonths(-k));
}

double SicknessBaseSheet::ratesAt(const QDate &date) const
{
    // The employee's pension, disability and sickness rates of every
    // company row valid at the day; a placeholder row (-1) is no rate.
    db::Query query(m_row.database(),
                    u"SELECT SUM(ULP_KWOTA) AS KWOTA FROM zparam"
                    " WHERE (ULP_OZN = :OZN) AND (ULP_KOD IN (1, 17, 3)) AND (ULP_DATA_OD <= :DATA1)"
                    " AND ((ULP_DATA_DO >= :DATA2) OR (ULP_DATA_DO IS NULL)) AND (ULP_KWOTA <> -1)"_s);
    // The sum stays in percent, for example 13.71, and is divided by 100 where it is used. The
    // figures from PayrollParameters are fractions instead, so the two sources must not be mixed
    // in one formula.
    query.bind(u":OZN"_s, u"Z"_s).bind(u":DATA1"_s, date).bind(u":DATA2"_s, date).exec();
    return query.next() ? Money::fromVariant(query.value(0)).toDouble() : 0;
}

void SicknessBaseSheet::setRatesAtMonthStarts()
{
    // Rates for a new sheet, taken on each month's first day because no payment month is known
    // yet. It relies on setMonths having filled UPO_OKRES. A full calculation later replaces them
    // with the rates of the payment months.
    for (int k = 1; k <= SicknessBaseMonthCount; ++k)
        m_row.setValue(column(u"UPO_SKL", k), ratesAt(m_row.date(column(u"UPO_OKRES", k))));
}

void SicknessBaseSheet::open()
{
    // Nothing of a previously shown record may survive: pay left in m_months would belong to
    // another sheet.
    m_calculating = false;
    m_months = {};
    m_row.openKey(ID);
    // An ID of 0 means a new sheet: a record is appended with its months and rates only, and the
    // amounts wait for recalculate or for manual entry. An existing record is shown as stored.
    if (ID == 0) {
        m_row.append();
        setMonths();
        setRatesAtMonthStarts();
    }
}

// ---------------------------------------------------------------- "Przelicz"

Money SicknessBaseSheet::contractAmounts(const QDate &from, const QDate &to) const
{
    const QSqlDatabase db = m_row.database();
    // Reads one contract, the latest started of those valid in the period, and adds its amounts
    // UMO_KWOTA to UMO_KWOTA4. The sum is zero when no contract matches. A month that is only
    // partly worked takes this sum in place of the fixed pay actually paid.
    db::Query query(db, validContractSql(db, u"UMO_ID, UMO_KWOTA, UMO_KWOTA1, UMO_KWOTA2, UMO_KWOTA3, UMO_KWOTA4,"
                                             " UMO_KWOTA5, UMO_WYML, UMO_WYMM"_s));
    query.bind(u":ID"_s, KON_ID).bind(u":DATA1"_s, to).bind(u":DATA2"_s, from).exec();
    Money sum;
    if (query.next()) {
        for (const char16_t *amount : {u"UMO_KWOTA", u"UMO_KWOTA1", u"UMO_KWOTA2", u"UMO_KWOTA3", u"UMO_KWOTA4"})
            sum += Money::fromVariant(query.value(QString::fromUtf16(amount)));
    }
    return sum;
}

// Finds the sheet month a payroll row settles by comparing with the months stored in the row, so
// setMonths must have run. The result is 1 to 12, or 0 for a month outside the sheet, which
// callers skip.
int SicknessBaseSheet::monthOf(int year, int month) const
{
    for (int k = 1; k <= SicknessBaseMonthCount; ++k) {
        const QDate okres = m_row.date(column(u"UPO_OKRES", k));
        if (okres.year() == year && okres.month() == month)
            return k;
    }
    return 0;
}

// A payroll result row of a settled month: the month's payment month is
// that of the row whose total is larger than the month's amount so far.
void SicknessBaseSheet::addPay(int month, const QDate &paymentMonth, Money total)
{
    // The comparison uses the sum before this row is added. With 3000 paid in April and then 500
    // in May, April stays the payment month, because 500 is not above 3000. The amounts have to
    // start from zero, which both paths see to before reading pay.
    const QString amount = column(u"UPO_KWOTA", month);
    const Money sofar = m_row.money(amount);
    if (total > sofar)
        m_months[std::size_t(month - 1)].paymentMonth = paymentMonth;
    m_row.setMoney(amount, sofar + total);
}

// The month rules shared by both paths: months before the employment or
// cut by its start or end take no pay; the others take the days with
// planned hours of the month row, less the absences that count against them.
void SicknessBaseSheet::applyMonthRules(const Employment &employment, bool siteVariant)
{
    // Must run after the pay has been collected, because it wipes the amounts of months that take
    // no pay, and before the bases are worked out, because they read the day counts set here.
    const QSqlDatabase db = m_row.database();
    const db::SqlDialect &dialect = db::dialectOf(db);
    AbsenceKinds kinds(db);
    const QDate &start = employment.start;
    const QDate &end = employment.end;
    for (int k = 1; k <= SicknessBaseMonthCount; ++k) {
        MonthMemory &memory = m_months[std::size_t(k - 1)];
        const QDate okres = m_row.date(column(u"UPO_OKRES", k));
        // Zeroed first so that a month skipped below does not keep the days of an earlier
        // calculation.
        m_row.setValue(column(u"UPO_DNIN", k), 0.0);
        m_row.setValue(column(u"UPO_DNI", k), 0.0);
        // A start on the 1st or 2nd still leaves the month whole. For a start on 6 March, February
        // is before the employment and March is cut; for a start on 2 March, March counts in full.
        // An end on the month's last day does not cut it either.
        const bool beforeStart = start.isValid() && okres.addDays(5) < start;
        const bool startCut = start.isValid() && sameMonth(start, okres) && start.day() > 2;
        const bool endCut = end.isValid() && sameMonth(end, okres) && end.day() < end.daysInMonth();
        if (beforeStart || startCut || endCut) {
            // The pay kept in m_months for such a month is left alone; the zero amount alone keeps
            // the month out of the base, since both paths require an amount above zero.
            m_row.setMoney(column(u"UPO_KWOTA", k), {});
            continue;
        }
        // Nominal and worked days start equal, and only absences part them. Later steps read a
        // difference between the two as a month not fully worked and scale its pay.
        const MonthRow monthRow = readDayHours(db, KON_ID, okres);
        double nominal = monthRow.plannedDays;
        double worked = monthRow.plannedDays;

        const db::DateRange range = db::monthRange(okres.year(), okres.month());
        db::Query absences(db, u"SELECT UPR_KOD_D, UPR_OD, UPR_DO, UPR_DNI, UPR_GODZ, UPR_KWOTA FROM zprze"
                               " WHERE (UPR_KON_ID = :KON_ID) AND "_s
                                   + dialect.inRange(u"UPR_OD"_s, u":OD"_s, u":DO"_s) + u" ORDER BY UPR_OD"_s);
        absences.bind(u":KON_ID"_s, KON_ID).bind(u":OD"_s, range.from).bind(u":DO"_s, range.to).exec();
        // Read whole before the kinds are looked up: a statement run while
        // another's rows are being read ends that reading on PostgreSQL.
        struct Absence
        {
            int kind = 0;
            QDate from;
            QDate to;
            double days = 0;
        };
        QList<Absence> monthAbsences;
        while (absences.next()) {
            monthAbsences.append({absences.value(u"UPR_KOD_D"_s).toInt(), absences.dateValue(u"UPR_OD"_s),
                                  absences.dateValue(u"UPR_DO"_s),
                                  Money::fromVariant(absences.value(u"UPR_DNI"_s)).toDouble()});
        }
        for (const Absence &absence : monthAbsences) {
            const AbsenceKind kind = kinds.of(absence.kind);
            if (siteVariant && kind.vacation && !kind.excluded) {
                memory.excludedDays = absence.days;
                continue;
            }
            // Days of these absences leave both counts, so the month is treated as shorter rather
            // than as partly missed: 20 planned days with 5 such days give 15 nominal and 15
            // worked, and no scaling follows.
            if (kind.vacation && kind.excluded) {
                nominal -= absence.days;
                worked -= absence.days;
            } else if (kind.sickness) {
                // An absence lies within one month; one reaching further counts to the month's end.
                const int last = sameMonth(absence.to, okres) ? absence.to.day() : okres.daysInMonth();
                for (int d = absence.from.day(); d <= last; ++d) {
                    // Only days with planned hours are taken off, so weekends within a sickness
                    // absence cost nothing. An absence from Thursday to Monday in a Monday to
                    // Friday schedule lowers the worked days by 3, not 5.
                    if (monthRow.dayHours[std::size_t(d)] > 0)
                        worked -= 1;
                }
            }
        }
        m_row.setValue(column(u"UPO_DNIN", k), nominal);
        m_row.setValue(column(u"UPO_DNI", k), worked);
    }
}

Money SicknessBaseSheet::dailyBase(int divisor) const
{
    // The average is over the months that counted, not over twelve: 36000 from 10 months gives
    // 36000 / 10 / 30 = 120. UPO_SUMA and UPO_ILM must be set first. Zero months give a zero base,
    // which componentPath takes as the sign to try its next source.
    const int months = m_row.integer(u"UPO_ILM"_s);
    if (months == 0)
        return {};
    return RoundTo2(m_row.money(u"UPO_SUMA"_s).toDouble() / months / divisor);
}

void SicknessBaseSheet::setDailyBase(Money base)
{
    // The minimum check follows once the calculation has ended.
    FieldHookBlocker blocker(m_row);
    m_row.setMoney(u"UPO_PD"_s, base);
}

// The components' pass: each month's base after contributions and
// the sum of the months that count. The second pass keeps the rates, leaves
// out the excluded vacation days and the supplement, and counts every month
// with pay and worked days.
bool SicknessBaseSheet::componentPass(bool firstPass)
{
    // Reads amounts and days from the row and the split of the pay from m_months. It writes back
    // both UPO_KWOTA, now the completed pay, and the pay classes in m_months.
    const bool siteVariant = wSYSTEM.get(SystemSlot::SiteVariant) == QStringView(SiteVariant);
    const QDate okres7 = m_row.date(column(u"UPO_OKRES", 7));
    Money sum;
    int months = 0;
    for (int k = 1; k <= SicknessBaseMonthCount; ++k) {
        MonthMemory &memory = m_months[std::size_t(k - 1)];
        const QDate okres = m_row.date(column(u"UPO_OKRES", k));
        // Contributions follow the month in which the larger part of the pay was paid out; the
        // settled month stands in when no payment date is known.
        const QDate payMonth = memory.paymentMonth.isValid() ? memory.paymentMonth : okres;
        // The rate is written to the row so that it shows on the sheet and the second pass can
        // read it back.
        if (firstPass)
            m_row.setValue(column(u"UPO_SKL", k), ratesAt(payMonth));
        const double rate = m_row.number(column(u"UPO_SKL", k));
        const Money amount = m_row.money(column(u"UPO_KWOTA", k));
        const double nominal = m_row.number(column(u"UPO_DNIN", k));
        const double worked = m_row.number(column(u"UPO_DNI", k));
        // The first pass wants more than half of the nominal days: 11 of 20 counts, 10 of 20 does
        // not. The second pass takes a single worked day.
        const bool counts = amount > Money() && (firstPass ? worked > nominal / 2 : worked > 0);
        if (!counts) {
            m_row.setMoney(column(u"UPO_POD", k), {});
            continue;
        }
        // With variable pay present, the fixed pay joins it and is scaled along with it. Without
        // variable pay, a partly worked month takes the contract's amounts for the whole payment
        // month, for example 1 to 29 February 2020. A fully worked month keeps the fixed pay as
        // paid.
        if (memory.variable > Money()) {
            memory.variable += memory.fixed;
            memory.fixed = {};
        } else if (worked != nominal) {
            memory.fixed = contractAmounts(payMonth, payMonth.addMonths(1).addDays(-1));
        }
        if (worked != nominal) {
            if (firstPass && siteVariant && okres7 < supplementUntil) {
                const double supplement = okres7 >= higherSupplementFrom ? HigherSupplement : LowerSupplement;
                memory.variable += RoundTo2(supplement * (nominal - worked) / nominal);
            } else {
                // Raises the pay to a full month: 3300 for 15 of 20 days becomes 3300 * 20 / 15 =
                // 4400. Excluded vacation days reduce the divisor in the first pass. Pay of the
                // whole class is added afterwards and is never scaled.
                const double divisor = worked - (firstPass ? memory.excludedDays : 0);
                // Without a positive divisor the variable pay stays as paid.
                if (divisor > 0)
                    memory.variable = Money::fromDouble(memory.variable.toDouble() * nominal / divisor);
            }
        }
        const Money total = memory.variable + memory.fixed + memory.whole;
        m_row.setMoney(column(u"UPO_KWOTA", k), total);
        // The total is rounded before the contributions are taken and the contributions are
        // rounded on their own: 4600.00 at 13.71 percent loses 630.66 and leaves 3969.34.
        const Money p = RoundTo2(total);
        const Money base = p - RoundTo2(p.toDouble() * rate / 100);
        m_row.setMoney(column(u"UPO_POD", k), base);
        sum += base;
        ++months;
    }
    m_row.setMoney(u"UPO_SUMA"_s, sum);
    m_row.setValue(u"UPO_ILM"_s, months);
    return months > 0;
}

bool SicknessBaseSheet::componentPath()
{
    const QSqlDatabase db = m_row.database();
    const db::SqlDialect &dialect = db::dialectOf(db);

    // The employment: the employment contracts started by the absence's
    // first day, newest first; an older one ending within 4 days before
    // the start found so far carries the employment back to its own start.
    Employment employment;
    {
        ContractOperands operands;
        operands.employee = u":ID"_s;
        operands.from = u":DATA"_s;
        db::Query query(db, u"SELECT UMO_ID, UMO_DATA_OD, UMO_DATA_DO FROM zumowy WHERE "_s
                                + ContractCondition(db, ContractForm::LatestStartedOnOrBefore, operands)
                                + u" ORDER BY "_s + ContractOrder(db, ContractForm::LatestStartedOnOrBefore));
        query.bind(u":ID"_s, KON_ID).bind(u":DATA"_s, DATAOD).exec();
        bool first = true;
        while (query.next()) {
            const QDate from = query.dateValue(u"UMO_DATA_OD"_s);
            const QDate to = query.dateValue(u"UMO_DATA_DO"_s);
            if (first) {
                // The rows come newest first, so the first one fixes the employment's end, and
                // older contracts can only move the start back.
                employment.start = from;
                employment.end = to;
                // An older contract ending on 2 March joins one started on 5 March; one ending on
                // 1 March does not. Each join moves the start, so the next older contract is
                // measured against the new one. A contract without an end date never joins.
                first = false;
            } else if (to.isValid() && employment.start.isValid() && to.addDays(4) > employment.start) {
                employment.start = from;
            }
        }
    }

    // The company's payroll registers; without one there is nothing to read.
    QList<int> registers;
    {
        db::Query query(db, u"SELECT REJ_REJESTR FROM hrejestry WHERE REJ_OZN = 'LWY' AND REJ_FIR_ID = :FIRMA"
                            " ORDER BY REJ_REJESTR"_s);
        query.bind(u":FIRMA"_s, CurrentCompanyId()).exec();
        while (query.next())
            registers.append(query.value(0).toInt());
    }
    // False tells recalculate that no daily base was set, so the minimum check is not run.
    if (registers.isEmpty())
        return false;

    // The pay components by their class in the sickness base.
    QList<int> fixedCodes, variableCodes, wholeCodes;
    {
        db::Query query(db, u"SELECT ULW_KOD, ULW_RODZAJ, ULW_SC FROM zsklad WHERE ULW_OZN = 'W' ORDER BY ULW_KOD"_s);
        query.exec();
        while (query.next()) {
            const int code = query.value(0).toInt();
            // S is fixed pay, C is added whole and Z is variable. A component without a class is
            // variable when its ULW_SC flag is set; those that fit none of these stay out of the
            // base.
            const QString kind = query.value(1).toString().trimmed();
            if (kind == u"S"_s)
                fixedCodes.append(code);
            else if (kind == u"C"_s)
                wholeCodes.append(code);
            else if (kind == u"Z"_s || (kind.isEmpty() && query.value(2).toInt() != 0))
                variableCodes.append(code);
        }
    }
    // The pay is read from the oldest month's first day up to, but not including, the reference
    // month. classSum and the register list add their own values while the statement text is
    // built, so the bindings are complete only after that.
    db::Bindings bindings{{u":KON_ID"_s, KON_ID},
                          {u":OD"_s, m_row.date(column(u"UPO_OKRES", SicknessBaseMonthCount))},
                          {u":DO"_s, referenceMonth()}};
    const auto classSum = [&bindings](const QList<int> &codes, const QString &name) -> QString {
        // An empty class still needs its column, because the rows are read by name; a constant 0
        // avoids a list without elements. The name serves both as the column alias and as the name
        // given to inList, so it must differ between lists.
        if (codes.isEmpty())
            return u", 0 AS "_s + name;
        return u", SUM(CASE WHEN ULS_ULW_OZN = 'W' AND "_s + db::inList(u"ULS_ULW_KOD"_s, codes, name, bindings)
            + u" THEN ULS_KWOTA ELSE 0 END) AS "_s + name;
    };

    // The approved pay of the twelve months, by settled and payment month.
    for (int k = 1; k <= SicknessBaseMonthCount; ++k)
        m_row.setMoney(column(u"UPO_KWOTA", k), {});
    // The pattern '_%' needs at least one character, so payrolls whose ULG_NICK_ZATW is null or
    // empty are not read. Joining the components multiplies the payroll rows, which is why the
    // sums are taken from ULS_KWOTA.
    db::Query pay(db, u"SELECT "_s + periodColumns(dialect) + classSum(fixedCodes, u"STALE"_s)
                          + classSum(variableCodes, u"ZMIENNE"_s) + classSum(wholeCodes, u"CALE"_s)
                          + u" FROM zlista INNER JOIN zlistag ON ULI_ULG_ID = ULG_ID"
                            " INNER JOIN zlistas ON ULI_ID = ULS_ULI_ID"
                            " INNER JOIN zumowy ON ULI_UMO_ID = UMO_ID AND UMO_TYP = 'P'"
                            " WHERE (UMO_KON_ID = :KON_ID) AND (ULI_OKRES >= :OD) AND (ULI_OKRES < :DO)"
                            " AND (ULG_NICK_ZATW LIKE '_%') AND "_s
                          + db::inList(u"ULG_REJESTR"_s, registers, u"REJ"_s, bindings) + periodGrouping(dialect));
    pay.bind(bindings).exec();
    while (pay.next()) {
        const int k = monthOf(pay.value(u"ROK"_s).toInt(), pay.value(u"MC"_s).toInt());
        if (k == 0)
            continue;
        // A settled month may come in several rows, one per payment month, so the classes are
        // added up rather than set. Their total goes to the row as well, where it decides whether
        // the month has pay.
        MonthMemory &memory = m_months[std::size_t(k - 1)];
        const Money fixed = Money::fromVariant(pay.value(u"STALE"_s));
        const Money variable = Money::fromVariant(pay.value(u"ZMIENNE"_s));
        const Money whole = Money::fromVariant(pay.value(u"CALE"_s));
        memory.fixed += fixed;
        memory.variable += variable;
        memory.whole += whole;
        addPay(k, paymentMonthOf(pay), fixed + variable + whole);
    }

    applyMonthRules(employment, wSYSTEM.get(SystemSlot::SiteVariant) == QStringView(SiteVariant));

    componentPass(true);
    Money base = dailyBase(30);
    // The fallbacks run only for codes 121 and 122 and in this order: months with more than half
    // of the days worked, then months with any day worked, then the contract's amounts. For other
    // codes a zero base is the result.
    if (base.isZero() && handledApart(KOD_ZUS)) {
        componentPass(false);
        base = dailyBase(30);
        if (base.isZero())
            base = contractFallback();
    }
    setDailyBase(base);
    return true;
}

Money SicknessBaseSheet::contractFallback()
{
    // The contract's fixed amounts stand for one month, and give the daily
    // base as a month that counts does.
    m_row.setMoney(u"UPO_SUMA"_s, contractAmounts(DATAOD.date(), DATAOD.date()));
    m_row.setValue(u"UPO_ILM"_s, 1);
    return dailyBase(30);
}

void SicknessBaseSheet::linePath()
{
    const QSqlDatabase db = m_row.database();
    const db::SqlDialect &dialect = db::dialectOf(db);

    // The employment contract valid at the absence's first day.
    Employment employment;
    {
        db::Query query(db, validContractSql(db, u"UMO_DATA_OD, UMO_DATA_DO"_s));
        query.bind(u":ID"_s, KON_ID).bind(u":DATA1"_s, DATAOD.date()).bind(u":DATA2"_s, DATAOD.date()).exec();
        if (query.next()) {
            employment.start = query.dateValue(u"UMO_DATA_OD"_s);
            employment.end = query.dateValue(u"UMO_DATA_DO"_s);
        }
    }

    // The payroll registers of a company standing for the whole firm are left out.
    QList<int> excluded;
    {
        db::Query query(db, u"SELECT hrejestry.REJ_REJESTR FROM hrejestry"
                            " INNER JOIN hkontrah ON hrejestry.REJ_FIR_ID = hkontrah.KON_ID WHERE ("_s
                                + dialect.upper(u"hkontrah.KON_NIP"_s)
                                + u" = :CALA) AND (hrejestry.REJ_OZN = :OZN) ORDER BY hrejestry.REJ_REJESTR"_s);
        query.bind(u":CALA"_s, u"CAŁA FIRMA"_s).bind(u":OZN"_s, u"LWY"_s).exec();
        while (query.next())
            excluded.append(query.value(0).toInt());
    }

    for (int k = 1; k <= SicknessBaseMonthCount; ++k)
        m_row.setMoney(column(u"UPO_KWOTA", k), {});
    QString sql = u"SELECT "_s + periodColumns(dialect)
        + u", SUM(zlista.ULI_SC) AS KWOTA"
          " FROM zlista INNER JOIN zlistag ON (zlista.ULI_ULG_ID = zlistag.ULG_ID)"
          " AND (zlistag.ULG_NICK_ZATW LIKE :ZATW)"_s;
    db::Bindings excludedBindings;
    // The condition is added only when there is something to exclude, since an empty list has no
    // valid form in SQL. It belongs to an inner join, so it filters the payroll rows as a WHERE
    // condition would.
    if (!excluded.isEmpty())
        sql += u" AND NOT "_s + db::inList(u"zlistag.ULG_REJESTR"_s, excluded, u"REJ"_s, excludedBindings);
    sql += u" INNER JOIN zumowy ON ULI_UMO_ID = UMO_ID AND UMO_TYP = 'P'"
           " WHERE (UMO_KON_ID = :KON_ID) AND (ULI_OKRES >= :OD) AND (ULI_OKRES < :DO)"_s
        + periodGrouping(dialect);
    db::Query pay(db, sql);
    pay.bind(u":ZATW"_s, u"%"_s)
        .bind(u":KON_ID"_s, KON_ID)
        .bind(u":OD"_s, m_row.date(column(u"UPO_OKRES", SicknessBaseMonthCount)))
        .bind(u":DO"_s, referenceMonth())
        .bind(excludedBindings)
        .exec();
    while (pay.next()) {
        const int k = monthOf(pay.value(u"ROK"_s).toInt(), pay.value(u"MC"_s).toInt());
        if (k != 0)
            addPay(k, paymentMonthOf(pay), Money::fromVariant(pay.value(u"KWOTA"_s)));
    }

    applyMonthRules(employment, false);

    const bool apart = handledApart(KOD_ZUS);
    Money sum;
    int months = 0;
    for (int k = 1; k <= SicknessBaseMonthCount; ++k) {
        const MonthMemory &memory = m_months[std::size_t(k - 1)];
        const QDate okres = m_row.date(column(u"UPO_OKRES", k));
        // For the codes handled apart the rate is 0 and is stored as such, so later edits of a
        // month deduct nothing either. The other codes take the rate of the payment month, as in
        // the component path.
        const double rate = apart ? 0 : ratesAt(memory.paymentMonth.isValid() ? memory.paymentMonth : okres);
        m_row.setValue(column(u"UPO_SKL", k), rate);
        const Money amount = m_row.money(column(u"UPO_KWOTA", k));
        const double nominal = m_row.number(column(u"UPO_DNIN", k));
        const double worked = m_row.number(column(u"UPO_DNI", k));
        // Half of the nominal days is not enough. The test for zero is needed on its own because
        // absences can push the nominal days below zero, and then 0 worked days would pass the
        // first test and be divided by.
        if (amount > Money() && worked > nominal / 2 && worked != 0) {
            const Money p = Money::fromDouble(amount.toDouble() / worked * nominal);
            const Money base = RoundTo2(p.toDouble() - p.toDouble() * rate / 100);
            m_row.setMoney(column(u"UPO_POD", k), base);
            sum += base;
            ++months;
        } else {
            m_row.setMoney(column(u"UPO_POD", k), {});
        }
    }
    m_row.setMoney(u"UPO_SUMA"_s, sum);
    m_row.setValue(u"UPO_ILM"_s, months);
    // Codes handled apart spread the monthly average over 31 days, the others over 30: an average
    // of 3100 gives 100.00 or 103.33 a day.
    setDailyBase(dailyBase(apart ? 31 : 30));
}

void SicknessBaseSheet::recalculate()
{
    // Stays false when the component path has no register to read or when an error ends the run,
    // and then no minimum question is asked.
    bool baseSet = false;
    try {
        // Lives only inside the try block, so the flag is already down when the minimum is checked
        // and also after an exception. Without it each amount, day count and rate written below
        // would start recalculateMonth on a half-filled row.
        CalculationFlag flag(m_calculating);
        if (!m_row.isEditing())
            m_row.edit();
        // Set again on each run, because OKRES may have changed since the sheet was opened, and
        // the pay query and monthOf both depend on these dates.
        setMonths();
        for (int k = 1; k <= SicknessBaseMonthCount; ++k)
            m_row.setNull(column(u"UPO_KWOTA", k));
        // The paths add to these sums, so a second run without this reset would count the pay
        // twice.
        m_months = {};
        if (SystemParameter(250) == u"0"_s) {
            baseSet = componentPath();
        } else {
            linePath();
            baseSet = true;
        }
    } catch (...) {
        reportCurrentException();
        return;
    }
    if (baseSet)
        checkMinimum();
}

// ---------------------------------------------------------------- month recalculation

void SicknessBaseSheet::recalculateMonth(const QString &field)
{
    // The flag stops the hook from answering its own writes, as setting UPO_POD below would start
    // it again, and from running during recalculate.
    if (m_calculating || !m_row.isOpen() || m_row.currentRow() < 0)
        return;
    CalculationFlag flag(m_calculating);
    const QString name = field.toUpper();
    // A base typed in by hand is kept as entered and only the totals are renewed. For the other
    // fields the month is taken from the digits of the name: UPO_DNIN12 gives 12.
    if (!name.startsWith(u"UPO_POD"_s)) {
        QString digits;
        for (QChar c : name) {
            if (c.isDigit())
                digits += c;
        }
        const int k = digits.toInt();
        if (k >= 1 && k <= SicknessBaseMonthCount) {
            const Money amount = m_row.money(column(u"UPO_KWOTA", k));
            const double nominal = m_row.number(column(u"UPO_DNIN", k));
            const double worked = m_row.number(column(u"UPO_DNI", k));
            const double rate = m_row.number(column(u"UPO_SKL", k));
            Money base;
            // A month without worked days cannot be scaled to a full month.
            if (amount > Money() && worked > nominal / 2 && worked != 0) {
                // The whole amount is scaled here, without the split into pay classes: 3000 for 15
                // of 20 days becomes 4000, and at 13.71 percent the base is 4000 - 548.40 =
                // 3451.60.
                const Money p = Money::fromDouble(amount.toDouble() / worked * nominal);
                base = p - RoundTo2(p.toDouble() * rate / 100);
            }
            m_row.setMoney(column(u"UPO_POD", k), base);
        }
    }
    Money sum;
    int months = 0;
    for (int k = 1; k <= SicknessBaseMonthCount; ++k) {
        const Money base = m_row.money(column(u"UPO_POD", k));
        if (base > Money()) {
            sum += base;
            ++months;
        }
    }
    // With no month counting, codes 121 and 122 of the component path keep
    // the contract's amounts, as "Przelicz" set them.
    if (months == 0 && handledApart(KOD_ZUS) && SystemParameter(250) == u"0"_s) {
        try {
            m_row.setMoney(u"UPO_PD"_s, contractFallback());
        } catch (...) {
            reportCurrentException();
        }
        return;
    }
    m_row.setMoney(u"UPO_SUMA"_s, sum);
    m_row.setValue(u"UPO_ILM"_s, months);
    // Written with the hook active, so an edit that changes the daily base leads straight to the
    // minimum check. The divisor is 30 for all codes here.
    m_row.setMoney(u"UPO_PD"_s, months == 0 ? Money() : RoundTo2(sum.toDouble() / months / 30));
}

// ---------------------------------------------------------------- minimum check

void SicknessBaseSheet::checkMinimum()
{
    if (!m_row.isOpen() || m_row.currentRow() < 0)
        return;
    const Money dailyBase = m_row.money(u"UPO_PD"_s);
    // A base of zero means that nothing has been calculated, so the user is not asked to raise it.
    if (dailyBase <= Money())
        return;
    try {
        const QSqlDatabase db = m_row.database();
        // The returned value is not used: it is also false when some unrelated code is missing.
        // The loaded flag and the tests of the four figures needed here decide instead.
        LookupPayrollParameter(db, PayrollKind::Z, DATAOD.date());
        const PayrollParameterTable &z = PayrollParameters(PayrollKind::Z);
        if (!z.loaded)
            return;
        const Money minimumWage = z.value(21);
        if (minimumWage <= Money())
            return;
        // A missing rate has been reported by the lookup; its placeholder is
        // no rate to compute with.
        const Money pension = z.value(1);
        const Money sickness = z.value(3);
        const Money disability = z.value(17);
        for (Money rate : {pension, sickness, disability}) {
            // A rate of -1 would raise the result instead of lowering it: with the other two
            // adding up to 0.04, the factor 1 - rates would be 1.96.
            if (rate == PayrollParameterMissing)
                return;
        }
        double fraction = 1;
        const ContractQuery built = BuildContractQuery(db, ContractForm::LatestStartedOnOrBefore,
                                                       ContractArgs::at(KON_ID, DATAOD.date()),
                                                       u"UMO_ID, UMO_WYML, UMO_WYMM"_s);
        db::Query query(db, built.sql);
        query.bind(built.bindings).exec();
        if (query.next()) {
            const int numerator = query.value(u"UMO_WYML"_s).toInt();
            const int denominator = query.value(u"UMO_WYMM"_s).toInt();
            // A part-time share such as 1/2 or 1/3 lowers the minimum in proportion, kept to four
            // places as 0.5 or 0.3333. An empty or zero term leaves the full wage in force.
            if (numerator >= 1 && denominator >= 1)
                fraction = RoundToStep(double(numerator) / double(denominator), 0.0001);
        }
        const double rates = (pension + sickness + disability).toDouble();
        // The rates are fractions here. A wage of 2600 with rates of 0.1371 gives 2600 * 0.8629 /
        // 30 = 74.78 a day, and 37.39 for half time.
        const Money minimum = RoundTo2(minimumWage.toDouble() * fraction * (1 - rates) / 30);
        if (minimum <= dailyBase)
            return;
        Message question;
        question.kind = MessageKind::Question;
        question.text = SicknessBaseMinimumQuestion();
        question.caption = SicknessBaseCaption();
        question.icon = MessageIcon::Warning;
        question.taskModal = true;
        if (showMessage(question))
            m_row.setMoney(u"UPO_PD"_s, minimum);
    } catch (...) {
        reportCurrentException();
    }
}

// ---------------------------------------------------------------- saving

bool SicknessBaseSheet::save(bool ask)
{
    try {
        m_row.updateRecord();
        // True means that the caller may go on, not that something was written: it is also the
        // answer when nothing was being edited and when the user declined and the changes were
        // dropped.
        if (!m_row.isEditing())
            return true;
        if (ask && !askSaveChanges()) {
            m_row.cancel();
            return true;
        }
        m_row.setValue(u"UPO_DATA_ZMI"_s, workstationNow());
        m_row.setValue(u"UPO_NICK_ZMI"_s, wSYSTEM.get(SystemSlot::Nick));
        // A refused post leaves ID as it was, and the caller learns from false that the record is
        // not stored.
        if (!m_row.post())
            return false;
        // A new sheet gets its ID only now. Reopening by that key shows the stored record, and the
        // next open loads it instead of appending another.
        ID = m_row.integer(u"UPO_ID"_s);
        m_row.openKey(ID);
        return true;
    } catch (...) {
        ReportWriteError(WriteAction::Save, u"danych"_s);
        return false;
    }
}

int SicknessBaseSheet::resultId() const
{
    // Zero stands for no sheet, the same value that makes open start a new one.
    return m_row.isOpen() && m_row.currentRow() >= 0 ? m_row.integer(u"UPO_ID"_s) : 0;
}

Money SicknessBaseSheet::resultBase() const
{
    return m_row.isOpen() && m_row.currentRow() >= 0 ? m_row.money(u"UPO_PD"_s) : Money();
}

QDateTime SicknessBaseSheet::resultMonth() const
{
    if (!m_row.isOpen() || m_row.currentRow() < 0)
        return {};
    // Month 1 is the latest month of the base, the one just before the reference month.
    const QDate month = m_row.date(u"UPO_OKRES1"_s);
    return month.isValid() ? month.startOfDay() : QDateTime();
}

// ---------------------------------------------------------------- printout

QString SicknessBaseSheetTitle(const QSqlDatabase &db, int employeeId)
{
    db::Query query(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s);
    query.bind(u":ID"_s, employeeId).exec();
    QString surname;
    QString name;
    // Without a matching employee both names stay empty and the title is printed with its fixed
    // text only.
    if (query.next()) {
        surname = query.value(0).toString();
        name = query.value(1).toString();
    }
    return u"Wydruk Podstawy chorobowego dla "_s + surname + u' ' + name;
}

void PrintSicknessBaseSheet(TDRUK &printer, const QString &title, const RecordBuffer &row)
{
    // The width is that of a table line: a label of 22 characters and twelve cells of 11, 22 + 132
    // = 154. A change to a label, the cell width or the number of months has to be carried over
    // here.
    constexpr int RuleWidth = 154;
    const QString rule = RepeatChar(u'=', RuleWidth);
    const QString cells = QString(u"          |"_s).repeated(SicknessBaseMonthCount);
    const bool hasRow = row.isOpen() && row.currentRow() >= 0;
    // Null fields print as blanks, so a figure not yet calculated does not look like a zero. The
    // masked lines have no such test and print a zero amount when there is no row.
    const auto number = [&](const QString &field) {
        return hasRow && !row.isNull(field) ? formatPlainNumber(row.number(field)) : QString();
    };
    const auto masked = [&](const QString &mask, const QString &field) {
        return FormatByMask(mask, hasRow ? row.number(field) : 0);
    };
    // A table line: the label's cell and twelve cells, each month's value at
    // its column (month k at column 11 x k + offset).
    const auto tableLine = [&](const QString &label, int offset, const auto &value) {
        QString line = label + cells;
        // Counting columns from 1, cell k begins at 11 * k + 12, which is 23 for month 1. A
        // ten-character amount at offset 12 fills the cell up to its bar; shorter values use a
        // larger offset to stand further right.
        for (int k = 1; k <= SicknessBaseMonthCount; ++k)
            line = OverlayText(line, 11 * k + offset, value(k));
        return line;
    };

    // START opens the printout and STOP closes it, so every line has to be written between the
    // two.
    printer.START(title, false, 0, 0, true);
    printer.PISZ(QString());
    printer.PISZ(rule);
    printer.PISZ(tableLine(u"| Miesiąc            |"_s, 14, [&](int k) {
        const QString field = column(u"UPO_OKRES", k);
        return hasRow ? formatDateTime(u"yyyy-MM"_s, row.date(field)) : QString();
    }));
    printer.PISZ(tableLine(u"| Dni nominalne      |"_s, 16, [&](int k) { return number(column(u"UPO_DNIN", k)); }));
    printer.PISZ(tableLine(u"| Dni pracy          |"_s, 16, [&](int k) { return number(column(u"UPO_DNI", k)); }));
    printer.PISZ(tableLine(u"| Wynagrodzenie      |"_s, 12,
                           [&](int k) { return masked(u"######9.99"_s, column(u"UPO_KWOTA", k)); }));
    printer.PISZ(tableLine(u"| % skł. Społecznych |"_s, 14,
                           [&](int k) { return masked(u"##9.99"_s, column(u"UPO_SKL", k)); }));
    printer.PISZ(tableLine(u"| Podstawa           |"_s, 12,
                           [&](int k) { return masked(u"######9.99"_s, column(u"UPO_POD", k)); }));
    printer.PISZ(rule);
    printer.PISZ(u"          Suma podstaw : "_s + number(u"UPO_SUMA"_s));
    printer.PISZ(u"        Ilość miesięcy : "_s + number(u"UPO_ILM"_s));
    printer.PISZ(u"Kwota zasiłku na dzień : "_s + number(u"UPO_PD"_s));
    printer.PISZ(QString());
    printer.STOP(true);
}

} // namespace tmr::employees
