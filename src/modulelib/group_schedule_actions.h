#pragma once

// What the group schedules window does with its rows, without widgets: the
// grid's query, the writing of an edited cell, generating, approving,
// verifying and deleting month rows. Each of these writers refuses a user
// who may only view with WriteRefused (RequireWriteRight) before it writes.

#include "db/query.h"
#include "foundation/modules/chosen_ids.h"
#include "timerecords/rows/night_window.h"
#include "timerecords/rows/time_row.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

namespace tmr::modulelib {

// The grid's query: the month rows of the period joined with their
// employees ('P' rows only: the company calendar is no employee's row),
// within the id list when it is not empty. LISTPOS is the row's position
// in the list (0 for every row without a list), so the default order
// keeps the list's order, or surname and first name without one.
struct GroupScheduleQuery
{
    QString select;
    db::Bindings bindings;
};
GroupScheduleQuery GroupScheduleListQuery(const TypID &ids, int year, int month);
inline constexpr char16_t GroupScheduleDefaultOrder[] = u"LISTPOS,KON_NAZWA1,KON_NAZWA2";
inline constexpr char16_t GroupScheduleKey[] = u"TMR_ID";

// The employee fields the grid edits (written to hkontrah by KON_ID).
bool IsGroupScheduleEmployeeField(const QString &field);

// The day of a day column ("TMR_5HG" gives 5, "TMR_12C1" 12) and its
// suffix ("HG", "C1"); nothing for another field.
struct DayField
{
    int day = 0;
    QString suffix;
};
std::optional<DayField> ParseDayField(const QString &field);

// What a cell edit needs besides the value: the unit-wide night window and
// settlement mode of the showing, and the user's nick (slot 2).
struct GroupScheduleEdit
{
    timerecords::NightWindow programWindow;
    int mode = 0;
    QString nick;
};

// Writes an edited cell of the month row with TMR_ID `rowId`:
// - a day's HG or CG text: the day's recalculation (WriteGroupScheduleDay);
// - a day's H or C1: the value, then the month totals;
// - TMR_UD, TMR_UG, TMR_ZD, TMR_ZG, TMR_ZMIANA: the value;
// - KON_SD, KON_CENA, KON_NAZ1 to KON_NAZ6: the employee's field.
// Month rows get the change stamps, in one transaction. An approved row
// refuses every edit with the warning of WriteGroupScheduleDay. False when
// refused or the row is gone. Throws DbError, and tmr::Error for a field
// the grid does not edit.
bool WriteGroupScheduleCell(const QSqlDatabase &db, int rowId, const QString &field, const QVariant &value,
                            const GroupScheduleEdit &edit);

// One line of the grid an action works on.
struct GroupScheduleRow
{
    int employeeId = 0;
    QString surname;
    QString firstName;
};

// "Generuj harmonogram": progress "Generowanie harmonogramu", one step per
// row; an approved row is skipped with "Harmonogram dla pracownika: " +
// surname + " " + first name + " jest ZATWIERDZONY"; otherwise the
// schedule from the calendar row (the contract question may come), the
// totals and the stamps, each row in its own transaction. Before any is
// written, one question (ReplacePlannedDaysQuestion, "Nie" the default)
// when planned days that differ from the scheme would be replaced; "Nie"
// writes nothing. Returns how many rows were generated. Throws DbError.
int GenerateGroupSchedules(const QSqlDatabase &db, const QList<GroupScheduleRow> &rows, int year, int month,
                           const timerecords::TimeRow &calendar, const QString &nick);

// "Zatwierdź" / "Odtwierdź": the approval stamps (workstation time to the
// second, the nick) set or cleared on each row's month, progress
// "Zatwierdzenie harmonogramu" or "Odtwierdzenie harmonogramu". Throws DbError.
void SetGroupScheduleApproval(const QSqlDatabase &db, const QList<GroupScheduleRow> &rows, int year, int month,
                              bool approve, const QString &nick);

// "Weryfikuj": for each row (progress "Weryfikacja harmonogramu", a second
// line titled with the surname and first name, 12 steps) each month 1 to
// 12 of the year that has the employee's row gets its absences posted and
// its totals recomputed, each month in one transaction; approved rows
// too. Messages of the posting are shown after each month. Throws DbError.
void VerifyGroupSchedules(const QSqlDatabase &db, const QList<GroupScheduleRow> &rows, int year);

// "Kasuj": deletes the month row by TMR_ID. Throws DbError.
void DeleteGroupScheduleRow(const QSqlDatabase &db, int rowId);

// The company calendar's row of the month (the company of slot 9): an
// empty row of that key when there is none. Throws DbError.
timerecords::TimeRow CompanyCalendarMonth(const QSqlDatabase &db, int companyId, int year, int month);

} // namespace tmr::modulelib
