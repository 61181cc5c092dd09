#pragma once

// Which contracts (zumowy) count for an employee at a date or over a period.
// Every reader of contracts goes through one of the forms below, built by one
// query builder for both engines:
//  - dates are compared as points in time on both sides, so a DATE column,
//    a date-time column and a date parameter compare the same way
//    everywhere (on SQLite "2024-03-01" and "2024-03-01 00:00:00" are the
//    same moment);
//  - the forms that pick one contract order by UMO_DATA_OD descending (a
//    missing start last) and then by UMO_ID descending, so both engines
//    pick the same contract when two start on one day; the other forms
//    hand their contracts back in UMO_ID order.

#include "db/query.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr::employees {

// The forms of contract validity.
enum class ContractForm {
    // Employment ('P') contracts overlapping [from, to]: started on or before
    // `to`, open-ended or ended on or after `from`. With from = to: valid at a date.
    ValidOverPeriod,
    // The same for contracts of every kind.
    ValidOverPeriodAnyKind,
    // Contracts of the caller's kind overlapping [from, to] (a month).
    OverlappingPeriodOfKind,
    // Contracts of every kind still running at `from` (open-ended or ended
    // on or after it), of the employees of `company`.
    RunningAtDate,
    // The employment contract with the latest start.
    Latest,
    // The employment contract with the latest start strictly before `from`.
    LatestStartedBefore,
    // Contracts of every kind running after `from` (open-ended or ended after it).
    RunningAfterDate,
    // The employment contract with the latest start on or before `from`.
    LatestStartedOnOrBefore,
};

// True for the forms that pick one contract.
bool PicksOneContract(ContractForm form);

// The operands of a form as SQL expressions: parameters (":DATA") or the
// columns of an enclosing statement ("UPR_OD"). Never user text.
struct ContractOperands
{
    QString employee; // compared with UMO_KON_ID; empty: contracts of every employee
    QString from;     // period start, or the date of the one-date forms
    QString to;       // period end of the period forms
    QString kind;     // UMO_TYP of OverlappingPeriodOfKind
    QString company;  // KON_FIRMA of RunningAtDate; empty: every company
};

// The condition (without WHERE) that the form puts on zumowy rows.
QString ContractCondition(const QSqlDatabase &db, ContractForm form, const ContractOperands &operands);
// The ORDER BY list of the form (without ORDER BY): the latest start as a
// point in time, as the condition compares it, then the greater UMO_ID.
QString ContractOrder(const QSqlDatabase &db, ContractForm form);
// "(SELECT UMO_ID FROM zumowy WHERE ... ORDER BY ... LIMIT 1)": the id of
// the form's first contract, NULL when there is none; for use inside
// another statement, with operands naming its columns or parameters.
QString ContractIdSubquery(const QSqlDatabase &db, ContractForm form, const ContractOperands &operands);

// The values a form is applied to.
struct ContractArgs
{
    int employee = 0; // KON_ID; 0: contracts of every employee
    QDate from;       // period start, or the date of the one-date forms
    QDate to;         // period end of the period forms
    QString kind;     // UMO_TYP of OverlappingPeriodOfKind
    int company = 0;  // KON_FIRMA of RunningAtDate; 0: every company

    // Valid at one date: from = to = date.
    static ContractArgs at(int employee, const QDate &date);
    // Over the days of a month.
    static ContractArgs month(int employee, int year, int month);
};

// A statement with its values, ready for db::Query.
struct ContractQuery
{
    QString sql;
    db::Bindings bindings;
};

// "SELECT <columns> FROM zumowy WHERE <form> ORDER BY <order>", limited to
// one row for the forms that pick one contract.
ContractQuery BuildContractQuery(const QSqlDatabase &db, ContractForm form, const ContractArgs &args,
                                 const QString &columns = QStringLiteral("*"));

// The ids of the form's contracts, in the form's order. Throws DbError.
QList<int> ContractIds(const QSqlDatabase &db, ContractForm form, const ContractArgs &args);
// The id of the form's first contract; 0 when there is none. Throws DbError.
int ContractId(const QSqlDatabase &db, ContractForm form, const ContractArgs &args);

} // namespace tmr::employees
