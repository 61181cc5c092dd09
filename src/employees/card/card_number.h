#pragma once

// The reader-card number of an employee (hkontrah.KON_EAN): one card, one
// employee. The employee card's registration enforces it before it writes
// the number; clearing a number is always allowed.

#include <QSqlDatabase>
#include <QString>

namespace tmr::employees {

// The refusal of a card number that another employee holds.
inline constexpr char16_t CardNumberTakenText[] =
    u"W systemie istnieje zarejestrowana karta. Brak możliwości rejestracji.";

// The KON_ID of an employee ('P' row) other than employeeId that holds the
// card number (letter case and blanks around the number aside); 0 when none
// does. Rows of other kinds do not count. Throws DbError.
int CardNumberHolder(const QSqlDatabase &db, const QString &cardNumber, int employeeId);

// The registration check of a card number for the employee (0: an employee
// not saved yet): an empty or blank number is always allowed; a number held by
// another employee is refused with CardNumberTakenText (warning) and false,
// and the caller keeps the old number. Throws DbError.
bool MayRegisterCardNumber(const QSqlDatabase &db, int employeeId, const QString &cardNumber);

} // namespace tmr::employees
