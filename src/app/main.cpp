#include "app/all_windows.h"
#include "foundation/ui/shell/program_startup.h"
#include "schemas/all_schemas.h"

// The program TMR: every area's tables and the openers of its windows are
// registered, then the start-up sequence runs.
int main(int argc, char **argv)
{
    tmr::registerAllSchemas();
    tmr::installAllWindows();
    return tmr::RunProgram(argc, argv);
}
