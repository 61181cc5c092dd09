#pragma once

#include "db/connection.h"
#include "test_database.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tmr::test {

// A server with one new database for the login tests: the embedded engine
// in a temporary data folder, or a new database on the PostgreSQL server of
// TMR_TEST_PG (dropped at the end). By default it holds every table of the
// catalogue, empty (a TestDatabase: building them costs seconds on
// PostgreSQL); with Tables::None it holds nothing until someone brings it up
// to the catalogue, as a database the program creates.
class LoginServer
{
public:
    enum class Tables { Catalogue, None };

    explicit LoginServer(Tables tables = Tables::Catalogue);
    ~LoginServer();
    LoginServer(const LoginServer &) = delete;
    LoginServer &operator=(const LoginServer &) = delete;

    // wSYSTEM slot 3 and slot 4 of this server and database.
    const QString &server() const { return m_settings.server; }
    const QString &database() const { return m_settings.database; }
    // The SQL login (PostgreSQL).
    const QString &user() const { return m_settings.user; }
    const db::ConnectionSettings &settings() const { return m_settings; }

    // A connection of the test's own to the database, brought up to the catalogue.
    QSqlDatabase setup();
    void closeSetup();

    // Fills the slots the login window fills: server, database, nick,
    // password and the descriptor of a login of `kind` with SQL authentication.
    void writeLoginSlots(const QString &nick, const QString &password, const QString &kind = QStringLiteral("1")) const;

private:
    db::ConnectionSettings m_settings;
    std::unique_ptr<TestDatabase> m_tables;
    std::unique_ptr<QTemporaryDir> m_folder;
    QByteArray m_previousDataDir;
    bool m_hadDataDir = false;
    bool m_setupOpen = false;
};

} // namespace tmr::test
