#include "test_database.h"
#include "test_main.h"

// The main of a test program of the database layer.
int main(int argc, char **argv)
{
    return tmr::test::runTestProgram(argc, argv, &tmr::test::setUpDbTests);
}
