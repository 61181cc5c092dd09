#include "admin/ui/admin_windows.h"
#include "dictionaries/ui/install_windows.h"
#include "employees/ui/install_windows.h"
#include "foundation/ui/print/report_designer_window.h"
#include "foundation/ui/shell/program_startup.h"
#include "timerecords/ui/install_windows.h"

// The program TMR: each area registers the openers of its windows, then the
// start-up sequence runs.
int main(int argc, char **argv)
{
    tmr::dictionaries::installWindows();
    tmr::admin::installWindows();
    tmr::employees::installWindows();
    tmr::timerecords::installWindows();
    // The template editor is the program's own; the module library has none.
    tmr::setOpener(tmr::ReportDesignerOpener,
                   std::function<void(QWidget *)>([](QWidget *owner) { tmr::OpenReportDesigner(owner); }));
    return tmr::RunProgram(argc, argv);
}
