/*
 * Decides what the main window shows and offers: status texts, allowed actions, launcher programs,
 * the plug-in list and the switch to another own company. Status texts come straight from wSYSTEM,
 * while SuiteActionAllowed judges a MainWindowContext copied from it, so a context taken earlier
 * does not follow later changes to the record. Module calls are rows of a table that ties an
 * action name to a library, an export and its arguments. A call from here fills wPARAM first and
 * then goes through CallModule.
 */
#include "foundation/shell/main_window_rules.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/login/login_gateway.h"
#include "foundation/modules/module_calls.h"
#include "foundation/data/query_errors.h"
#include "foundation/records/records.h"
#include "foundation/data/rights.h"
#include "foundation/data/user_settings.h"
#include "foundation/modules/suite_programs.h"
#include "foundation/text/text_helpers.h"
#include "platform/desktop_services.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr StatusPanelDefinition panels[StatusPanelCount] = {
    {u"Pomoc", 150},
    {u"SERWER/BAZA", 150},
    {u"UŻYTKOWNIK", 150},
    {u"FIRMA", 100},
    {u"DATA", 100},
    {u"UPRAWNIENIA", 100},
};

// The empty entries at the end fill the table up to LauncherProgramCount; code that walks
// launcherPrograms() meets them too and has to expect entries without a title or file name.
constexpr LauncherProgram launcher[LauncherProgramCount] = {
    {u"Handel", u"ORB_HANDEL.exe"},
    {u"Produkcja", u"ORB_PROD.exe"},
    {u"Wynajem", u"ORB_WYNAJEM.exe"},
    {u"Spedycja", u"ORB_SPEDYCJA.exe"},
    {u"Środki trwałe", u"ORB_ST.exe"},
    {u"Odpady", u"ORB_ODPADY.exe"},
    {u"BHP", u"ORB_BHP.exe"},
    {u"Płace", u"ORB_PLACE.exe"},
    {u"Finanse i księgowość", u"ORB_FK.exe"},
    {u"Analizy", u"ORB_ANALIZY.exe"},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
};

namespace L = SuiteLibrary;
namespace E = SuiteExport;

// The columns after the flag are the text for slots 0 and 1, then one extra slot and its value:
// ActSlo2 sends "0" in slots 0 and 1 and "A" in slot 11. The library given for ARozrachunki is not
// the one called, because RunSuiteModuleCall picks it by the own company.
constexpr SuiteModuleCall moduleCalls[] = {
    {u"ActPar3", L::Cash, E::CashPrintSettings, true},
    {u"ActPar5", L::Cash, E::CashTransfers},
    {u"Action23", L::Sms, E::SmsSettings},
    {u"ActZad2", L::ImportExport, E::ImportExportMain},
    {u"ActSlo1", L::Contractors, E::ContractorCatalogue, true, u"0"},
    {u"ActSlo2", L::Goods, E::GoodsCatalogue, true, u"0", 11, u"A"},
    {u"ActSlo3", L::Employees, E::EmployeeCatalogue, true, u"0", 13, u"P"},
    {u"ActSlo7", L::Goods, E::Machines, true, u"0"},
    {u"ActSlo4", L::Employees, E::EmployeeGroups, false, u"0"},
    {u"ActSlo5", L::Units, E::Units, true, u"0"},
    {u"ActSlo6", L::Units, E::TaxOffices, false, u"0"},
    {u"ActSlo13", L::Vehicles, E::Vehicles},
    {u"ASprzedaz", L::Sales, E::SalesMain, true},
    {u"AZakupy", L::Purchases, E::PurchasesMain, true},
    {u"AKasa", L::Cash, E::CashMain},
    {u"AMagazyn", L::Warehouse, E::WarehouseMain, true},
    {u"ARozrachunki", L::Settlements, E::Settlements, true},
    {u"ADzialania", L::Activities, E::ActivitiesMain, true},
    {u"Action22", L::Activities, E::PendingActivities},
};

// The library probe: the loader answers 0 when the library can be called.
bool probeLibrary(const QString &library)
{
    return CallModule(library, QString()) == 0;
}

// The plug-in files of one pattern in the folder, each as "EXPORT_<rest>.dll".
QStringList pluginNames(const QDir &folder, const QString &prefix)
{
    QStringList names;
    const QStringList files = folder.entryList({prefix + u"EXPORT_*.so"_s}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // With the prefix "libORB_", "libORB_EXPORT_x.so" loses the prefix to become
        // "EXPORT_x.so", then its last three characters, and ends as "EXPORT_x.dll".
        QString name = file.mid(prefix.size());
        name.chop(3);
        names.append(name + u".dll"_s);
    }
    return names;
}

} // namespace

