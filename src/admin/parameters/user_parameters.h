#pragma once

// Rules of the user parameters window TSYSF35: how the stored user settings
// (foundation/data/user_settings.h) become the window's controls and back,
// the two reminder rows of the user, and the reset of the user's window
// layouts.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::admin {

// ---- setting 1, the messenger panel's height
// "Komunikator :" is ticked when the stored height reads as a number above 0.
bool MessengerTicked(const QString &stored);
// What a save stores: unticked "0"; ticked, the stored height when it is at
// least 50, else "150" (a text that is no number counts 0).
QString MessengerToStore(const QString &stored, bool ticked);

// ---- setting 6, the loading and unloading reminder
struct LoadingReminder
{
    int interval = 0; // minutes between checks
    int before = 60;  // minutes before the set time
};
// 0 and 60 unless the text holds ";": then the part before it and up to five
// characters after it, each only when it reads as a number.
LoadingReminder ParseLoadingReminder(const QString &stored);
// The two numbers joined by ";".
QString LoadingReminderText(const LoadingReminder &reminder);

// ---- setting 10, the way printouts are mailed
// The item of " Sposób wysyłki e-mail z wydruku : ": 0 "MAPI", 1 "Outlook",
// 2 "Wewnętrzny", 3 "Thunderbird"; anything unknown is 0.
int MailMethodItem(const QString &stored);
// The stored word of an item ("MAPI" for any other).
QString MailMethodText(int item);

// ---- check groups (bit k for item k)
// The group's mask as stored; nothing when the text reads as no number.
std::optional<int> ReadMask(const QString &stored);
// The mask a check group of `itemCount` items saves: its items' bits as
// shown, every higher bit as loaded (kept for readers outside the window).
int MaskToStore(int loaded, int shown, int itemCount);

// Option counts of the check groups.
inline constexpr int ReminderOptionCount = 9;   // row "2"
inline constexpr int ActivityOptionCount = 4;   // row "7"
inline constexpr int ContactOptionCount = 6;    // setting 12

// ---- the reminder rows "2" (calendar) and "7" (activities), kind 501
struct ReminderRow
{
    bool on = false;          // SLO_PAR1 "1"
    QString mask;             // SLO_PAR2 as stored
    QStringList values;       // SLO_PAR3 onwards (3 for row "2", 1 for row "7")
};

inline constexpr char16_t CalendarReminderCode[] = u"2";
inline constexpr char16_t ActivityReminderCode[] = u"7";
// How many values after the mask a reminder row keeps.
int ReminderValueCount(const QString &code);

// The user's reminder row; a missing one is inserted first (SLO_SLOWNIK 501,
// the code, the nick, the other fields filled by DefaultNullFields). Throws
// DbError.
ReminderRow LoadReminderRow(const QSqlDatabase &db, const QString &code, const QString &nick);
// Writes the row: on, "1", the mask and the values; off, "0" in every
// parameter. Inserts the row when it is missing. Throws DbError.
void StoreReminderRow(const QSqlDatabase &db, const QString &code, const QString &nick, const ReminderRow &row);

// ---- "Kasowanie ustawień dla okien programu"
// Deletes the user's grid layouts (sgrid) and window placements (kind 40),
// nick bound; database errors are ignored.
void ResetWindowLayouts(const QSqlDatabase &db, const QString &nick);

} // namespace tmr::admin
