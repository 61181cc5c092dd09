#include "timerecords/absences/year_vacation.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "employees/absences/absence_rules.h"
#include "employees/card/contract_validity.h"
#include "foundation/data/system_parameters.h"
#include "platform/money.h"
#include "timerecords/rows/time_row_repository.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr int vacationCountParameter = 237;

// The days of vacation used in the year (see UpdateYearVacationUsed).
Fixed4 vacationDaysUsed(const QSqlDatabase &db, int employeeId, int year)
{
    const QString how = SystemParameter(vacationCountParameter).left(1);
    if (how != u"0"_s && how != u"1"_s)
        return {};
    QString sql = u"SELECT SUM(UPR_DNI) AS ILOSC FROM zprze"
                  " WHERE (UPR_TYP = 0) AND (UPR_KON_ID = :KON_ID) AND (UPR_OD >= :OD) AND (UPR_OD < :DO)"
                  " AND (UPR_KOD_D IN (SELECT ULW_KOD FROM zsklad WHERE (ULW_S1 = 1) AND (ULW_OZN = 'D')))"_s;
    if (how == u"1"_s) {
        employees::ContractOperands latest;
        latest.employee = u"UPR_KON_ID"_s;
        sql += u" AND (UPR_UMO_ID = "_s
            + employees::ContractIdSubquery(db, employees::ContractForm::Latest, latest) + u')';
    }
    const db::DateRange range = db::yearRange(year);
    const QVariant days = db::selectValue(
        db, sql, {{u":KON_ID"_s, employeeId}, {u":OD"_s, range.from}, {u":DO"_s, range.to}});
    return Fixed4::tryFromVariant(days).value_or(Fixed4());
}

} // namespace

void UpdateYearVacationUsed(const QSqlDatabase &db, TimeRow &yearRow)
{
    db::Transaction transaction(db);
    employees::RelinkAbsencesToContracts(db, yearRow.TMR_IDN, yearRow.TMR_ROK);
    Fixed4 toUse;
    toUse += yearRow.day(1).C1;
    toUse += yearRow.day(1).C2;
    toUse += yearRow.day(1).C3;
    toUse -= vacationDaysUsed(db, yearRow.TMR_IDN, yearRow.TMR_ROK);
    yearRow.day(1).C6 = toUse.toDouble();
    TimeRowRepository(db).save(yearRow);
    transaction.commit();
}

} // namespace tmr::timerecords