std::span<const StatusPanelDefinition> statusPanelDefinitions()
{
    return panels;
}

QString AccessLevelWord(const QString &level)
{
    // Only the first character counts. An empty text has no front(), so it is mapped to a null
    // character and ends in the default branch as "błąd".
    switch (level.isEmpty() ? u'\0' : level.front().unicode()) {
    case u'0':
        return u"brak"_s;
    case u'1':
        return u"odczyt"_s;
    case u'2':
        return u"zapis"_s;
    case u'3':
        return u"zatwierdzenie"_s;
    case u'4':
        return u"kasowanie"_s;
    default:
        return u"błąd"_s;
    }
}

QString AdministratorWord(const QString &flag)
{
    // Same first-character rule as AccessLevelWord: an empty flag reads "błąd", not "brak".
    switch (flag.isEmpty() ? u'\0' : flag.front().unicode()) {
    case u'0':
        return u"brak"_s;
    case u'1':
        return u"administrator"_s;
    default:
        return u"błąd"_s;
    }
}

QString StatusPanelText(int panel)
{
    switch (panel) {
    case PanelServerDatabase:
        return wSYSTEM[SystemSlot::Server] + u" / "_s + wSYSTEM[SystemSlot::Database];
    case PanelUser:
        return wSYSTEM[SystemSlot::Nick] + u" - "_s + wSYSTEM[SystemSlot::UserFullName];
    case PanelCompany:
        return wSYSTEM[SystemSlot::CompanyShortName];
    case PanelDate:
        return wSYSTEM[SystemSlot::WorkingDate];
    // Level "2" with administrator flag "1" gives "2 / 1 - zapis/administrator".
    case PanelRights:
        return wSYSTEM[SystemSlot::AccessLevel] + u" / "_s + wSYSTEM[SystemSlot::Administrator] + u" - "_s + AccessLevelWord(wSYSTEM[SystemSlot::AccessLevel]) + u'/'
            + AdministratorWord(wSYSTEM[SystemSlot::Administrator]);
    default:
        return {};
    }
}

QString MainWindowCaption(const QString &componentName)
{
    return ServiceCaption(wSYSTEM[SystemSlot::ApplicationTitle] + u" ["_s + wSYSTEM[SystemSlot::Database] + u']', componentName);
}

// Takes the rights and slot texts once. Only libraryPresent stays live: it asks the loader each
// time a rule calls it.
MainWindowContext MainWindowContext::fromSystemRecord()
{
    MainWindowContext context;
    context.restrictionBits = PermissionBits();
    context.serviceMode = wSYSTEM[SystemSlot::ServiceMode] == u"1"_s;
    context.administrator = IsAdministrator();
    context.server = wSYSTEM[SystemSlot::Server];
    context.helperAddress = wSYSTEM[SystemSlot::HelperAddress];
    context.calendarFlag = wSYSTEM[SystemSlot::CalendarReminders];
    context.libraryPresent = probeLibrary;
    return context;
}

