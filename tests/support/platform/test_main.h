#pragma once

#include <QTest>

#include <initializer_list>
#include <map>
#include <string>

namespace tmr::test {

// What the test support of a layer adds once the application object exists
// (the database layer's check of open transactions, the foundation's modal
// fallback and the tables a fresh database holds): each layer's main passes
// its own, which runs the lower layer's first.
using LayerSetUp = void (*)();

// Runs one Qt Test class the way every test program of the project does:
// offscreen platform, settings in a temporary folder, the strict message
// service installed (a message the test did not answer fails it at once),
// then the layer's set-up.
int runTestObject(QObject *testObject, int argc, char **argv, LayerSetUp setUp = nullptr);

// The main of a test program: runs the test class named by the first
// argument (the CTest name), taken off the arguments, as runTestObject
// does; a program holding a single class also runs it without a name. The
// remaining arguments go to Qt Test. Exit code 77 (skipped) for a
// PostgreSQL run without a server named in TMR_TEST_PG.
int runTestProgram(int argc, char **argv, LayerSetUp setUp);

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
