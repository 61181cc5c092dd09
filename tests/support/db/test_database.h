#pragma once

#include "db/connection.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tmr::test {

// The tables every fresh database of this program holds besides those its
// tests declare, declared in the catalogue at once, as the program does at
// its start: the set-up of the program's layer names them (the database
// layer's own tests declare theirs alone).
void setProgramSchemas(void (*registerSchemas)());

// The set-up of a test program of the database layer (its main passes it):
// a message or window awaited while a transaction is open fails the test.
void setUpDbTests();

// A fresh database for one test, holding every table of the schema catalogue
// as registered when it is created: the program's tables (above) and those
// the test declared first.
// SQLite: a copy of an empty-schema file built once per test binary and
// catalogue, in a temporary folder that TMR_DATA_DIR points to while the
// fixture lives. PostgreSQL (TMR_TEST_ENGINE=pg): a new database with a
// unique name on the server of TMR_TEST_PG, made by the program's login
// there (test_server.h), copied from a template database that
// the first test of the run builds, and dropped at the end; the server's
// database TMR_TEST_PG_DB (default "tmr_test") serves to create and drop them.
class TestDatabase
{
public:
    // Opens the logical connection `connectionName` (db::openConnection) on the calling thread.
    explicit TestDatabase(const QString &connectionName = QStringLiteral("test"));
    // A fresh database holding a copy of `source` (tables and rows), for
    // tests that build a large data set once and work on copies of it. The
    // source's connection on this thread is closed for the copy and opens
    // again on its next use; on PostgreSQL no other connection may be open
    // to it.
    TestDatabase(const QString &connectionName, TestDatabase &source);
    ~TestDatabase();

    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // The calling thread's connection to the database (opened on first use on another thread).
    QSqlDatabase db() const;
    // The settings of the database, for code that opens its own connections.
    const db::ConnectionSettings &settings() const { return m_settings; }
    const QString &connectionName() const { return m_connectionName; }
    db::Engine engine() const { return m_settings.engine(); }

private:
    // A copy of the file (the empty-schema template when empty).
    void createSqlite(const QString &sourceFile = {});
    // A copy of the database (the empty-schema template when empty).
    void createPostgres(const QString &sourceDatabase = {});

    QString m_connectionName;
    db::ConnectionSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_folder;
    QByteArray m_previousDataDir;
    bool m_hadDataDir = false;
};

} // namespace tmr::test