// The first rule that matches the name decides, and a name without a rule is allowed, so a new
// action that must be restricted needs its own rule here. A restriction bit outranks service mode:
// with bit 8 set, AZakupy is refused even there.
bool SuiteActionAllowed(QStringView name, const MainWindowContext &context)
{
    // The rules below test bits 4 to 64 only; the higher bits that matter for plug-ins are tested
    // in PluginsAllowed.
    const int bits = context.restrictionBits & 0xFF;
    const auto present = [&context](const char16_t *library) {
        // A context without a probe counts every library as absent instead of calling an unset
        // function.
        return context.libraryPresent && context.libraryPresent(QString::fromUtf16(library));
    };
    // "Service mode or the library present."
    const auto offered = [&](const char16_t *library) { return context.serviceMode || present(library); };
    const auto is = [name](std::initializer_list<QStringView> names) {
        for (QStringView candidate : names)
            if (name == candidate)
                return true;
        return false;
    };

    if (is({u"Action10", u"Action21", u"Action16", u"ActPar1", u"ActPar3", u"ActPar5", u"ActSlo8"}))
        return context.administrator;
    if (name == u"Action14")
        return context.administrator && context.server.contains(u"(local)"_s, Qt::CaseInsensitive);
    if (name == u"ASprzedaz")
        return !(bits & 4) && offered(SuiteLibrary::Sales);
    if (name == u"AZakupy")
        return !(bits & 8) && offered(SuiteLibrary::Purchases);
    if (name == u"AMagazyn")
        return !(bits & 16) && offered(SuiteLibrary::Warehouse);
    if (name == u"AKasa")
        return !(bits & 32) && offered(SuiteLibrary::Cash);
    // Either settlements library is enough, since the one to call is chosen only when the action
    // runs. Bit 64 blocks both.
    if (name == u"ARozrachunki")
        return !(bits & 64)
            && (offered(SuiteLibrary::Settlements) || present(SuiteLibrary::SettlementsVariant));
    if (is({u"ADzialania", u"Action22"}))
        return offered(SuiteLibrary::Activities);
    if (name == u"ActSlo1")
        return offered(SuiteLibrary::Contractors);
    if (is({u"ActSlo2", u"ActSlo7", u"Action5"}))
        return offered(SuiteLibrary::Goods);
    if (is({u"ActSlo3", u"ActSlo4"}))
        return offered(SuiteLibrary::Employees);
    if (is({u"ActSlo5", u"ActSlo6"}))
        return offered(SuiteLibrary::Units);
    if (name == u"ActSlo13")
        return offered(SuiteLibrary::Vehicles);
    if (name == u"ActSlo15")
        return offered(SuiteLibrary::Warehouse) && context.administrator;
    // Service mode is already covered by the first test, so the other two libraries need only the
    // plain probe.
    if (name == u"Action6")
        return offered(SuiteLibrary::Sales) || present(SuiteLibrary::Purchases)
            || present(SuiteLibrary::Warehouse);
    if (name == u"Action8")
        return !context.helperAddress.isEmpty();
    if (name == u"Action7")
        return context.calendarFlag == u"1"_s;
    if (name == u"Action23")
        return present(SuiteLibrary::Sms); // the probe itself answers yes in service mode
    return true;
}

std::span<const SuiteModuleCall> suiteModuleCalls()
{
    return moduleCalls;
}

QString SettlementsLibraryForOwnCompany()
{
    // The id is worked out before the query runs, so a company slot that is not a number throws
    // here and nothing is executed.
    db::Query q(dataModule().POLACZENIE(), u"SELECT KON_CRM1, KON_CRM2 FROM hkontrah WHERE KON_ID = :KON_ID"_s);
    q.bind(u":KON_ID"_s, CurrentCompanyId()).exec();
    // Only the pair KON_CRM1 = 1 and KON_CRM2 = 2 selects the variant. A missing company row, a
    // NULL in either column or any other pair falls back to the ordinary library.
    const bool variant = q.next() && !q.value(0).isNull() && !q.value(1).isNull() && q.value(0).toDouble() == 1.0
        && q.value(1).toDouble() == 2.0;
    return QString::fromUtf16(variant ? SuiteLibrary::SettlementsVariant : SuiteLibrary::Settlements);
}

void RunSuiteModuleCall(const SuiteModuleCall &call)
{
    // The library is chosen before wPARAM is touched, so an exception from that lookup leaves the
    // record as it was.
    const QString library = call.action == u"ARozrachunki" ? SettlementsLibraryForOwnCompany()
                                                            : QString::fromUtf16(call.library);
    // Arguments and results of the previous call would otherwise still be in the slots this call
    // does not fill.
    wPARAM.clear();
    if (call.slot0and1) {
        wPARAM.set(0, QString::fromUtf16(call.slot0and1));
        wPARAM.set(1, QString::fromUtf16(call.slot0and1));
    }
    // A negative extraSlot means the row has no extra argument.
    if (call.extraSlot >= 0)
        wPARAM.set(call.extraSlot, QString::fromUtf16(call.extraValue));
    CallModule(library, QString::fromUtf16(call.exportName), true);
}

void OpenHelperTarget(const QString &target)
{
    const QString text = target.trimmed();
    if (text.isEmpty())
        return;
    if (text.startsWith(u"www."_s, Qt::CaseInsensitive)) {
        openUrl(QUrl(u"http://"_s + text));
        return;
    }
    // A scheme of two or more letters: "C:\..." is a Windows drive, not one.
    const QUrl url(text, QUrl::StrictMode);
    // A plain path such as "/srv/help.pdf" has an empty scheme and so goes to openFile, as does
    // text that is not a valid URL.
    if (url.isValid() && url.scheme().size() > 1)
        openUrl(url);
    else
        openFile(text);
}

