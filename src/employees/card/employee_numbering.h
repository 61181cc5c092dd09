#pragma once

// The automatic employee number (hkontrah.KON_KONTO of 'P' rows), given when
// an employee is saved with an empty number and program parameter 103 is "1".
//
// The proposal is the suite's: the text maximum of the stored numbers plus 1,
//  - with a mask (program parameter 108, default "99999"): MAX(KON_KONTO) of
//    the employees read as a whole number (0 when it is none), plus 1,
//    written by FormatByMask ("00042" and "7" stored: the maximum is "7", so
//    "00008");
//  - without a mask: the largest of the maxima of the numbers 1 to 5
//    characters long, read likewise, plus 1, without leading zeros ("9",
//    "10", "123456" stored: "11").
// The number is the key of the FTP exchange and of manual reader events, so
// a proposal that an employee already holds is not handed out: the next
// number that no employee holds is taken instead. When the mask can no
// longer hold the number (FormatByMask gives its overflow form, "#####")
// nothing is given: the employee is saved without a number and the user is
// told. The number is drawn under the lock "numbering:hkontrah" (SQLite:
// the write lock of BEGIN IMMEDIATE; PostgreSQL: an advisory transaction
// lock) in the transaction that writes the employee, so two workstations
// never take the same number.

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace tmr {
namespace db {
class Transaction;
}
} // namespace tmr

namespace tmr::employees {

// The numbering settings of the employee card, read when the card is created.
struct EmployeeNumbering
{
    bool automatic = true; // program parameter 103 = "1"
    QString mask;          // program parameter 108
};

// Parameters 103 and 108 through the program-parameter cache.
EmployeeNumbering EmployeeNumberingFromParameters();

// The message shown when the mask cannot hold the next number.
inline constexpr char16_t EmployeeNumberOverflowText[] =
    u"Maska numeratora na Katalogu Pracowników nie mieści kolejnego numeru.\n"
    u"Numer pracownika nie został nadany.";

// The outcome of drawing a number.
struct DrawnEmployeeNumber
{
    QString number;        // empty when none was given
    bool overflow = false; // the mask cannot hold the next number
};

// Draws the next free employee number inside the caller's transaction on db
// and takes the lock "numbering:hkontrah" until it ends; the caller writes
// the employee in the same transaction and then commits. Shows nothing.
// Throws DbError.
DrawnEmployeeNumber DrawEmployeeNumber(db::Transaction &transaction, const QSqlDatabase &db,
                                       const QString &mask);

// Writes the employee with the drawn number (empty when none was given) on
// the connection of the numbering transaction.
using EmployeePoster = std::function<void(const QString &number)>;

// Draws the number in a transaction on db, calls post with it and commits;
// afterwards, when the mask could not hold the number, shows
// EmployeeNumberOverflowText. Returns the number given (empty when none).
// Throws what post or the database throws (nothing is then written).
QString NextEmployeeNumber(const QSqlDatabase &db, const QString &mask, const EmployeePoster &post);

} // namespace tmr::employees
