#pragma once

#include <QTest>

#include <initializer_list>
#include <map>
#include <string>

namespace tmr::test {

// Runs one Qt Test class the way every test binary of the project does:
// offscreen platform, settings in a temporary folder, the strict message
// service and modal fallback installed (a message or window the test did
// not answer fails it at once), and exit code 77 (skipped) for a
// PostgreSQL run without a server named in TMR_TEST_PG.
int runTestObject(QObject *testObject, int argc, char **argv);

// True when this run is the PostgreSQL run of a database test.
bool testingOnPostgres();

// For the functions of a database test that never reach the database (a
// list parser, a rule on the login record): true when the running function
// is one of `functions`, so init() opens no database for it; on the
// PostgreSQL run the function is skipped as well, its rows having run on
// SQLite. Called from init():
//     if (test::withoutDatabase({"nickRightInList", "permissionBits"})) return;
bool withoutDatabase(std::initializer_list<const char *> functions);

} // namespace tmr::test

// A test program holds the test classes of one folder; each registers
// under its CTest name, and the program's main runs the one named by its
// first argument. TMR_TEST_MAIN(Class) defines the class's factory
// tmrCreateTest_Class; tmr_add_test generates the program's registry
// source, which registers each factory under its test's name, so a test
// source needs no definition of its own and compiles in a unity batch.
namespace tmr::test {

using TestFactory = QObject *(*)();

struct TestRegistration {
    TestRegistration(const char *name, TestFactory factory);
};

// The test classes of this program by name, read by the program's main.
const std::map<std::string, TestFactory> &registeredTests();

} // namespace tmr::test

#define TMR_TEST_MAIN(TestClass)                                             \
    QObject *tmrCreateTest_##TestClass();                                    \
    QObject *tmrCreateTest_##TestClass() { return new TestClass; }
