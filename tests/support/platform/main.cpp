#include "test_main.h"

// The main of a test program of the platform layer: nothing of the layers
// above to set up.
int main(int argc, char **argv)
{
    return tmr::test::runTestProgram(argc, argv, nullptr);
}
