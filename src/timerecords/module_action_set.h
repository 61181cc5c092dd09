#pragma once

// The working-time module's own actions on the main window, as rules: which
// actions a login gets, and the repair of absences saved without an
// employee that runs when the main window is first shown.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tmr::timerecords {

// One action of the module: the ribbon group it lands in, its caption and
// the name of its handler (what it opens or runs).
struct ModuleAction
{
    QString category;
    QString caption;
    QString handler;

    bool operator==(const ModuleAction &) const = default;
};

// The site variant with the task-hours report and the task categories
// (wSYSTEM slot 17).
inline constexpr char16_t TaskReportSiteVariant[] = u"GASKOR";

// The module's actions in the order they are created, for the access level
// (slot 0) and the site variant (slot 17).
QList<ModuleAction> ModuleActionSet(const QString &accessLevel, const QString &siteVariant);

// Absences stored with UPR_KON_ID 0 get the employee of their contract.
// Only rows whose contract exists (with an employee) change; the others keep
// 0. Returns the number of rows repaired. Throws DbError.
int RepairAbsenceEmployees(const QSqlDatabase &db);

} // namespace tmr::timerecords
