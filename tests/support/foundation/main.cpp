#include "connected_database.h"
#include "test_main.h"

// The main of a test program of the foundation layer.
int main(int argc, char **argv)
{
    return tmr::test::runTestProgram(argc, argv, &tmr::test::setUpFoundationTests);
}
