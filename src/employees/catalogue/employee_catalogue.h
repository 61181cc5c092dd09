#pragma once

// The rules of the employee catalogue TPRACOWF without widgets: its list
// query, the filter state stored with the window placement, the look of
// "Przenieś", the employees handed to the group schedules and how they are
// packed into the call record, the painting of watched dates, and the
// delete of an employee.

#include "db/query.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/text/colors.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::employees {

// The key of the list: every row is one hkontrah row.
inline constexpr char16_t CatalogueKeyField[] = u"KON_ID";
// The default order of the list.
inline constexpr char16_t CatalogueDefaultOrder[] = u"KON_SKROT";
// Object kind of employees (attributes and attachments).
inline constexpr int EmployeeObjectKind = 50;

// The computed columns of the list: selected only while their grid column
// is visible, otherwise as NULL under the same name.
inline constexpr char16_t BasicPositionField[] = u"ST_PODN";
inline constexpr char16_t BasicPositionLevelField[] = u"ST_PODS";
inline constexpr char16_t AdditionalPositionField[] = u"ST_DON";
inline constexpr char16_t ContractUnitField[] = u"UMO_STAN";
inline constexpr char16_t VacationField[] = u"TMR_1C6";
inline constexpr char16_t AttachmentField[] = u"ZALACZNIK";
// The second column of the site variant's position entry, "Grupa nadrzędna".
inline constexpr char16_t BredmorParentGroupField[] = u"SLO_PAR2_G";

// The radio groups of the bottom panel.
enum class CompanyChoice { Own = 0, All = 1 };                      // RG1
enum class VisibilityChoice { Visible = 0, All = 1, Hidden = 2 };   // RG2

// What USTAW_QS builds the list from.
struct CatalogueQueryInput
{
    CompanyChoice company = CompanyChoice::Own;
    int companyId = 0;                 // wSYSTEM slot 9
    VisibilityChoice visibility = VisibilityChoice::Visible;
    std::optional<QString> unit;       // RG3 ticked: KON_STAN equals it
    QString PROG;                      // KON_PROG contains it
    QString GRUPA_POLE;                // with GRUPA: the field must equal GRUPA
    QString GRUPA;
    QString phraseColumn;              // the narrowing by phrase ('' none)
    QString phrase;                    // its pattern ("%" in front: contains)
    QSet<QString> visibleFields;       // the grid's visible columns (upper case)
    QStringList gridFields;            // every column of the grid (checks the phrase column)
    bool bredmor = false;              // site variant "BREDMOR" (wSYSTEM slot 17)
    int year = 0;                      // the year of the vacation column
};

// The list query: a SELECT without ORDER BY (the grid orders it by its
// order fields, KON_SKROT by default, with KON_ID appended), its values,
// and the narrowing by phrase as a condition on an output column.
struct CatalogueQuery
{
    QString select;
    db::Bindings bindings;
    QList<GridRowFilter> rowFilters;
    QString vacationCaption;           // "Urlop " + the year
};

// USTAW_QS's query. GRUPA_POLE must be a column of hkontrah and the phrase
// column a column of hkontrah or of the grid; otherwise tmr::Error.
CatalogueQuery BuildCatalogueQuery(const QSqlDatabase &db, const CatalogueQueryInput &input);

// The own company's short name (RG1's first item); empty when not found.
// Throws DbError.
QString OwnCompanyShortName(const QSqlDatabase &db, int companyId);
// The same as the printouts' "Firma:" label shows it: a failed read leaves
// the label empty and the printout goes on (its own queries report theirs).
QString OwnCompanyShortNameForPrint(const QSqlDatabase &db, int companyId);
// The organisational units' short names (the unit combo). Throws DbError.
QStringList UnitShortNames(const QSqlDatabase &db);

// --- Filter state (stored with the window placement) -------------------------

struct CatalogueFilterState
{
    int rg1 = 0;
    int rg2 = 0;
    bool rg3 = false;
    QString unit;
    bool operator==(const CatalogueFilterState &) const = default;
};
// "&RG1=i&RG2=j" + "&RG3=unit" when RG3 is ticked + "&".
QString FilterStateText(const CatalogueFilterState &state);
// Reads the items "&KEY=VALUE" while the text starts with "&". RG1 and RG2
// take a number within their group; anything else leaves the group as it
// is. RG3 ticks the unit check box with its value.
void ReadFilterState(const QString &text, CatalogueFilterState &state);

// --- What the user may do --------------------------------------------------

// The window's mode (TRYB: 0 the catalogue, 1 with "Przenieś", 2 and 3
// picking), the user's access level and whether program parameter 104
// allows editing in the grid.
struct CatalogueActionsContext
{
    int mode = 0;
    AccessLevel level{u"0"};
    bool gridEditingAllowed = false;
};

