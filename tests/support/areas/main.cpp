#include "connected_database.h"
#include "test_main.h"

#include "schemas/all_schemas.h"

namespace {

// The foundation's set-up, and every area's tables in a fresh database, as
// in the program's.
void setUpAreaTests()
{
    tmr::test::setUpFoundationTests();
    tmr::test::setProgramSchemas(&tmr::registerAllSchemas);
}

} // namespace

// The main of a test program of the working-time areas.
int main(int argc, char **argv)
{
    return tmr::test::runTestProgram(argc, argv, &setUpAreaTests);
}
