#pragma once

// The rights lists the administrators edit: the register and catalogue
// rights of hrejestry (REJ_UPR1 to REJ_UPR4, REJ_UPR9) and the form rights
// of dictionary kind 10000 (SLO_PAR1 to SLO_PAR4, SLO_PAR9). A list holds
// user nicks each followed by ";" ("MAREK;OLA!;"); the user picker writes a
// ";" in front too, so every nick stands between two semicolons.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tmr::admin {

// The kind of the form-rights rows of slownik.
inline constexpr int FormRightsKind = 10000;

// The rights lists of a register row, in the editor's order.
QStringList RegisterRightsColumns();
// The rights lists of a form-rights row.
QStringList FormRightsColumns();

// A typed list as it is stored: ";" appended unless the list is blank or
// already ends with ";" ("MAREK;OLA" gives "MAREK;OLA;"); otherwise as typed.
QString CompleteRightsList(const QString &list);
// A stored value with CompleteRightsList applied when the column is one of
// the rights lists; other values unchanged.
QVariant CompleteRightsValue(const QString &column, const QVariant &value);

// The list the user picker starts from: empty when it is blank once blanks
// are removed, else with ";" put in front and at the end where missing.
QString PickerStartList(const QString &list);
// Whether the picker's list names the nick: ";" + nick + ";" occurs in it,
// letter case exact.
bool PickerListNames(const QString &list, const QString &nick);
// The picker's result for the chosen nicks in order: ";" then each nick
// followed by ";".
QString PickerResult(const QStringList &nicks);

// The catalogue pseudo-registers of an own company, by kind code and name:
// "KKO" "Katalog Kontrahentów", "KTO" "Katalog Materiałów", "KPR" "Katalog
// Pracowników".
struct CatalogueRegister
{
    QString code;
    QString name;
};
const QList<CatalogueRegister> &CatalogueRegisters();

// Creates the company's missing catalogue pseudo-registers (REJ_FIR_ID the
// company, null fields defaulted); returns how many were made. Throws
// DbError.
int EnsureCatalogueRegisters(const QSqlDatabase &db, int companyId);

// A new form-rights row (kind 10000, null fields defaulted); its id.
// Throws DbError.
QVariant InsertFormRightsRow(const QSqlDatabase &db);
// Deletes a form-rights row only while nothing was typed into it (no form,
// no object, no list): the grid drops a new row the user left untouched.
// Throws DbError.
void DeleteUntypedFormRightsRow(const QSqlDatabase &db, const QVariant &id);

} // namespace tmr::admin
