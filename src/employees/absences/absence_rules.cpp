/*
 * Holds the date checks, contract linking and insurance-code rules for absences. Most functions
 * compute only from their arguments; the exceptions are the end-date check, which shows a warning,
 * and the relinking, which updates zprze. Codes are trimmed before comparison, so padding from a
 * fixed-width column doesn't change the outcome.
 */
#include "employees/absences/absence_rules.h"

#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "employees/card/contract_validity.h"
#include "platform/messages.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

bool AbsenceInOneMonth(const QDate &from, const QDate &to)
{
    // A missing date passes, so a row with just one date filled in raises no warning.
    if (!from.isValid() || !to.isValid())
        return true;
    return from.year() == to.year() && from.month() == to.month();
}

QDateTime CheckAbsenceEnd(const QDateTime &from, const QDateTime &to)
{
    if (AbsenceInOneMonth(from.date(), to.date()))
        return to;
    warning(QString::fromUtf16(AbsenceMonthMismatchText));
    // The first day is returned with its time: 30 January to 2 February becomes 30 January for
    // both ends.
    return from;
}

std::optional<QString> ReversedAbsenceText(const QDateTime &from, const QDateTime &to)
{
    // Whole date-times are compared, not just days; equal moments are accepted.
    if (!from.isValid() || !to.isValid() || !(to < from))
        return std::nullopt;
    return u"Data do "_s + to.date().toString(u"yyyy-MM-dd"_s) + u" jest wcześniejsza niż data od "_s
        + from.date().toString(u"yyyy-MM-dd"_s) + u". Przerwy nie zapisano."_s;
}

bool RelinkAbsencesToContracts(const QSqlDatabase &db, int employeeId, int year)
{
    // The operands are columns of the row being updated, so the subquery picks a contract for each
    // absence separately.
    ContractOperands operands;
    operands.employee = u"UPR_KON_ID"_s;
    operands.from = u"UPR_OD"_s;
    const QString sql = u"UPDATE zprze SET UPR_UMO_ID = COALESCE("_s
        + ContractIdSubquery(db, ContractForm::LatestStartedBefore, operands)
        + u", 0) WHERE (UPR_KON_ID = :KON_ID) AND (UPR_OD >= :OD) AND (UPR_OD < :DO)"_s;
    // Date bounds, as the other queries of the year: on SQLite a start stored
    // as a plain date ("2024-01-01") sorts before "2024-01-01 00:00:00".
    const db::DateRange range = db::yearRange(year);
    return db::execIgnoringError(db, sql,
                                 {{u":KON_ID"_s, employeeId}, {u":OD"_s, range.from}, {u":DO"_s, range.to}});
}

int EmployerPaidSicknessLimit(const QDate &birthDate, int year)
{
    // Only the birth year counts: for 2024, someone born in 1973 gives 51 and so 14 days, while
    // 1974 gives 50 and so 33. An unknown birth date also gives 33.
    return birthDate.isValid() && year - birthDate.year() > 50 ? 14 : 33;
}

int ContinuedSicknessLimit(const QString &code, bool pregnancy)
{
    const QString c = code.trimmed();
    if (c == u"319"_s || c == u"320"_s || c == u"329"_s)
        return 364;
    static const QStringList maternity{u"311"_s, u"315"_s, u"325"_s, u"326"_s, u"327"_s, u"328"_s};
    if (maternity.contains(c))
        return 140;
    // Pregnancy matters only for codes not matched above; "311" stays at 140 either way.
    return pregnancy ? 270 : 182;
}

bool VacationDaysFromSchedule(const QString &code)
{
    const QString c = code.trimmed();
    return c.isEmpty() || c == u"151"_s;
}

bool HandledApartInSicknessBase(const QString &code)
{
    const QString c = code.trimmed();
    return c == u"121"_s || c == u"122"_s;
}

QString NoScheduleForVacationQuestion(int year, int month)
{
    // The month is padded to two digits, so March 2024 reads "03.2024".
    return u"Brak harmonogramu pracownika na miesiąc "_s + QString::number(month).rightJustified(2, u'0') + u'.'
        + QString::number(year)
        + u": dni i godziny urlopu liczone z harmonogramu wyniosą 0.\rPo wygenerowaniu harmonogramu należy ponownie "
          "wpisać daty urlopu.\rCzy zapisać przerwę ?"_s;
}

} // namespace tmr::employees
