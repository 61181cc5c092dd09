#pragma once

// The rules of a user's password: the strong-password rule, the reuse rule
// over the password history, the expiry date, and the change of a password
// in snick as the change-password window TSYSF8 runs it.
//
// Stored form (UZY_HASLO and the history UZY_HASLO1 ... UZY_HASLO5): each
// character of the password followed by one random filler, read back from
// the odd positions (foundation/password.h); other programs of the suite
// read the same form.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace tmr::admin {

// The characters each class of the strong-password rule is made of.
QString PasswordDigits();
QString PasswordUpperCaseLetters();
QString PasswordLowerCaseLetters();
// 31 characters, the blank, "í" and "á" among them.
QString PasswordSpecialCharacters();

// Characters one field of the change-password window takes.
inline constexpr int PasswordMaxLength = 10;
// The strong password has more than this many characters.
inline constexpr int StrongPasswordMinLength = 6;

// The strong password: at least one digit, one upper-case letter, one
// lower-case letter and one special character of the classes above, and at
// least 6 characters. Characters of no class are allowed and count for nothing.
bool IsStrongPassword(const QString &password);

// Bits of UZY_HASLO_TYP.
inline constexpr int PolicyPeriodicChange = 1; // periodic change with history and expiry
inline constexpr int PolicyStrongPassword = 2;
inline constexpr int PolicyLocalAccessOnly = 4;

// Days a new password is valid: program parameter 291 as a whole number,
// 120 when it is not one.
int PasswordValidityDays();
// The date from which a password set on `today` must be changed: today
// (midnight) plus PasswordValidityDays().
QDateTime PasswordExpiry(const QDate &today);

// The number of earlier passwords kept (UZY_HASLO1 ... UZY_HASLO5).
inline constexpr int PasswordHistoryLength = 5;

enum class PasswordChangeResult {
    Changed,
    Mismatch,   // the two fields differ
    NoUser,     // no snick row of that nick: nothing written
    Weak,       // policy bit 2 and not IsStrongPassword
    UsedBefore, // policy bit 1 and a history column holds the password
};

// The message the change-password window shows for a result (caption "Zmiana hasła").
QString PasswordChangeMessage(PasswordChangeResult result);
inline constexpr char16_t PasswordChangeCaption[] = u"Zmiana hasła";

// Changes the password of the user `nick` (found as the login finds it:
// letter case ignored, an exact spelling first). The two typed texts must
// be equal (exactly). The user's policy (UZY_HASLO_TYP) decides the checks:
// bit 2 the strong-password rule, bit 1 the reuse rule against the five
// history columns (the current password is not compared). On success, in
// one statement: UZY_HASLO takes the stored form of the new password with
// new fillers; when the new password differs from the current one, the
// stored passwords move down the history one place (the current one into
// UZY_HASLO1, UZY_HASLO5 dropped, fillers kept); UZY_HASLO_TERMIN takes
// PasswordExpiry(workstation's today), whatever the policy. With
// `sessionPassword` the new password also goes into wSYSTEM slot 7 (the
// logged-in user's own password); never otherwise. Throws DbError when the
// row cannot be read or written.
PasswordChangeResult ChangePassword(const QSqlDatabase &db, const QString &nick, const QString &password,
                                    const QString &repeated, bool sessionPassword);

} // namespace tmr::admin
