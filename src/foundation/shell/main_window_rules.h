#pragma once

// The rules of the main window TOKNOF that need no widgets: the status-bar
// texts, the visibility rules of the suite's actions, the launcher's sibling
// programs, the list of plug-in libraries of wSYSTEM slot 43, the company
// switch and the service user. The window (foundation/ui/main_window.h)
// applies them.

#include <QString>
#include <QStringView>

#include <functional>
#include <span>

namespace tmr {

// The suite's module libraries the main window probes and calls, by role,
// as the loader names them (file libORB_<NAME>.so beside the program).
namespace SuiteLibrary {
inline constexpr char16_t Sales[] = u"SPRZEDAZ";
inline constexpr char16_t Purchases[] = u"ZAKUPY";
inline constexpr char16_t Warehouse[] = u"MAGAZYN";
inline constexpr char16_t Cash[] = u"KASA";
inline constexpr char16_t Settlements[] = u"ROZRACH";
inline constexpr char16_t SettlementsVariant[] = u"ROZRACH2";
inline constexpr char16_t Activities[] = u"DZIALANIA";
inline constexpr char16_t Contractors[] = u"KONTRAH";
inline constexpr char16_t Goods[] = u"TOWARY";
inline constexpr char16_t Employees[] = u"PRACOW";
inline constexpr char16_t Units[] = u"JEDNOSTKI";
inline constexpr char16_t Vehicles[] = u"SAMOCHODY";
inline constexpr char16_t Sms[] = u"SMS";
inline constexpr char16_t TaxAuditFile[] = u"JPK";
inline constexpr char16_t ImportExport[] = u"EKSPIMP";
// Scanning documents into attachments (the attributes and attachments window).
inline constexpr char16_t Scanner[] = u"SKANER";
// Printing of company letters and internal orders.
inline constexpr char16_t Invoicing[] = u"FAKTURY";
// Business trips (the trip linked to a contact).
inline constexpr char16_t BusinessTrips[] = u"DELEGACJE";
} // namespace SuiteLibrary

// The exports of those libraries the main window calls, by role.
namespace SuiteExport {
inline constexpr char16_t SalesMain[] = u"SPRZEDAZ";
inline constexpr char16_t PurchasesMain[] = u"ZAKUPY";
inline constexpr char16_t WarehouseMain[] = u"MAGAZYN";
inline constexpr char16_t CashMain[] = u"KASA";
inline constexpr char16_t CashPrintSettings[] = u"PARAMKPKW";
inline constexpr char16_t CashTransfers[] = u"PRZELEW2";
inline constexpr char16_t Settlements[] = u"ROZRACH";
inline constexpr char16_t ActivitiesMain[] = u"DZIALANIA";
inline constexpr char16_t PendingActivities[] = u"DZIALANIA_ZALEGLE";
inline constexpr char16_t ContractorCatalogue[] = u"KATALOG";
inline constexpr char16_t GoodsCatalogue[] = u"KATALOG";
inline constexpr char16_t Machines[] = u"MASZYNA";
inline constexpr char16_t EmployeeCatalogue[] = u"KATALOG";
inline constexpr char16_t EmployeeGroups[] = u"GRUPY";
inline constexpr char16_t Units[] = u"JEDNOSTKI";
inline constexpr char16_t TaxOffices[] = u"URZAD";
inline constexpr char16_t Vehicles[] = u"SAMOCHODY";
inline constexpr char16_t SmsSettings[] = u"KONFIGURACJA";
inline constexpr char16_t ImportExportMain[] = u"EKSPIMP";
// Scans documents; returns the scanned files' paths in the slots of wPARAM.
inline constexpr char16_t Scan[] = u"SKANUJ";
// The invoicing library's printouts: a company letter, an internal order
// (slot 0 the document's id).
inline constexpr char16_t LetterPrint[] = u"STARTPF";
inline constexpr char16_t InternalOrderPrint[] = u"STARTOS";
// The contractor library's choice of a contractor (returns its KON_ID,
// below 1 when none was chosen) and its recipient sheet (slot 0 the KON_ID).
inline constexpr char16_t ContractorChoice[] = u"WYBOR";
inline constexpr char16_t RecipientSheet[] = u"ADRESAT";
// The purchases library's internal-order card.
inline constexpr char16_t InternalOrderCard[] = u"KALMO4_ZZ";
// The contractor library's contractor card (slot 0 the KON_ID, 1 "1").
inline constexpr char16_t ContractorCard[] = u"KARTA";
// The business-trip library: a trip shown (slot 0 its GLO_ID, 12 its
// register), and a trip picked or created (returns its GLO_ID, 0 none).
inline constexpr char16_t TripOpen[] = u"DELEGACJA";
inline constexpr char16_t TripChoice[] = u"WYBOR_DELEGACJI";
// The vehicle library's vehicle card (slot 0 the vehicle's TOW_ID, 1 "1")
// and the employee library's employee card (slot 0 the KON_ID, 1 "1").
inline constexpr char16_t VehicleCard[] = u"KARTA";
inline constexpr char16_t EmployeeCard[] = u"KARTA";
} // namespace SuiteExport

// The start export of the tax-audit-file library (the hidden action JPK).
inline constexpr char16_t TaxAuditFileExport[] = u"JPK";

// One main-window action that calls a module library of the suite: wPARAM
// is zero-filled, the given slots set, and the library's export called with
// failure reporting on. refreshesDate: the library may change the working
// date, so status panel 4 is set again afterwards.
struct SuiteModuleCall
{
    QStringView action;
    const char16_t *library;
    const char16_t *exportName;
    bool refreshesDate = false;
    const char16_t *slot0and1 = nullptr;   // slots 0 and 1, when set
    int extraSlot = -1;                    // one more slot set, when >= 0
    const char16_t *extraValue = nullptr;
};
// Every module-call action of the main window, in the window's order.
std::span<const SuiteModuleCall> suiteModuleCalls();

// The settlements library for the own company (wSYSTEM slot 9): the variant
// library when its KON_CRM1 is 1 and KON_CRM2 is 2, otherwise (NULL
// included) the settlements library.
QString SettlementsLibraryForOwnCompany();

// Runs the call; "(r) Rozrachunki" picks its library by the own company.
// The export's result is not used.
void RunSuiteModuleCall(const SuiteModuleCall &call);

// "Pomocnik" (slot 28) and "Pomocnik F1" (slot 29): the document or web
// address in the slot, opened with the desktop's default program. An
// address (with a scheme such as "https:" or starting "www.") goes to
// openUrl, anything else is a document for openFile; an empty text opens
// nothing.
void OpenHelperTarget(const QString &target);

// ActionMonit: starts the reminder monitor when user setting 8 (minutes; a
// text that is not a number counts 0) times 60000 is greater than 0.
void StartReminderMonitorWhenDue();

// ShowPendingActivities: with user setting 7 "1", wPARAM is zero-filled and
// the activities library's pending export is called without failure
// reporting.
void ShowPendingActivities();

// A user setting read as a whole number; a text that is not one counts 0.
int UserSettingNumber(int number);

// The six panels of the status bar, left to right.
enum StatusPanel : int {
    PanelHelp = 0,
    PanelServerDatabase = 1,
    PanelUser = 2,
    PanelCompany = 3,
    PanelDate = 4,
    PanelRights = 5,
};
inline constexpr int StatusPanelCount = 6;

// A panel as the window is created: its text and width in pixels.
struct StatusPanelDefinition
{
    QStringView text;
    int width;
};
std::span<const StatusPanelDefinition> statusPanelDefinitions();

// The word for the first character of an access level: "0" "brak", "1"
// "odczyt", "2" "zapis", "3" "zatwierdzenie", "4" "kasowanie", else "błąd".
QString AccessLevelWord(const QString &level);
// The word for the first character of the administrator flag: "0" "brak",
// "1" "administrator", else "błąd".
QString AdministratorWord(const QString &flag);

// The text of panels 1 to 5 from the system record: "server / database",
// "nick - full name", the company's short name, the working date, and
// "level / flag - level word/administrator word". Empty for panel 0 and any
// other number.
QString StatusPanelText(int panel);

// The caption of the main window: the application title and " [database]",
// with the service prefix of the component name in service mode.
QString MainWindowCaption(const QString &componentName);

// What the visibility rules of the main window's actions look at.
struct MainWindowContext
{
    int restrictionBits = 0;   // wSYSTEM slot 25 (0 when it is not a number)
    bool serviceMode = false;  // slot 16 is "1"
    bool administrator = false;
    QString server;            // slot 3
    QString helperAddress;     // slot 28, the document of "Pomocnik"
    QString calendarFlag;      // slot 42
    // Whether a module library of the suite can be called (by its name of
    // SuiteLibrary); asked only for actions the rules still show.
    std::function<bool(const QString &library)> libraryPresent;

