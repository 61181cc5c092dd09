#include "test_main.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/open_transactions.h"
#include "foundation/records/records.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    // A message or window shown while a transaction is open fails the test.
    db::checkTransactionsBeforeWaiting([](const QString &problem) { failRunningTest(problem); });
    // A test works as a user who may do everything (level "4", as the access
    // gate gives an administrator); a test of rights sets its own level, and
    // one that clears the system record sets the level again before it writes.
    wSYSTEM.set(SystemSlot::AccessLevel, QStringLiteral("4"));
    return QTest::qExec(testObject, argc, argv);
}

} // namespace tmr::test
