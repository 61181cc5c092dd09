#include "timerecords/ui/employee_pick.h"

#include "employees/ui/window_openers.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The slot the catalogue library keeps for itself.
constexpr int ignoredSlot = 12;
// The slot of the pick's mode.
constexpr int modeSlot = 1;

} // namespace

QList<int> ChosenIdsInCallRecord(EmployeePick mode)
{
    QList<int> ids;
    for (int slot = 0; slot < Record::Slots; ++slot) {
        if (slot == ignoredSlot)
            continue;
        // The mode left as written is no employee's id.
        if (slot == modeSlot && wPARAM[slot] == QString::number(int(mode)))
            continue;
        const std::optional<int> id = ReadInteger(wPARAM[slot]);
        if (id && *id > 0)
            ids.append(*id);
    }
    return ids;
}

QList<int> PickEmployees(QWidget *owner, EmployeePick mode)
{
    const auto picker = opener(employees::EmployeePickerOpener);
    // A text left in any slot by an earlier call would read as a chosen id.
    wPARAM.clear();
    wPARAM.set(0, u"0"_s);
    wPARAM.set(modeSlot, QString::number(int(mode)));
    // With the program's own picker to fall back on, a missing library is no failure to report.
    const int result = CallModule(QString::fromUtf16(SuiteLibrary::Employees),
                                  QString::fromUtf16(SuiteExport::EmployeeCatalogue), !picker);
    if (result == TMR_NOT_HANDLED) {
        if (!picker)
            return {};
        QList<int> ids = picker(owner, mode == EmployeePick::Several);
        if (mode == EmployeePick::One && ids.size() > 1)
            ids = ids.mid(0, 1);
        return ids;
    }
    if (mode == EmployeePick::One)
        return result > 0 ? QList<int>{result} : QList<int>{};
    return result == 0 ? QList<int>{} : ChosenIdsInCallRecord(mode);
}

} // namespace tmr::timerecords
