#include "admin/ui/admin_windows.h"
#include "dictionaries/ui/install_windows.h"
#include "employees/ui/install_windows.h"
#include "foundation/ui/shell/main_window_actions.h"
#include "foundation/ui/shell/program_startup.h"
#include "registers/ui/install_windows.h"
#include "timerecords/ui/install_windows.h"

// The program TMR: each area registers the openers of its windows, then the
// start-up sequence runs.
int main(int argc, char **argv)
{
    tmr::installMainWindowActions();
    tmr::dictionaries::installWindows();
    tmr::admin::installWindows();
    tmr::employees::installWindows();
    tmr::registers::installWindows();
    tmr::timerecords::installWindows();
    return tmr::RunProgram(argc, argv);
}