// Which actions the catalogue shows and what opening a card does; the
// rights checks of the level apply on top of the shown card actions.
struct CatalogueActionsView
{
    bool transferShown = false;     // "Przenieś"
    bool cardActionsShown = false;  // "Nowy", "Edytuj", "Podgląd", "Kasuj"
    bool badgesShown = false;       // "Identyfikatory"
    bool schedulesShown = false;    // "Harmonogram", when its library is there
    bool gridEditable = false;      // editing in place in the grid
    // A card opens for viewing when the list has rows, without a rights check.
    bool cardsViewOnly = false;
};

CatalogueActionsView CatalogueActionsRules(const CatalogueActionsContext &context);

// --- "Przenieś" ------------------------------------------------------------

struct TransferLook
{
    int imageIndex = -1;
    QString caption;
    int functionKey = 0;               // 1 to 9: F1 to F9; 0 none
};
// "image;caption" (the first 50 characters): the image index, the caption
// and, when the caption holds "(", the function key named by the two
// characters after it ("F1" to "F9"). Nothing when the text has no ";" or
// its image is not a number.
std::optional<TransferLook> ParseTransferLook(const QString &text);

// --- "Harmonogram" ----------------------------------------------------------

// The employees passed: two or more marked rows (in marking order), else
// every row of the list in the unit (one marked row counts as none).
QList<int> ScheduleEmployees(const QList<int> &markedIds, const QList<int> &unitIds);

inline constexpr int ScheduleSlotCount = 51;      // wPARAM slots 0 to 50
inline constexpr int ScheduleSlotLength = 100;
// The ids packed as items "id;" into slot after slot, no slot beyond 100
// characters; ids that no longer fit after slot 50 are left out.
struct ScheduleSlots
{
    QStringList texts;                 // 51 texts
    QList<int> passed;                 // the ids packed, in order
};
ScheduleSlots PackScheduleSlots(const QList<int> &ids);

// --- Watched dates -----------------------------------------------------------

// The warning period (program parameter 236): its number of days, 10 when
// it is not a number.
int WarningPeriodDays(const QString &parameter);
// The watched flags of the extra dates: bit i-1 for KON_DATAi.
using WatchedDates = quint32;
// The number n of a field KON_DATAn (1 to 20); 0 for any other field.
int ExtraDateNumber(const QString &field);
inline constexpr WindowsColor DueDateColor = 0x0000FF;       // red
inline constexpr WindowsColor WarningDateColor = 0x0080FF;   // orange
inline constexpr WindowsColor EmptyDateColor = 0x00FFFF;     // yellow
// The background of a watched date's cell: red on or before today, orange
// within the warning period after it, yellow when empty; nothing for a
// later date or a field that is not a watched date.
std::optional<WindowsColor> WatchedDateBackground(const QString &field, const QVariant &value,
                                                  WatchedDates watched, const QDate &today, int warningDays);

// Titles of the extra columns from the dictionaries: kind 110 entry "O"
// (SLO_PAR1..6 for KON_NAZ1..6), kind 109 entries "KPR" and "KPD"
// (SLO_PAR1..10 for KON_DATA1..10 and 11..20, SLO_KOLOR bits 0..9 the
// watched dates). An empty title leaves the column's own.
struct CatalogueTitles
{
    QStringList extraFields;           // 6 titles
    QStringList extraDates;            // 20 titles
    WatchedDates watched = 0;
};
// Throws DbError.
CatalogueTitles ReadCatalogueTitles(const QSqlDatabase &db);

// --- "Szukaj wg karty" --------------------------------------------------------

// The card numbers tried for a typed text: the text, then, for a text
// starting "P", the text without it (at most 20 characters).
QStringList CardSearchTexts(const QString &text);

// --- "Kasuj" -----------------------------------------------------------------

// Why the employee may not be deleted (payroll lines, contracts, rentals);
// nothing when he may. A count that cannot be read counts 0.
std::optional<QString> EmployeeDeleteRefusal(const QSqlDatabase &db, int employeeId);
// Deletes the employee in one transaction: his attributes, his working-time
// rows and calendar rows (their failure ignored) and his hkontrah row. Any
// other failure rolls everything back. Throws DbError.
void DeleteEmployee(const QSqlDatabase &db, int employeeId);

inline constexpr char16_t DeleteEmployeeQuestion[] = u"Czy skasować pracownika ?";
inline constexpr char16_t DeleteEmployeeFailedText[] = u"Błąd kasowania pracownika. Proszę spróbować później";

} // namespace tmr::employees
