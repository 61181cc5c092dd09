#include "test_main.h"
#include "scripted_messages.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tmr::test {

namespace {

std::map<std::string, TestFactory> &testsByName()
{
    static std::map<std::string, TestFactory> tests;
    return tests;
}

} // namespace

TestRegistration::TestRegistration(const char *name, TestFactory factory)
{
    testsByName()[name] = factory;
}

const std::map<std::string, TestFactory> &registeredTests()
{
    return testsByName();
}

bool testingOnPostgres()
{
    return qgetenv("TMR_TEST_ENGINE") == "pg";
}

bool withoutDatabase(std::initializer_list<const char *> functions)
{
    const char *running = QTest::currentTestFunction();
    if (!running)
        return false;
    for (const char *function : functions) {
        if (std::strcmp(function, running) == 0) {
            if (testingOnPostgres())
                QTest::qSkip("no database: its rows ran on SQLite", __FILE__, __LINE__);
            return true;
        }
    }
    return false;
}

namespace {

// The test class named by the first argument, which is taken off the
// arguments; null (after the usage on stderr) when no class fits.
std::unique_ptr<QObject> chosenTest(int &argc, char **argv)
{
    const auto &tests = registeredTests();
    auto found = tests.end();
    if (argc > 1)
        found = tests.find(argv[1]);
    if (found != tests.end()) {
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        argv[argc] = nullptr;
    } else if (tests.size() == 1 && (argc < 2 || argv[1][0] == '-')) {
        found = tests.begin();
    } else {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options]\ntests:\n", argv[0]);
        for (const auto &test : tests)
            std::fprintf(stderr, "  %s\n", test.first.c_str());
        return nullptr;
    }
    return std::unique_ptr<QObject>(found->second());
}

} // namespace

int runTestObject(QObject *testObject, int argc, char **argv, LayerSetUp setUp)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Settings (the registry) of a test never touch the user's own file.
    QTemporaryDir configDir;
    qputenv("TMR_CONFIG_DIR", configDir.path().toUtf8());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tmr-tests"));
    ScriptedMessages::installStrictDefault();
    if (setUp)
        setUp();
    return QTest::qExec(testObject, argc, argv);
}

int runTestProgram(int argc, char **argv, LayerSetUp setUp)
{
    // Before the class is made: one may open its database as it is made.
    if (testingOnPostgres() && qEnvironmentVariableIsEmpty("TMR_TEST_PG")) {
        std::puts("SKIP: TMR_TEST_PG names no PostgreSQL server");
        return 77;
    }
    const std::unique_ptr<QObject> testObject = chosenTest(argc, argv);
    return testObject ? runTestObject(testObject.get(), argc, argv, setUp) : 2;
}

} // namespace tmr::test
