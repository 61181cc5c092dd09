#pragma once

// Settings of one program user, kept as dictionary rows of kind 501
// (SLO_KOD the setting's number, SLO_NAZWA the nick, SLO_PAR1 the value).

#include <QString>

#include <optional>

namespace tmr {

inline constexpr int UserSettingKind = 501;
inline constexpr int UserSettingCount = 13;

// Numbers of the user settings.
enum UserSettingNumber : int {
    UserMessenger = 1,          // "Komunikator"
    UserReminder = 2,           // "Przypominacz"
    UserRemoteAccess = 3,       // "Zdalny Dostęp"
    UserAskOnClose = 4,         // "Pytanie przy zamknięciu"
    UserKeepTradeRegisters = 5, // "Zapamiętanie par. rej. handlowych"
    UserLoadingReminder = 6,    // "TRIMO Co ile Przypomnienie o załadunku i Rozładunku"
    UserActivities = 7,         // "Działania"
    UserReminderInterval = 8,   // "Co ile min okienko Przypominacza"
    UserListFont = 9,           // "Font dla skorowidzów"
    UserMailMethod = 10,        // "Sposób wysyłki e-mail"
    UserListColor = 11,         // "Kolor dla skorowidzów"
    UserContractorContacts = 12,// "Kontrahent / Kontakty"
    UserActiveRowColor = 13,    // "Kolor dla aktywnego"
};

// The built-in default of setting 1 to 13 (empty for another number).
QString UserSettingDefault(int number);

// Setting `number` (1 to 13) of the user in wSYSTEM slot 2, read from the
// database on every call. A missing row is created with the new value, or
// with the built-in default when none is given; a new value that is not
// empty is stored (one blank " " stores an empty text). Returns the stored
// value; empty for a number outside 1..13. Throws DbError.
QString UserSetting(int number, const std::optional<QString> &newValue = std::nullopt);

} // namespace tmr
