#pragma once

// The rules of the payroll-component windows (TPLACEF10 / TPLACEF11) over
// zsklad, without widgets: the fields a save needs, the uniqueness of a
// kind and number, and the checks before a component is deleted. The
// schema has no foreign keys: what uses a component is looked up here.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tmr::employees {

inline constexpr char16_t ComponentSaveRefusedText[] = u"Brak możliwości zapisu.";
inline constexpr char16_t ComponentExistsText[] = u"Składnik istnieje w bazie.";
inline constexpr char16_t ComponentInPayrollText[] =
    u"Składnik występuje w liście płac. Brak możliwości kasowania.";
inline constexpr char16_t ComponentInAbsencesText[] =
    u"Składnik występuje w przerwach. Brak możliwości kasowania.";

// The missing fields as the save's message names them: "Numer" for an
// empty number, "Nazwa" for an empty name; empty when both are given.
QStringList MissingComponentFields(const QVariant &number, const QString &name);
// The message of a save refused for missing fields (empty when none is).
QString MissingComponentMessage(const QVariant &number, const QString &name);
// The message of a kind and number that another component holds.
QString ComponentExistsMessage();

// Whether another component (ULW_ID other than exceptId) has the kind and
// number. Throws DbError.
bool ComponentNumberTaken(const QSqlDatabase &db, const QString &kind, int number, int exceptId);

// Deletes the component. Refused (nothing deleted) while payroll amounts
// use its kind and number, or, for an absence kind ('D'), while absences
// use its number; a failed delete is refused as payroll use. The message of
// the refusal, empty when the component was deleted. Throws DbError when the
// checks cannot be read.
QString DeleteComponent(const QSqlDatabase &db, int componentId);

} // namespace tmr::employees
