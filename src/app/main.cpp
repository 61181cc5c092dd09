#include "foundation/ui/program_startup.h"

// The program TMR.
int main(int argc, char **argv)
{
    return tmr::RunProgram(argc, argv);
}
