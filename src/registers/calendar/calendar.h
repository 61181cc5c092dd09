#pragma once

// The appointment calendar TTERMINARZF over the contacts of hkontrahk: the
// rules that need no widgets. The month grid (six weeks from the Monday on
// or before the 1st, one cell a day listing the day's entries and
// reminders), the day plan (sixteen hour slots of the selected day, each
// with the entries and reminders that fall in it), the user list and the
// filter nick it gives, and the heading texts of the day plan's printout.

#include "db/query.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::registers {

// The first item of the user list: no user filter.
inline constexpr char16_t AllUsersItem[] = u"Wszyscy";
// The filter nick of a text naming no user: it matches no entry.
inline constexpr char16_t NoUserNick[] = u"XXX";
// The restriction bit that limits a user to his own calendar.
inline constexpr int OwnCalendarOnlyBit = 2048;
// The question of "Kasuj".
inline constexpr char16_t DeleteEntryQuestion[] = u"Czy skasować wpis ?";

// ---- the month grid

inline constexpr int GridWeeks = 6;
// The Monday on or before the first day of the month.
QDate CalendarGridStart(int year, int month);
// The day of the same number in another month, not past its last day
// (31 January becomes 28 or 29 February).
QDate MoveIntoMonth(const QDate &day, int year, int month);
// The month's caption "październik 2025" ("mmmm yyyy" with the program's
// month names).
QString MonthCaption(int year, int month);
// The day plan's caption "środa 08 październik 2025".
QString DayCaption(const QDate &day);

// One entry or reminder on a day of the month grid.
struct CalendarItem
{
    QDateTime at;        // the entry's time, or the reminder's
    bool reminder = false;
    QString contractor;  // KON_NAZWA1 (empty without a contractor)
};

// One line of a day cell; the "..." line is neither an entry nor a reminder.
struct CellLine
{
    QString text;
    bool reminder = false;   // fuchsia; else black
};
// The lines of a day: "hh-" and the contractor, in the order given; a day
// of more than six items shows its first four and "...".
QList<CellLine> CellLines(const QList<CalendarItem> &items);

// The entries (by KOK_DATA) and reminders (by KOK_PRZYPOMINACZ) of the days
// first..last, by day, each day in time order (an entry before a reminder
// of the same time); with a filter nick only that owner's (letter case
// ignored). Throws DbError.
QMap<QDate, QList<CalendarItem>> CalendarItems(const QSqlDatabase &db, const QDate &first, const QDate &last,
                                              const std::optional<QString> &nick);

// ---- the user list

// The filter nick of the user list's text: none for "Wszyscy"; else the
// text after the first " - ", at most 30 characters, blanks removed, and
// "XXX" when that leaves nothing.
std::optional<QString> FilterNick(const QString &listText);

struct CalendarUserList
{
    QStringList items;   // "full name - nick"
    QString text;        // the list's text
};
// The items of the user list. ownOnly (restriction bit 2048): the user's
// own item ("full name - nick") alone; otherwise "Wszyscy", then the users
// with the calendar flag, or every user when none has it, by name. Throws
// DbError.
CalendarUserList CalendarUsers(const QSqlDatabase &db, const QString &ownNick, const QString &ownFullName,
                               bool ownOnly);

// ---- the day plan

// One hour slot of a day: "6-7" runs from midnight to 07:00, "21-22" from
// 21:00 to 23:59:59; both ends belong to the slot.
struct DaySlot
{
    int number = 0;      // 1..16
    QString label;
    QDateTime from;
    QDateTime to;
};
QList<DaySlot> DaySlots(const QDate &day);

// Writes the slots of the day into the connection's own slot table (made
// when the connection lacks it, also after a reconnect). Throws DbError.
void PrepareDaySlots(const QSqlDatabase &db, const QDate &day);

// The day plan over the slot table: every slot at least once (an empty slot
// one row without an entry), each entry whose time lies in a slot, and each
// entry whose reminder lies in a slot with the reminder time as KOK_DATA.
// Columns ID (the row's key), KOK_ID, NAZWA, KOK_DATA, KOK_SPRAWA,
// KON_NAZWA1, KON_ADRES, KOK_OSOBA, KOK_TEL, KOK_PRZEDSTAW,
// KOK_PRZYPOMINACZ, GOD, TYP (1 an entry's own time, 2 a reminder).
// Without ORDER BY: order by DayPlanOrder.
struct DayPlanQuery
{
    QString sql;
    db::Bindings bindings;
};
DayPlanQuery DayPlanSelect(const QSqlDatabase &db, const std::optional<QString> &nick);
inline constexpr char16_t DayPlanOrder[] = u"GOD";

// A row painted yellow: its time is set and equals its reminder (every
// reminder row, and an entry whose reminder is its own time).
bool IsReminderRow(const QDateTime &time, const QDateTime &reminder);

// ---- the printout

// The three heading texts of the day plan's printout: the company's names,
// the operator and the print time, the program and the day.
QStringList DayPlanHeaderTexts(const QSqlDatabase &db, int companyId, const QString &operatorName,
                               const QDateTime &printedAt, const QString &programTitle,
                               const QString &dayCaption);
// "ORB - Terminarz : " and the day.
QString DayPlanTitle(const QString &dayCaption);

} // namespace tmr::registers
