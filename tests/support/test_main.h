#pragma once

#include <QtTest>

namespace tmr::test {

// Runs one Qt Test class the way every test binary of the project does:
// offscreen platform, settings in a temporary folder, the strict message
// fake installed, and exit code 77 (skipped) for a PostgreSQL run without
// a server named in TMR_TEST_PG.
int runTestObject(QObject *testObject, int argc, char **argv);

// True when this run is the PostgreSQL run of a database test.
bool testingOnPostgres();

} // namespace tmr::test

#define TMR_TEST_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                \
    {                                                              \
        TestClass tc;                                              \
        return tmr::test::runTestObject(&tc, argc, argv);          \
    }
