#pragma once

// Rules that hold for every absence row (zprze, UPR_TYP 0 and 1) and the
// social-insurance absence codes (UPR_ZUS, dictionary kind 58) that carry a
// rule of their own.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr::employees {

// UPR_TYP: the kinds of rows of zprze.
enum class AbsenceKind {
    Vacation = 0,     // "Urlopy"
    Sickness = 1,     // "Zasiłki"
    TaskHours = 2,    // task entries, read only
    TaskCategory = 3, // task category rows, read only
};

// The refusal of a last day outside the first day's month.
inline constexpr char16_t AbsenceMonthMismatchText[] = u"Data do niezgodna z miesiącem od.";

// True when both days lie in one calendar month (or either is missing).
bool AbsenceInOneMonth(const QDate &from, const QDate &to);
// The editor's check of an absence's last day: when it lies in another
// year or month than the first day, shows AbsenceMonthMismatchText
// (warning) and gives the first day; otherwise gives `to` unchanged. An
// absence of two months is entered as two rows, since the monthly posting
// picks absences by the month of their first day.
QDateTime CheckAbsenceEnd(const QDateTime &from, const QDateTime &to);

// The refusal of an absence whose last day comes before its first (a slip
// in "Data do"), naming both dates; nothing when the order is right or a
// date is missing. Such a row would count negative days.
std::optional<QString> ReversedAbsenceText(const QDateTime &from, const QDateTime &to);

// Links the absences of one employee whose first day falls in the year to
// the employment contracts they fall under: UPR_UMO_ID := the 'P' contract
// with the latest start strictly before the absence's first day (of two
// starting on one day the one with the greater UMO_ID), or 0 when there is
// none. An absence that begins on a contract's first day belongs to the
// previous contract, as the payroll program links it. Other employees and
// years are untouched. Callers go on when it fails: false then, nothing
// shown, the links stay as they were.
bool RelinkAbsencesToContracts(const QSqlDatabase &db, int employeeId, int year);

// The code whose days are summed per employee and year against the
// employer-paid sickness limit.
inline constexpr char16_t EmployerPaidSicknessCode[] = u"331";
// The yearly limit of employer-paid sickness days: 14 when the employee is
// known to be over 50 in that year (the year minus the birth year), else 33.
int EmployerPaidSicknessLimit(const QDate &birthDate, int year);
// The limit in days of a continued sickness with the code: 364 for "319",
// "320", "329"; 140 for "311", "315", "325" to "328"; 182 for any other, or
// 270 during pregnancy.
int ContinuedSicknessLimit(const QString &code, bool pregnancy);
// True when a vacation-type row takes its days from the scheduled hours:
// no code, or "151".
bool VacationDaysFromSchedule(const QString &code);
// The question, "Nie" the default, before a vacation whose days come from
// the schedule is saved for a month without one: it would count 0 days and
// 0 hours for payroll.
QString NoScheduleForVacationQuestion(int year, int month);
// True for the codes the sickness-benefit base handles apart: "121", "122".
bool HandledApartInSicknessBase(const QString &code);

} // namespace tmr::employees
