/*
 * Runs the registration functions of the main window and the five window areas one after another,
 * so one call makes all their openers known.
 */
#include "app/all_windows.h"

#include "admin/ui/admin_windows.h"
#include "dictionaries/ui/install_windows.h"
#include "employees/ui/install_windows.h"
#include "foundation/ui/shell/main_window_actions.h"
#include "registers/ui/install_windows.h"
#include "timerecords/ui/install_windows.h"

namespace tmr {

void installAllWindows()
{
    installMainWindowActions();
    dictionaries::installWindows();
    admin::installWindows();
    employees::installWindows();
    registers::installWindows();
    timerecords::installWindows();
}

} // namespace tmr