    // The context of the login in wSYSTEM; libraries are probed with
    // CallModule without an export (always present in service mode).
    static MainWindowContext fromSystemRecord();
};

// Whether the visibility rules let the action of that name be shown. The
// rules only narrow: an action without a rule is allowed. The restriction
// bits count with their lowest eight bits.
bool SuiteActionAllowed(QStringView actionName, const MainWindowContext &context);

// One sibling program of the launcher: the caption of its action and the
// Windows file name of its executable (the action's hint).
struct LauncherProgram
{
    QStringView caption;
    QStringView fileName;
};
inline constexpr int LauncherProgramCount = 20;
// Prog1 to Prog20; entries without a file name stand for unused actions.
std::span<const LauncherProgram> launcherPrograms();

// Whether the executable a launcher file name stands for exists in the
// folder (an empty file name never exists).
bool LauncherProgramExists(const QString &fileName, const QString &folder);

// Whether the main window offers export plug-ins: not when the restriction
// bits hold 256 or 2048, nor when they hold all of 4, 8, 16, 32, 64, 512 and
// 4096.
bool PluginsAllowed(int restrictionBits);

// The plug-in libraries in a folder, as the loader names them, each followed
// by ";": first "EXPORT_x.dll" for every libORB_EXPORT_x.so, then
// "EXPORT_x.dll" for every libEXPORT_x.so, each sorted by name; a name met
// twice is listed once.
QString PluginLibraryList(const QString &folder);

// Rebuilds wSYSTEM slot 43 from the folder when PluginsAllowed; otherwise
// leaves it as it is.
void RebuildPluginList(int restrictionBits, const QString &folder);

// The company switch: makes the own company `id` the company of the login.
// Reads its short name and currency; then wSYSTEM slot 9 := id, the setting
// FIRMA of SOFTWARE\KO\ORB\BAZA := id (the login window pre-selects it next
// time), slot 5 := KON_SKROT and slot 30 := KON_WALUTA ("PLN" when blank).
// Rights and closed-period dates of the login stay. Runs on the data
// module's connection; throws DbError before changing anything when the
// company cannot be read.
void SwitchOwnCompany(int id);

// The logged-in user is the maker's service user (nick "KO" in any case).
bool IsServiceUser();

} // namespace tmr
