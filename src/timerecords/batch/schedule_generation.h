#pragma once

#include "timerecords/batch/batch_summary.h"
#include "timerecords/calendar/shift_schemes.h"
#include "timerecords/rows/time_row.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <optional>

namespace tmr::timerecords {

// The question of a contract that starts or ends within the month.
inline constexpr char16_t ContractWindowQuestion[] =
    u"W miesiącu przypada rozpoczęcie lub zakończenie umowy.\r\nCzy wygenerować dla całego miesiąca ?";
// The question of a batch over every unit.
inline constexpr char16_t AllUnitsScheduleQuestion[] =
    u"Wybrano jednostkę wszystkie.\rCzy kontynuować generowanie harmonogramu ?";
// The title of the batch's progress.
inline constexpr char16_t ScheduleProgressTitle[] = u"Generowanie harmonogramu";

// One employment contract's dates; an invalid end: open-ended.
struct ContractPeriod
{
    QDate from;
    QDate to;
};

// The days of a month (first to last) that get a schedule; first 0: none.
struct ScheduleWindow
{
    int first = 0;
    int last = 0;

    bool isEmpty() const { return first == 0; }
    bool contains(int day) const { return first != 0 && day >= first && day <= last; }
    bool operator==(const ScheduleWindow &) const = default;
};

// The window of the employment contracts overlapping the month: from the
// 1st when one began by then, else the earliest start; to the month's end
// when one is open-ended or ends after it, else the latest end.
ScheduleWindow ContractWindow(const QList<ContractPeriod> &contracts, int year, int month);
// The same window of one employee's contracts, read from the database
// (empty without a contract in the month). Throws DbError.
ScheduleWindow EmployeeContractWindow(const QSqlDatabase &db, int employeeId, int year, int month);
// A window short of the whole month (or empty) asks ContractWindowQuestion:
// Yes gives the whole month, No the window as it is.
ScheduleWindow ConfirmScheduleWindow(const ScheduleWindow &window, int year, int month);

// What the generation reads of the employee's previous month row.
struct PreviousMonthSchedule
{
    QString scheme;                       // TMR_ZMIANA
    std::array<QString, DaysPerRow> planned; // HG of the days
};

// Fills the schedule of an employee month row (or of a yearly row holding
// a provisional schedule, whose month is TMR_DEC2) within the window: the
// scheme of TMR_ZMIANA (inherited from the previous month when empty;
// scheme "U" when neither names one) as a weekly table ("t") or as a
// rotation of its members with its day pattern, the company calendar's
// days off and closed days, the member the previous month ended with (and
// the days it still had to run), and codes typed into days beforehand,
// which force a member (or the free day "w") from that day on. Only assigns
// TMR_ZMIANA and the days' HG and H.
void BuildSchedule(TimeRow &row, const TimeRow &calendar, const ShiftSchemes &schemes,
                   const PreviousMonthSchedule *previous, const ScheduleWindow &window);

// The planned days of `stored` that `generated` replaces: a stored HG not
// blank, not a scheme code of the dictionary (nor the free day "w") typed
// to force a member, and not the planned text generated for the day.
int ReplacedPlannedDays(const TimeRow &stored, const TimeRow &generated, const ShiftSchemes &schemes);
// The question, "Nie" the default, before a generation replaces planned
// days that differ from the scheme, naming how many.
QString ReplacePlannedDaysQuestion(const ReplacedTypedDays &replaced);
// "Harmonogram pracownika <who> zmieniono w trakcie generowania ...": a
// month written by another workstation between the question and the write,
// whose new planned days the user was not asked about; it is left as stored.
QString PlanChangedMeanwhileText(const QString &who);

// What the single-row generation reads for an employee's month: the
// window of his contracts (ContractWindowQuestion answered), his previous
// month and the dictionary.
struct EmployeeScheduleInputs
{
    ScheduleWindow window;
    std::optional<PreviousMonthSchedule> previous;
    ShiftSchemes schemes;
};
// Reads them, asking ContractWindowQuestion when the contracts do not
// cover the month. Throws DbError.
EmployeeScheduleInputs ReadEmployeeScheduleInputs(const QSqlDatabase &db, const TimeRow &row);
// BuildSchedule with what was read.
void BuildEmployeeSchedule(TimeRow &row, const TimeRow &calendar, const EmployeeScheduleInputs &inputs);

// The single-row generation as the time card calls it: reads the inputs
// (the contract question may come) and builds the schedule; when that
// replaces planned days (ReplacedPlannedDays) it first asks
// ReplacePlannedDaysQuestion, and "Nie" leaves the row as it was (false).
// The caller saves the row; nothing is written here. Throws DbError.
bool GenerateEmployeeSchedule(const QSqlDatabase &db, TimeRow &row, const TimeRow &calendar);

// The batch "Przygotowanie Harmonogramu" for a month and a unit (AllUnits,
// or a unit's short name; AllUnits first asks AllUnitsScheduleQuestion):
// every employee with an employment contract in the month (parameter 74
// "1") or every employee, of the unit when one is chosen, gets the month's
// schedule, totals recomputed, each employee's month in one transaction.
// The dictionary, contracts and previous months are read once for all.
// Before anything is written the contract questions are asked and then,
// "Nie" the default, ReplacePlannedDaysQuestion when planned days that
// differ from the scheme would be replaced; "Nie" writes nothing (false).
// A month outside 1 to 12 warns PeriodMonthErrorText (before the question),
// one without the company's calendar NoCalendarText. False when
// nothing was generated for one of these reasons. Throws DbError.
// `summary`, when given, counts the employees generated.
bool GenerateSchedules(const QSqlDatabase &db, int year, int month, const QString &unit,
                       BatchSummary *summary = nullptr);

} // namespace tmr::timerecords
