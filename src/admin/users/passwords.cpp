/*
 * Changes a user's password in snick and holds the rules for it. ChangePassword finds the row,
 * applies the checks that the user's policy bits switch on, then writes the new stored form, the
 * expiry date and the shifted history in one UPDATE inside a transaction. Its result is turned
 * into the user's text by PasswordChangeMessage. The session's own copy of the password is
 * replaced only after the commit.
 */
#include "admin/users/passwords.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/password.h"
#include "foundation/records/records.h"
#include "foundation/data/system_parameters.h"
#include "platform/clock.h"

#include <array>

using namespace Qt::StringLiterals;

namespace tmr::admin {

namespace {

constexpr int DefaultValidityDays = 120;
constexpr int ValidityParameter = 291;

// History columns count from 1, so 3 gives UZY_HASLO3; the current password is in UZY_HASLO,
// without a number.
QString historyColumn(int n)
{
    return u"UZY_HASLO"_s + QString::number(n);
}

bool containsAnyOf(const QString &password, const QString &characters)
{
    for (const QChar c : password) {
        if (characters.contains(c))
            return true;
    }
    return false;
}

} // namespace

QString PasswordDigits()
{
    return u"0123456789"_s;
}

// Membership in this list is what makes a letter upper-case for the strength check; a letter
// outside it, such as É, does not count.
QString PasswordUpperCaseLetters()
{
    return u"AĄBCĆDEĘFGHIJKLŁMNŃOÓPRQSŚTUWVXYZŹŻ"_s;
}

QString PasswordLowerCaseLetters()
{
    return u"aąbcćdeęfghijklłmnńoóprqsśtuwvxyzżź"_s;
}

QString PasswordSpecialCharacters()
{
    // The space counts as special, and so do í and á. A character not listed, such as $, does not
    // meet the requirement.
    return u";:'\"<>.,/+-?()*![]{}&@#%\u00ED\u00E1_= ~^"_s;
}

// Each of the four character classes must occur at least once, in any position: "abc12!" fails
// because it has no upper-case letter.
bool IsStrongPassword(const QString &password)
{
    return password.size() >= StrongPasswordMinLength
        && containsAnyOf(password, PasswordDigits())
        && containsAnyOf(password, PasswordUpperCaseLetters())
        && containsAnyOf(password, PasswordLowerCaseLetters())
        && containsAnyOf(password, PasswordSpecialCharacters());
}

int PasswordValidityDays()
{
    bool ok = false;
    // " 30 " gives 30, while an empty or non-numeric parameter gives 120. Zero parses as a number,
    // so it is kept and the password expires on the day of the change.
    const int days = SystemParameter(ValidityParameter).trimmed().toInt(&ok);
    return ok ? days : DefaultValidityDays;
}

QDateTime PasswordExpiry(const QDate &today)
{
    // Expiry falls at the start of the day: with 30 days, a change on 1 March expires at midnight
    // as 31 March begins.
    return QDateTime(today.addDays(PasswordValidityDays()), QTime(0, 0));
}

QString PasswordChangeMessage(PasswordChangeResult result)
{
    switch (result) {
    case PasswordChangeResult::Changed:
        return u"Hasło zostało pomyślnie zmienione."_s;
    case PasswordChangeResult::Mismatch:
        return u"Błąd powtórzonego hasła."_s;
    case PasswordChangeResult::NoUser:
        return u"Brak użytkownika w bazie."_s;
    case PasswordChangeResult::Weak:
        // The 6 is fixed in the text, so a change to StrongPasswordMinLength has to be repeated
        // here.
        return u"Błąd hasła.\r\nHasło musi zawierać dużą i małą literę, cyfrę oraz znak specjalny\r\nDługość minimum 6 znaków"_s;
    case PasswordChangeResult::UsedBefore:
        return u"Błąd hasła.\r\nHasło było użyte wcześniej."_s;
    }
    return {};
}

PasswordChangeResult ChangePassword(const QSqlDatabase &db, const QString &nick, const QString &password,
                                    const QString &repeated, bool sessionPassword)
{
    if (password != repeated)
        return PasswordChangeResult::Mismatch;

    // Started before the read, so the checks and the update work within one transaction. The early
    // returns below leave it uncommitted.
    db::Transaction transaction(db);
    const db::SqlDialect &d = db::dialectOf(db);
    QString columns = u"UZY_NICK, UZY_HASLO, UZY_HASLO_TYP"_s;
    for (int n = 1; n <= PasswordHistoryLength; ++n)
        columns += u", "_s + historyColumn(n);
    // The nick matches in any letter case, but an exact match sorts first: for "Jan", the row
    // "Jan" wins over "JAN". Without an exact match, nick order decides.
    db::Query row(db, u"SELECT "_s + columns + u" FROM snick WHERE "_s
                          + d.equalsIgnoreCase(u"UZY_NICK"_s, u":NICK"_s)
                          + u" ORDER BY CASE WHEN UZY_NICK = :EXACT THEN 0 ELSE 1 END, UZY_NICK"_s
                          + d.limitClause(1));
    row.bind(u":NICK"_s, nick).bind(u":EXACT"_s, nick).exec();
    if (!row.next())
        return PasswordChangeResult::NoUser;

    // The UPDATE compares nicks with a plain equals sign, so it needs the spelling from the row,
    // not the one that was typed.
    const QString storedNick = row.value(u"UZY_NICK"_s).toString();
    const int policy = row.value(u"UZY_HASLO_TYP"_s).toInt();
    const QString current = row.value(u"UZY_HASLO"_s).toString();
    std::array<QString, PasswordHistoryLength> history;
    for (int n = 1; n <= PasswordHistoryLength; ++n)
        history[n - 1] = row.value(historyColumn(n)).toString();

    if ((policy & PolicyStrongPassword) && !IsStrongPassword(password))
        return PasswordChangeResult::Weak;
    if (policy & PolicyPeriodicChange) {
        // The columns hold stored forms, so each is converted back before it is compared with the
        // typed password.
        for (const QString &earlier : history) {
            if (PasswordFromStoredForm(earlier) == password)
                return PasswordChangeResult::UsedBefore;
        }
    }

    db::Bindings values{{u":HASLO"_s, StoredFormOfPassword(password)},
                        {u":TERMIN"_s, PasswordExpiry(workstationToday())},
                        {u":NICK"_s, storedNick}};
    QString assignments = u"UZY_HASLO = :HASLO, UZY_HASLO_TERMIN = :TERMIN"_s;
    // An earlier password goes into the history only when the password really changes.
    if (PasswordFromStoredForm(current) != password) {
        // Shifts the history by one place: with current D and history C, B, A, the columns become
        // D, C, B, A, and the fifth entry drops out once all are filled. The five values are
        // written out by hand, so they must change together with PasswordHistoryLength. Entering
        // the current password again skips this and only renews the expiry.
        const QString shifted[PasswordHistoryLength] = {current, history[0], history[1], history[2], history[3]};
        for (int n = 1; n <= PasswordHistoryLength; ++n) {
            const QString parameter = u":H"_s + QString::number(n);
            assignments += u", "_s + historyColumn(n) + u" = "_s + parameter;
            values.append({parameter, shifted[n - 1]});
        }
    }
    db::execute(db, u"UPDATE snick SET "_s + assignments + u" WHERE UZY_NICK = :NICK"_s, values);
    transaction.commit();

    // Comes after the commit, so an exception in the update leaves the session with the old
    // password. The slot receives the typed password, not its stored form.
    if (sessionPassword)
        wSYSTEM.set(SystemSlot::Password, password);
    return PasswordChangeResult::Changed;
}

} // namespace tmr::admin
