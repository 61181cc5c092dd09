#include "app/all_windows.h"
#include "foundation/ui/shell/program_startup.h"

// The program TMR: each area registers the openers of its windows, then the
// start-up sequence runs.
int main(int argc, char **argv)
{
    tmr::installAllWindows();
    return tmr::RunProgram(argc, argv);
}
