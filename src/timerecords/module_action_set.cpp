/*
 * Builds the list of module actions a user may start and, separately, fills in missing employee
 * ids in absence rows. ModuleActionSet walks a fixed table and keeps the rows that the access
 * level and the site variant allow, so the table's order is the order of the result and also
 * decides the restricted set. RepairAbsenceEmployees shares no state with it and works by a single
 * UPDATE.
 */
#include "timerecords/module_action_set.h"

#include "db/query.h"
#include "foundation/data/rights.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

struct ActionRow
{
    const char16_t *category;
    const char16_t *caption;
    // Passed on as text, so the compiler does not notice a misspelt name.
    const char16_t *handler;
    bool taskReportSiteOnly = false;
};

// The two actions of the restricted access level come first.
constexpr int RestrictedActionCount = 2;

// The first two rows are all that the restricted level gets, and neither depends on the site
// variant. A row put before them changes that set.
constexpr ActionRow actionRows[] = {
    {u"Uruchom", u"Katalog Pracowników", u"OpenEmployeeCatalogue"},
    {u"Uruchom", u"Rejestr Przerw", u"OpenAbsenceRegister"},
    {u"Uruchom", u"Raport realizacji zadań", u"OpenTaskHoursReport", true},
    {u"Zadania", u"Przygotowanie Harmonogramu", u"RunPrepareSchedule"},
    {u"Zadania", u"Przeniesienie Harmonogramu na Wykonanie", u"RunTransferScheduleToActual"},
    {u"Zadania", u"Weryfikacja TMR", u"RunVerifyTimeRecords"},
    {u"Zadania", u"Ustalenie urlopu na nowy rok", u"RunSetVacationForNewYear"},
    {u"RCP", u"Obecność", u"OpenAttendanceReport"},
    {u"RCP", u"Przerwy", u"OpenBreaksAtWork"},
    {u"RCP", u"Awaryjne Wejście / Wyjście pracownika", u"OpenEmergencyEntryExit"},
    {u"RCP", u"Import do TMR", u"RunImportToTimeRecords"},
    {u"Slowniki", u"Harmonogram wzorcowy", u"OpenModelScheduleDictionary"},
    {u"Slowniki", u"Rodzaj przerwy", u"OpenAbsenceKinds"},
    {u"Slowniki", u"Slownik kategorii", u"OpenCategoryDictionary", true},
    {u"Procedury", u"Wysłanie danych Kadrowych", u"SendHrDataByFtp"},
    {u"Procedury", u"Odbiór danych Kadrowych", u"ReceiveHrDataByFtp"},
    {u"Procedury", u"Wysłanie harmonogramu", u"SendSchedulesByFtp"},
    {u"Procedury", u"Odbiór harmonogramu", u"ReceiveSchedulesByFtp"},
};

} // namespace

QList<ModuleAction> ModuleActionSet(const QString &accessLevel, const QString &siteVariant)
{
    const bool restricted = AccessLevel(accessLevel) == AccessLevel::CatalogueOnly;
    const bool taskReportSite = siteVariant == QStringView(TaskReportSiteVariant);
    QList<ModuleAction> actions;
    for (const ActionRow &row : actionRows) {
        // Counts the actions kept, not the rows visited. Without the restriction the result has 18
        // actions at a task report site and 16 elsewhere.
        if (restricted && actions.size() == RestrictedActionCount)
            break;
        if (row.taskReportSiteOnly && !taskReportSite)
            continue;
        actions.append({QString::fromUtf16(row.category), QString::fromUtf16(row.caption),
                        QString::fromUtf16(row.handler)});
    }
    return actions;
}

// An employee already entered is left alone, as only rows with UPR_KON_ID 0 are touched.
int RepairAbsenceEmployees(const QSqlDatabase &db)
{
    // An absence whose contract is missing (UPR_UMO_ID 0, a deleted
    // contract) would get NULL from the sub-select: it keeps 0 instead.
    return db::execute(db, u"UPDATE zprze SET UPR_KON_ID = (SELECT UMO_KON_ID FROM zumowy WHERE UMO_ID = UPR_UMO_ID) "
                           "WHERE UPR_KON_ID = 0 AND EXISTS (SELECT 1 FROM zumowy "
                           "WHERE UMO_ID = UPR_UMO_ID AND UMO_KON_ID IS NOT NULL)"_s);
}

} // namespace tmr::timerecords