// Blanks around the number are ignored. Empty text, text that is no integer and a number beyond
// int all give 0, so a caller cannot tell them from a stored 0.
int UserSettingNumber(int number)
{
    bool ok = false;
    const int value = UserSetting(number).trimmed().toInt(&ok);
    return ok ? value : 0;
}

void StartReminderMonitorWhenDue()
{
    // The setting is widened before the multiplication: 40000 * 60000 is 2400000000, more than a
    // 32-bit int holds. Zero or a negative setting starts nothing.
    if (qint64(UserSettingNumber(UserReminderInterval)) * 60000 > 0)
        RunSuiteProgram(ReminderMonitorProgram());
}

void ShowPendingActivities()
{
    // The setting is compared untrimmed, so only exactly "1" leads to the call.
    if (UserSetting(UserActivities) != u"1"_s)
        return;
    wPARAM.clear();
    CallModule(QString::fromUtf16(SuiteLibrary::Activities), QString::fromUtf16(SuiteExport::PendingActivities));
}

std::span<const LauncherProgram> launcherPrograms()
{
    return launcher;
}

bool LauncherProgramExists(const QString &fileName, const QString &folder)
{
    const QString executable = suiteExecutableName(fileName);
    if (executable.isEmpty())
        return false;
    // isFile() refuses a directory that happens to have the executable's name.
    return QFileInfo(QDir(folder).filePath(executable)).isFile();
}

// Bit 256 or 2048 alone rules plug-ins out. Otherwise they are refused only when all seven module
// bits are set, together 4732: bits 124 (4 to 64) still allow them, 4732 does not.
bool PluginsAllowed(int bits)
{
    if (bits & (256 | 2048))
        return false;
    constexpr int allModules = 4 | 8 | 16 | 32 | 64 | 512 | 4096;
    return (bits & allModules) != allModules;
}

QString PluginLibraryList(const QString &folder)
{
    const QDir dir(folder);
    // The "libORB_" names come first and win over a "lib" name that differs only in case. Each
    // group is sorted by file name, so "libORB_EXPORT_b.so" and "libEXPORT_a.so" give
    // "EXPORT_b.dll;EXPORT_a.dll;".
    QStringList names = pluginNames(dir, u"libORB_"_s);
    for (const QString &name : pluginNames(dir, u"lib"_s)) {
        // libORB_EXPORT_x.so never matches "libEXPORT_*"; a name the loader
        // maps to one library is still listed once only.
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    QString list;
    // The ";" closes each name, the last one included, as the PluginLibraries slot requires; no
    // names give an empty text.
    for (const QString &name : names)
        list += name + u';';
    return list;
}

void RebuildPluginList(int restrictionBits, const QString &folder)
{
    if (PluginsAllowed(restrictionBits))
        wSYSTEM.set(SystemSlot::PluginLibraries, PluginLibraryList(folder));
}

void SwitchOwnCompany(int id)
{
    // The company is read first, so a failed read changes nothing.
    QString shortName;
    QString currency;
    {
        db::Query q(dataModule().POLACZENIE(), u"SELECT KON_SKROT, KON_WALUTA FROM hkontrah WHERE (KON_ID=:ID)"_s);
        q.bind(u":ID"_s, id).exec();
        if (q.next()) {
            shortName = q.value(0).toString();
            currency = q.value(1).toString();
        }
    }

    // From here on CurrentCompanyId() returns the new id, so queries that use it already run for
    // the new company.
    wSYSTEM.set(SystemSlot::CompanyId, QString::number(id));
    {
        SettingsFile settings;
        settings.setValue(rememberedLoginsKey, u"FIRMA", QString::number(id));
        settings.sync();
    }
    wSYSTEM.set(SystemSlot::CompanyShortName, shortName);
    // A currency that is empty once RemoveSpaces has run becomes "PLN"; any other is stored as
    // read, with its blanks.
    wSYSTEM.set(SystemSlot::Currency, RemoveSpaces(currency).isEmpty() ? u"PLN"_s : currency);
}

bool IsServiceUser()
{
    // Only the nick is upper-cased, so ServiceNick itself has to be in upper case to match.
    return wSYSTEM[SystemSlot::Nick].toUpper() == QStringView(ServiceNick);
}

} // namespace tmr
