/*
 * Fills the opener registry with the functions behind the main window's actions: first one per
 * entry of the suite's module-call table, then the fixed ones by name. A name holds one function,
 * so a fixed registration replaces a table entry of the same name.
 */
#include "foundation/ui/shell/main_window_actions.h"

#include "foundation/records/records.h"
#include "foundation/ui/attachments/attribute_binding_window.h"
#include "foundation/ui/grid/site_attributes_window.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/ui/print/line_print_window.h"
#include "foundation/ui/print/report_designer_window.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/modal/modal_runner.h"

using namespace Qt::StringLiterals;

namespace tmr {

void installMainWindowActions()
{
    for (const SuiteModuleCall &call : suiteModuleCalls()) {
        // The stored lambda outlives this loop and keeps only a pointer, so the table's entries
        // must stay in place as long as the opener is registered.
        const SuiteModuleCall *entry = &call;
        setOpener<MainWindowActionOpener>(call.action.toString(), [entry](TOKNOF &window) {
            RunSuiteModuleCall(*entry);
            // Reached only once the module call has returned; an exception from it skips the
            // refresh.
            if (entry->refreshesDate)
                window.FormActivate();
        });
    }
    setOpener<MainWindowActionOpener>(u"ActPar2"_s, [](TOKNOF &) { showLinePrintWindowModal(); });
    // The template editor is the program's own; the module library has none.
    setOpener<MainWindowActionOpener>(u"Action24"_s, [](TOKNOF &window) { OpenReportDesigner(&window); });
    setOpener<MainWindowActionOpener>(u"Action26"_s, [](TOKNOF &window) { RunKALMOF38(&window); });
    setOpener<MainWindowActionOpener>(u"ActSlo14"_s, [](TOKNOF &) { showModal(ZALF2()); });
    setOpener<MainWindowActionOpener>(u"Action8"_s, [](TOKNOF &) { OpenHelperTarget(wSYSTEM[SystemSlot::HelperAddress]); });
    setOpener<MainWindowActionOpener>(u"Action1"_s, [](TOKNOF &) { OpenHelperTarget(wSYSTEM[SystemSlot::HelperF1Address]); });
    setOpener<MainWindowActionOpener>(u"ActionMonit"_s, [](TOKNOF &) { StartReminderMonitorWhenDue(); });
    // The explicit std::function lets the signature be deduced, which a bare function pointer
    // would not.
    setOpener(ShowPendingActivitiesHook, std::function<void()>(&ShowPendingActivities));
}

} // namespace tmr
