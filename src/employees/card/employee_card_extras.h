#pragma once

// The rules of the employee card's further tabs, without widgets: the
// extra dates' due marks, the card and password texts, the PPK section, the
// employee's positions and skills (the skills matrix tab) and the entries
// of the HR-card tabs.

#include "employees/hr_records/ppk_state.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tmr::employees {

// ---- Extra data --------------------------------------------------------------

// Whether the database has the extra dates 11 to 20 (hkontrah.KON_DATA20):
// the card shows and binds them only then. Never throws.
bool HasExtraDates11To20(const QSqlDatabase &db);

// The due mark of extra date `index` (0 = KON_DATA1): only the first six
// dates are watched, and one is due when it is monitored, set, and not
// later than today.
bool IsExtraDateDue(int index, bool monitored, const QDate &date, const QDate &today);

// The caption of the registered-card label: "Istnieje zarejestrowana karta",
// in the HALDRIN variant (`site`, wSYSTEM slot 17) followed by " : " and
// characters 15 to 30 of the number.
QString RegisteredCardText(const QString &cardNumber, const QString &site);

// The password change's messages.
inline constexpr char16_t WrongPasswordText[] = u"Błądne hasło.";
inline constexpr char16_t PasswordNotRegisteredText[] = u"Błąd rejestracji hasła.";
inline constexpr char16_t PasswordRepeatedWrongText[] = u"Błądnie powtórzone hasło.";

// Whether the typed old password opens the change: it must equal the stored
// one exactly, and an employee without a password is matched by an empty text.
bool OldPasswordMatches(const QString &stored, const QString &typed);

// The seven texts of the PPK section, in the order "Data rejestracji :",
// "Data wyrejestrowania :", the three rates, "Numer uczestnika :",
// "Numer rachunku :": dates "yyyy-mm-dd" when set, rates by the mask
// "9,99" when above 0, otherwise empty.
QStringList PpkSectionTexts(const TPPK &state);

// ---- Positions and skills ------------------------------------------------------

// The employee's positions (bind :ID): SLO_ID, SLO_KOD, TRS_ILOSC,
// TRS_WARTOSC, TRS_ID, without ORDER BY (the card orders by SLO_KOD).
QString EmployeePositionsSql();
// The employee's skills (bind :ID): the mu_prac columns, PMU_NAZWA and
// RODZAJ ("Podstawowe" when a basic position of the employee requires the
// skill), without ORDER BY.
QString EmployeeSkillsSql();

// Links the positions to the employee, each one only when the link is not
// there yet (TRS_DATA the workstation's time, other columns defaulted); the
// number added. One transaction. Throws DbError.
int AddEmployeePositions(const QSqlDatabase &db, int employeeId, const QList<int> &positionIds);
// Gives the employee a skill row for each skill it has no row of yet; the
// number added. One transaction. Throws DbError.
int AddEmployeeSkills(const QSqlDatabase &db, int employeeId, const QList<int> &skillIds);
// Removes one position link / one skill row; a database error is ignored.
void RemoveEmployeePosition(const QSqlDatabase &db, int employeeId, int positionId);
void RemoveEmployeeSkill(const QSqlDatabase &db, int skillRowId);
// The skills (PMU_ID) the position requires. Throws DbError.
QList<int> SkillsRequiredBy(const QSqlDatabase &db, int positionId);

// The BREDMOR position link: when none of the employee's positions has the
// code of the employee's group (`groupCode`, KON_SD), the basic position (if
// any) becomes additional and the dictionary-49 entry with that code, when
// there is one, is linked as the basic position; a link that exists for
// that pair is made basic rather than added twice. True when something
// changed. One transaction. Throws DbError.
bool LinkGroupPosition(const QSqlDatabase &db, int employeeId, const QString &groupCode);

// ---- HR-card entries -------------------------------------------------------------

// The employee's entries of one schema (KAD_TYP 1), the columns of
// HrCardEntryFields, without ORDER BY: bind :KAS_ID and :KON_ID.
QString EmployeeHrCardEntriesSql();
// A new entry of the employee in the schema: KAD_TYP 1, the date today,
// stamped with the nick and the time; its KAD_ID. Throws DbError.
int InsertHrCardEntry(const QSqlDatabase &db, int employeeId, int schemaId, const QDate &today,
                      const QString &nick, const QDateTime &now);
// Writes one value of an entry with the change stamp. Throws DbError (and
// tmr::Error for a field that is not a column of zkart).
void WriteHrCardEntryCell(const QSqlDatabase &db, int entryId, const QString &field, const QVariant &value,
                          const QString &nick, const QDateTime &now);
// The confirmation of an entry: a confirmed one loses nick and date, an
// unconfirmed one takes them. Throws DbError.
void ToggleHrCardConfirmation(const QSqlDatabase &db, int entryId, const QString &nick, const QDateTime &now);
// Copies every entry of the template (all schemas) to the employee as its
// own entries (KAD_TYP 1), stamped; the number copied. One transaction.
// Throws DbError.
int CopyHrCardTemplateToEmployee(const QSqlDatabase &db, int templateId, int employeeId, const QString &nick,
                                 const QDateTime &now);

} // namespace tmr::employees
