#pragma once

// The queries of the absence lists (one employee's absences TPLACEF16 and
// the register "Przerwy" TPLACEF15) and what their buttons do without
// widgets: the delete of an absence and the arguments of the benefit card.
// Each query is a SELECT without ORDER BY (the grid orders it, key UPR_ID)
// with its dates bound.

#include "db/query.h"
#include "employees/absences/absence_editor.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace tmr::employees {

inline constexpr char16_t AbsenceListKey[] = u"UPR_ID";

// "bieżące" (unpaid), "historyczne od :" (the two dates), "wszystkie".
enum class AbsenceRange { Current, Historic, All };

// The filters both lists share.
struct AbsenceListFilter
{
    int typ = 0;                  // 0 "Urlopy", 1 "Zasiłki"
    AbsenceRange range = AbsenceRange::Current;
    QDate from;                   // "historyczne od :"
    QDate to;                     // "do"
};

struct AbsenceListQuery
{
    QString select;
    db::Bindings bindings;
};

// The employee's absences of the type; under "historyczne od :" those that
// overlap the two days (the first on or before `to`, the last on or after
// `from`).
AbsenceListQuery EmployeeAbsencesQuery(int employeeId, const AbsenceListFilter &filter);
// The absences of every employee; under "historyczne od :" those that start
// from the first date up to the end of the second date's day.
AbsenceListQuery AbsenceRegisterQuery(const AbsenceListFilter &filter);
// "Karta zasiłkowa" is offered for sickness-type rows not limited to unpaid ones.
bool BenefitCardOffered(const AbsenceListFilter &filter);

// The question before a delete: "Czy skasować przerwę : " + first and last
// day in the program's date format.
QString AbsenceDeleteQuestion(const QDateTime &from, const QDateTime &to);

// Deletes the absence. With program parameter 70 "1" the month of its first
// day is handed to `repost` (which posts it again and recomputes its totals
// where the employee has a month row), in the delete's transaction. False
// when the absence no longer exists. Throws WriteRefused to a user who may
// only view, and DbError; nothing is written then.
bool DeleteAbsence(const QSqlDatabase &db, int absenceId, const AbsenceEditor::MonthRepost &repost);

// The register number of a payroll list as the benefit card's slot 2: a
// whole number, "0" while unpaid.
QString BenefitCardRegister(const QVariant &ulgRejestr);

} // namespace tmr::employees
