#include "timerecords/ui/module_actions.h"

#include "db/transaction.h"
#include "dictionaries/ui/dictionary_window.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/data_module.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/ribbon.h"
#include "timerecords/module_action_set.h"
#include "timerecords/ui/batch/batch_entry_points.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/window_openers.h"

#include <QAction>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

const char16_t *const HiddenSuiteActions[22] = {
    u"ASprzedaz", u"AZakupy",  u"AKasa",    u"ARozrachunki", u"AMagazyn", u"ActSlo1",  u"ActSlo2", u"ActSlo3",
    u"ActSlo7",   u"ActPar3",  u"ActPar4",  u"ActPar5",      u"ActPar7",  u"ActSlo6",  u"ActSlo13", u"ActSlo8",
    u"ActSlo11",  u"ActSlo12", u"Action6", u"Action5",      u"ActSlo14", u"ActSlo15",
};

namespace {

constexpr char16_t ModuleExtensionKey[] = u"TMR";
// The pages the restricted access level does not see.
constexpr const char16_t *restrictedPages[] = {u"RibbonPage2", u"RibbonPage3", u"RibbonPage4"};

// The procedures that replace stored data or send it out: their ribbon
// buttons get no letter, and each asks before it replaces or sends.
constexpr const char16_t *replacingOrSending[] = {
    u"RunPrepareSchedule", u"RunTransferScheduleToActual", u"RunSetVacationForNewYear",
    u"RunImportToTimeRecords", u"SendHrDataByFtp", u"ReceiveHrDataByFtp",
    u"SendSchedulesByFtp", u"ReceiveSchedulesByFtp",
};

constexpr char16_t ModelScheduleSeed[] = u"U;Umysłowi;7-15;r";
constexpr int CategoryKind = 366;
constexpr int UnitParameter = 16;   // "Jednostka bilansu głównego"
constexpr int AbsencesImageIndex = 44;

// What an action's handler opens: whether it is there, and running it.
struct Handler
{
    std::function<bool()> available;
    std::function<void(TOKNOF &)> run;
};

template <typename... Args>
std::function<bool()> registered(OpenerKey<void(Args...)> key)
{
    return [key] { return hasOpener(key); };
}

// An opener without arguments.
Handler plain(OpenerKey<void()> key)
{
    return {registered(key), [key](TOKNOF &) { runOpener(key); }};
}

// An opener taking the window that owns what it opens.
Handler owned(OpenerKey<void(QWidget *)> key)
{
    return {registered(key), [key](TOKNOF &window) { runOpener(key, &window); }};
}

Handler handlerFor(const QString &name)
{
    const auto always = [] { return true; };
    if (name == u"OpenEmployeeCatalogue")
        return {registered(employees::EmployeeCatalogueOpener), [](TOKNOF &window) { OpenEmployeeCatalogue(&window); }};
    if (name == u"OpenAbsenceRegister")
        return owned(employees::AbsenceRegisterOpener);
    if (name == u"OpenAbsenceKinds")
        return owned(employees::PayrollComponentsOpener);
    if (name == u"OpenModelScheduleDictionary")
        return {always, [](TOKNOF &) { OpenModelScheduleDictionary(); }};
    if (name == u"OpenCategoryDictionary")
        return {always, [](TOKNOF &) { OpenCategoryDictionary(); }};

    static const std::pair<const char16_t *, OpenerKey<void()>> plainHandlers[] = {
        {u"OpenTaskHoursReport", OpenTaskHoursReport},
        {u"RunPrepareSchedule", GenerateSchedulesOpener},
        {u"RunTransferScheduleToActual", BookScheduleAsExecutedOpener},
        {u"RunVerifyTimeRecords", VerifyMonthRecordsOpener},
        {u"RunSetVacationForNewYear", SetUpYearVacationOpener},
        {u"OpenAttendanceReport", OpenAttendanceReport},
        {u"OpenBreaksAtWork", OpenBreaksAtWork},
        {u"OpenEmergencyEntryExit", OpenEmergencyEntryExit},
        {u"RunImportToTimeRecords", ImportReaderEventsOpener},
        {u"SendHrDataByFtp", SendHrDataByFtp},
        {u"ReceiveHrDataByFtp", ReceiveHrDataByFtp},
        {u"SendSchedulesByFtp", SendSchedulesByFtp},
        {u"ReceiveSchedulesByFtp", ReceiveSchedulesByFtp},
    };
    for (const auto &[handler, key] : plainHandlers)
        if (name == QStringView(handler))
            return plain(key);
    return {[] { return false; }, {}};
}

// Absences saved without an employee get the employee of their contract.
// Silent: a failure (no table, no rights) leaves the start-up going, and
// its own transaction keeps it from spoiling anything after it. The suite
// also drops the foreign key FK_zprze_zumowy here; this schema never
// creates it, so there is nothing to drop.
void repairAbsences()
{
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        db::Transaction transaction(db);
        RepairAbsenceEmployees(db);
        transaction.commit();
    } catch (...) {
    }
}

} // namespace

void SetupModuleMainWindow(TOKNOF &window)
{
    window.setExtensionKey(QString::fromUtf16(ModuleExtensionKey));
    repairAbsences();

    for (const char16_t *name : HiddenSuiteActions)
        if (QAction *action = window.findAction(QString::fromUtf16(name)))
            action->setVisible(false);

    const QString accessLevel = wSYSTEM[SystemSlot::AccessLevel];
    if (AccessLevel(accessLevel) == AccessLevel::CatalogueOnly) {
        for (QAction *action : window.actionList())
            action->setVisible(false);
        for (const char16_t *page : restrictedPages)
            window.Ribbon1->setPageVisible(QString::fromUtf16(page), false);
    }

    for (const ModuleAction &definition : ModuleActionSet(accessLevel, wSYSTEM[SystemSlot::SiteVariant])) {
        const Handler handler = handlerFor(definition.handler);
        std::function<void()> run;
        if (handler.run)
            run = [&window, open = handler.run] { open(window); };
        QAction *action = window.createAction(definition.caption, definition.category, std::move(run),
                                              definition.handler);
        action->setVisible(handler.available());
        if (std::ranges::any_of(replacingOrSending, [&](const char16_t *name) { return definition.handler == QStringView(name); }))
            Ribbon::setDestructive(action);
    }
}

void OpenEmployeeCatalogue(QWidget *owner)
{
    employees::EmployeeCatalogueCall call;
    call.ID = 0;
    call.TYP = u"P"_s;
    call.TRYB = 0;
    const QString unit = SystemParameter(UnitParameter);
    if (!RemoveSpaces(unit).isEmpty()) {
        call.GRUPA_POLE = u"KON_STAN"_s;
        call.GRUPA = unit;
    }
    if (hasOpener(employees::EmployeeAbsencesOpener)) {
        call.spareCaption = u"Przerwy"_s;
        call.spareImageIndex = AbsencesImageIndex;
        call.spareHandler = [](QWidget *catalogue, int employeeId) {
            runOpener(employees::EmployeeAbsencesOpener, catalogue, employeeId);
        };
    }
    runOpener(employees::EmployeeCatalogueOpener, owner, call);
}

void OpenModelScheduleDictionary()
{
    dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
    form.SLOWNIK = ShiftSchemeKind;
    form.NAZWA = QString::fromUtf16(ModelScheduleSeed);
    showModal(form);
}

void OpenCategoryDictionary()
{
    dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
    form.SLOWNIK = CategoryKind;
    showModal(form);
}

} // namespace tmr::timerecords
