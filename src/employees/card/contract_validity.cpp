/*
 * Builds the SQL that selects zumowy rows by a form of validity and runs it for ids. The condition
 * and the order of a form are each made in one place from operand texts, and both the subquery for
 * other statements and the standalone query are put together from them. BuildContractQuery turns
 * plain values into named parameters and passes those names on as operands; ContractIds executes
 * the result and ContractId takes its first row. Nothing is kept between calls.
 */
#include "employees/card/contract_validity.h"

#include "db/sql_dialect.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

// Decides both the order and the row limit, so the two cannot disagree. A new form falls into the
// default and returns every matching row in id order until it is listed here.
bool PicksOneContract(ContractForm form)
{
    switch (form) {
    case ContractForm::Latest:
    case ContractForm::LatestStartedBefore:
    case ContractForm::LatestStartedOnOrBefore:
        return true;
    default:
        return false;
    }
}

QString ContractCondition(const QSqlDatabase &db, ContractForm form, const ContractOperands &operands)
{
    // Dates and date-times compared as points in time, whatever the column's type.
    const db::SqlDialect &dialect = db::dialectOf(db);
    const QString start = dialect.timestamp(u"UMO_DATA_OD"_s);
    const QString end = dialect.timestamp(u"UMO_DATA_DO"_s);
    const auto at = [&](const QString &operand) { return dialect.timestamp(operand); };

    QStringList parts;
    if (!operands.employee.isEmpty())
        parts << u"UMO_KON_ID = "_s + operands.employee;
    switch (form) {
    case ContractForm::ValidOverPeriod:
    case ContractForm::ValidOverPeriodAnyKind:
    case ContractForm::OverlappingPeriodOfKind:
        if (form == ContractForm::ValidOverPeriod)
            parts << u"UMO_TYP = 'P'"_s;
        else if (form == ContractForm::OverlappingPeriodOfKind)
            parts << u"UMO_TYP = "_s + operands.kind;
        // Two periods overlap when each starts no later than the other ends. For March 2024 a
        // contract from 15 February to 1 March counts, one starting on 1 April does not.
        parts << start + u" <= "_s + at(operands.to);
        parts << u"(UMO_DATA_DO IS NULL OR "_s + end + u" >= "_s + at(operands.from) + u')';
        break;
    case ContractForm::RunningAtDate:
        // A contract ending on the date itself still counts here; RunningAfterDate compares with >
        // and drops it.
        parts << u"(UMO_DATA_DO IS NULL OR "_s + end + u" >= "_s + at(operands.from) + u')';
        // The company stands on the employee's row, not on the contract's, hence the subquery.
        if (!operands.company.isEmpty())
            parts << u"UMO_KON_ID IN (SELECT KON_ID FROM hkontrah WHERE KON_FIRMA = "_s + operands.company
                    + u')';
        break;
    case ContractForm::Latest:
        parts << u"UMO_TYP = 'P'"_s;
        break;
    case ContractForm::LatestStartedBefore:
        parts << u"UMO_TYP = 'P'"_s << start + u" < "_s + at(operands.from);
        break;
    case ContractForm::RunningAfterDate:
        parts << u"(UMO_DATA_DO IS NULL OR "_s + end + u" > "_s + at(operands.from) + u')';
        break;
    case ContractForm::LatestStartedOnOrBefore:
        parts << u"UMO_TYP = 'P'"_s << start + u" <= "_s + at(operands.from);
        break;
    }
    // Every form adds at least one part, so the brackets are never empty.
    return u'(' + parts.join(u") AND ("_s) + u')';
}

QString ContractOrder(const QSqlDatabase &db, ContractForm form)
{
    if (PicksOneContract(form))
        return db::dialectOf(db).timestamp(u"UMO_DATA_OD"_s) + u" DESC NULLS LAST, UMO_ID DESC"_s;
    return u"UMO_ID"_s;
}

QString ContractIdSubquery(const QSqlDatabase &db, ContractForm form, const ContractOperands &operands)
{
    return u"(SELECT UMO_ID FROM zumowy WHERE "_s + ContractCondition(db, form, operands) + u" ORDER BY "_s
        + ContractOrder(db, form) + db::dialectOf(db).limitClause(1) + u')';
}

ContractArgs ContractArgs::at(int employee, const QDate &date)
{
    ContractArgs args;
    args.employee = employee;
    args.from = date;
    args.to = date;
    return args;
}

ContractArgs ContractArgs::month(int employee, int year, int month)
{
    ContractArgs args;
    args.employee = employee;
    args.from = QDate(year, month, 1);
    // Going to the next month's first day and one day back finds the length of the month: February
    // 2024 gives 1 March, then 29 February.
    args.to = args.from.addMonths(1).addDays(-1);
    return args;
}

ContractQuery BuildContractQuery(const QSqlDatabase &db, ContractForm form, const ContractArgs &args,
                                 const QString &columns)
{
    ContractQuery query;
    ContractOperands operands;
    if (args.employee != 0) {
        operands.employee = u":CTR_KON_ID"_s;
        query.bindings.append({operands.employee, args.employee});
    }
    // These flags must match the operands that the form's branch in ContractCondition uses; one
    // left empty there would leave a comparison without its right side.
    const bool usesFrom = form != ContractForm::Latest;
    const bool usesTo = form == ContractForm::ValidOverPeriod || form == ContractForm::ValidOverPeriodAnyKind
        || form == ContractForm::OverlappingPeriodOfKind;
    if (usesFrom) {
        operands.from = u":CTR_OD"_s;
        query.bindings.append({operands.from, args.from});
    }
    if (usesTo) {
        operands.to = u":CTR_DO"_s;
        query.bindings.append({operands.to, args.to});
    }
    if (form == ContractForm::OverlappingPeriodOfKind) {
        operands.kind = u":CTR_TYP"_s;
        query.bindings.append({operands.kind, args.kind});
    }
    if (form == ContractForm::RunningAtDate && args.company != 0) {
        operands.company = u":CTR_FIRMA"_s;
        query.bindings.append({operands.company, args.company});
    }
    query.sql = u"SELECT "_s + columns + u" FROM zumowy WHERE "_s + ContractCondition(db, form, operands)
        + u" ORDER BY "_s + ContractOrder(db, form);
    if (PicksOneContract(form))
        query.sql += db::dialectOf(db).limitClause(1);
    return query;
}

QList<int> ContractIds(const QSqlDatabase &db, ContractForm form, const ContractArgs &args)
{
    const ContractQuery built = BuildContractQuery(db, form, args, u"UMO_ID"_s);
    db::Query q(db, built.sql);
    q.bind(built.bindings).exec();
    QList<int> ids;
    while (q.next())
        ids.append(q.value(0).toInt());
    return ids;
}

int ContractId(const QSqlDatabase &db, ContractForm form, const ContractArgs &args)
{
    // For a form that returns several rows all ids are read and the lowest is the answer.
    const QList<int> ids = ContractIds(db, form, args);
    return ids.isEmpty() ? 0 : ids.first();
}

} // namespace tmr::employees
