#include "test_main.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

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

int runTestObject(QObject *testObject, int argc, char **argv)
{
    if (testingOnPostgres() && qEnvironmentVariableIsEmpty("TMR_TEST_PG")) {
        std::puts("SKIP: TMR_TEST_PG names no PostgreSQL server");
        return 77;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Settings (the registry) of a test never touch the user's own file.
    QTemporaryDir configDir;
    qputenv("TMR_CONFIG_DIR", configDir.path().toUtf8());

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tmr-tests"));
    ScriptedMessages::installStrictDefault();
    installStrictModalFallback();
    return QTest::qExec(testObject, argc, argv);
}

} // namespace tmr::test
