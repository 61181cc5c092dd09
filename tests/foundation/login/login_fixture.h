#pragma once

#include "db/connection.h"
#include "foundation/login/login_gateway.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace tmr::test {

// A database server for the login tests: the embedded engine in an empty
// temporary data folder (TMR_DATA_DIR points to it while the fixture lives)
// or the PostgreSQL server of TMR_TEST_PG. Databases it creates or names
// through database() are dropped again at the end (PostgreSQL).
class LoginFixture
{
public:
    LoginFixture();
    ~LoginFixture();
    LoginFixture(const LoginFixture &) = delete;
    LoginFixture &operator=(const LoginFixture &) = delete;

    bool postgres() const { return m_server.engine() == db::Engine::Postgres; }
    // wSYSTEM slot 3 of the server ("(local)\KO" or "host:port").
    QString server() const { return m_server.server; }
    QString dataFolder() const { return m_folder->path(); }

    // A database name of this run: the name itself on the embedded engine,
    // made unique (and dropped at the end) on PostgreSQL.
    QString database(const QString &name);
    // The settings of a database of the server.
    db::ConnectionSettings settings(const QString &database) const;

    // Creates the database with the program's tables and opens a connection
    // of the test's own to it (closed by closeSetup()).
    QSqlDatabase create(const QString &database);
    void closeSetup();
    // The test's own connection to a database made by create().
    QSqlDatabase connection(const QString &database) const;
    // Adds a user to a database made by create().
    void addUser(const QString &database, const QString &nick, const QString &password,
                 QVariantMap columns = {});

    // The login window's fields for this server.
    LoginFields fields(const QString &nick, const QString &password, const QString &database) const;

private:
    db::ConnectionSettings m_server;
    std::unique_ptr<QTemporaryDir> m_folder;
    QByteArray m_previousDataDir;
    bool m_hadDataDir = false;
    QStringList m_databases;
    QStringList m_setupConnections;
};

// A fresh sample backup written by the program's own generator, in a
// temporary folder of the test binary.
QString sampleBackupFile();

} // namespace tmr::test
