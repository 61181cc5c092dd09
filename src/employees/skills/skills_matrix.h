#pragma once

// The skills matrix without widgets: the skill categories (a tree in
// `stree`), the skills (`mu_umiej`), the positions (dictionary kind 49) with
// the skills they require (`strans` kind 22), the employees' positions
// (`strans` kind 21) and skills (`mu_prac`), and the verification that
// brings the employees' skill rows and qualification levels in line with
// what their positions require.

#include "db/query.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/grid/grid_columns.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace tmr {
class Progress;
}

namespace tmr::employees {

inline constexpr int SkillCategoryTree = 2;      // TRE_TREE of the skill categories
inline constexpr int EmployeePositionLink = 21;  // TRS_TYP: employee -> position
inline constexpr int RequiredSkillLink = 22;     // TRS_TYP: position -> required skill

// The code lists: renewal cycle (PMU_CYKL), position kind (TRS_ILOSC) and
// qualification level (TRS_WARTOSC), values with their texts.
PickList SkillCyclePickList();
PickList PositionKindPickList();
PickList QualificationLevelPickList();

// Persons a position requires: p + p div 12, p = workplaces x shifts taken
// as whole numbers.
int PersonsRequired(double workplaces, double shifts);

// ---- Skill categories --------------------------------------------------------

struct CategoryNode
{
    int id = 0;
    QString name;
    QList<CategoryNode> children;
};

// The categories as the tree shows them: `top` descends from the top level,
// siblings by name, each node's children under it; `others` are the
// categories that descent never meets (a parent that no longer exists, and
// what hangs below it), flat, in the database's order.
struct CategoryTree
{
    QList<CategoryNode> top;
    QList<CategoryNode> others;

    bool isEmpty() const { return top.isEmpty() && others.isEmpty(); }
};

CategoryTree ReadCategoryTree(const QSqlDatabase &db);
// A new category under the parent (0: top level); its TRE_ID.
int InsertCategory(const QSqlDatabase &db, int parentId, const QString &name);
// False when the category's row no longer exists (nothing is stored).
bool RenameCategory(const QSqlDatabase &db, int id, const QString &name);
// Deletes the category's row; subcategories and skills keep their references.
void DeleteCategory(const QSqlDatabase &db, int id);

enum class CategoryMove { Moved, Missing, Cycle };
// Makes `parentId` (0: the top level) the category's parent. Nothing is
// stored when the row is gone (Missing) or when the new parent is the
// category itself or lies below it (Cycle).
CategoryMove MoveCategory(const QSqlDatabase &db, int id, int parentId);
// PMU_TREE := category for every skill given.
void AssignSkillsToCategory(const QSqlDatabase &db, const QList<int> &skillIds, int category);

// The skills list (key PMU_ID, mark column DS_OZN); with a category only
// the skills of that category (0: those without one).
db::Bindings SkillsListBindings(std::optional<int> category);
QString SkillsListSql(std::optional<int> category);

// ---- Positions -----------------------------------------------------------------

// The positions of dictionary 49 (key SLO_ID, mark column DS_OZN) with
// ILOSC, the visible employees whose KON_SD is the position's name, and
// POTRZEBA = SLO_LICZBA3 - ILOSC.
QString PositionsListSql();
// The required skills of a position (PMU_NAZWA, PMU_ID), by name.
QString RequiredSkillsSql();
// Writes one edited cell of a position; a change of SLO_LICZBA1 or
// SLO_LICZBA2 sets SLO_LICZBA3 to PersonsRequired of the two.
void WritePositionCell(const QSqlDatabase &db, int positionId, const QString &field, const QVariant &value);
// Links the skills to the position as required, each one only when the link
// is not there yet (stamped with the workstation clock); the number added.
int AddRequiredSkills(const QSqlDatabase &db, int positionId, const QList<int> &skillIds);

// Links of one kind (TRS_TYP) from a parent to each id, in one transaction;
// a pair linked already is left alone. Returns how many were added.
int AddLinks(const QSqlDatabase &db, int linkKind, int parentId, const QList<int> &ids);
// Removes one required skill; a database error is ignored.
void RemoveRequiredSkill(const QSqlDatabase &db, int positionId, int skillId);

// The trained persons of a position for the list window: the visible
// employees linked to it, with their level. `site` is wSYSTEM slot 17.
struct TrainedPersonsQuery
{
    QString sql;
    db::Bindings bindings;
};
TrainedPersonsQuery TrainedPersonsListQuery(int positionId, const QString &site);

// ---- Verification ----------------------------------------------------------------

// Verifies one employee in one transaction: every skill that one of the
// employee's positions requires gets a row (not possessed when new); the
// level of a position whose required skills are all possessed rises to 2,
// of one with a skill missing falls to 1; the rows neither possessed nor
// required go. Throws DbError (the employee's work is then rolled back).
void VerifyEmployeeSkills(const QSqlDatabase &db, int employeeId);
// Verifies every employee (KON_TYP 'P', hidden ones too) with one progress
// step each, or only the one given.
void VerifySkills(const QSqlDatabase &db, Progress &progress, std::optional<int> employeeId = std::nullopt);
inline constexpr char16_t VerificationTitle[] = u"Weryfikacja umiejętności pracowników";

} // namespace tmr::employees
