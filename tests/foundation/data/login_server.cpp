/*
 * Creates the database the login tests connect to and removes it afterwards. The constructor takes
 * one of three routes: a TestDatabase with tables, an empty PostgreSQL database, or an embedded
 * one in a temporary folder. The destructor tells the route by m_tables and m_folder and undoes
 * it. The settings kept in m_settings serve both the test's own connection and the wSYSTEM slots.
 */
#include "login_server.h"

#include "test_main.h"
#include "test_server.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_update.h"
#include "foundation/records/records.h"
#include "foundation/data/schema.h"

#include <QCoreApplication>

#include <atomic>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

// One name for all instances, so one LoginServer at a time may hold its setup connection open.
const QString setupConnection = u"login-setup"_s;

} // namespace

LoginServer::LoginServer(Tables tables)
{
    // With the process id it makes names such as tmrl_4711_1, distinct between parallel runs and
    // within one.
    static std::atomic<int> counter{0};
    if (tables == Tables::Catalogue) {
        foundation::registerSchema();
        m_tables = std::make_unique<TestDatabase>(u"login-tables"_s);
        m_settings.server = m_tables->settings().server;
        m_settings.user = m_tables->settings().user;
        m_settings.password = m_tables->settings().password;
        m_settings.database = m_tables->settings().database;
        m_settings.dataFolder = m_tables->settings().dataFolder;
        return;
    }
    if (testingOnPostgres()) {
        const db::ConnectionSettings login = postgresServer().login;
        m_settings.server = login.server;
        m_settings.user = login.user;
        m_settings.password = login.password;
        m_settings.database = u"tmrl_"_s + QString::number(QCoreApplication::applicationPid()) + u'_'
            + QString::number(++counter);
    } else {
        m_folder = std::make_unique<QTemporaryDir>();
        // Kept apart from the value, because qgetenv() returns the same empty array for an unset
        // and an empty variable.
        m_hadDataDir = qEnvironmentVariableIsSet("TMR_DATA_DIR");
        m_previousDataDir = qgetenv("TMR_DATA_DIR");
        qputenv("TMR_DATA_DIR", m_folder->path().toUtf8());
        m_settings.server = u"(local)\\KO"_s;
        m_settings.database = u"FIRMA"_s;
    }
    db::createDatabase(m_settings);
}

LoginServer::~LoginServer()
{
    // Closed first, before the database under it goes away.
    closeSetup();
    if (m_tables) {
        m_tables.reset();
        return;
    }
    if (m_folder) {
        if (m_hadDataDir)
            qputenv("TMR_DATA_DIR", m_previousDataDir);
        else
            qunsetenv("TMR_DATA_DIR");
        return;
    }
    // The drop runs from the database "postgres", as PostgreSQL cannot drop the one a session is
    // connected to. The block ends the handle before removeDatabase().
    const QString name = u"login-drop"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setHostName(m_settings.host());
        if (m_settings.port() > 0)
            db.setPort(m_settings.port());
        db.setUserName(m_settings.user);
        db.setPassword(m_settings.password);
        db.setDatabaseName(u"postgres"_s);
        if (db.open()) {
            try {
                db::executeDirect(db, u"DROP DATABASE IF EXISTS \""_s + m_settings.database + u"\" WITH (FORCE)"_s);
            } catch (const db::DbError &e) {
                // Only logged: an exception must not leave a destructor.
                qWarning("Test database not dropped: %s", e.what());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase LoginServer::setup()
{
    if (m_setupOpen)
        return db::connection(setupConnection);
    m_setupOpen = true;
    foundation::registerSchema();
    QSqlDatabase db = db::openConnection(setupConnection, m_settings);
    db::ensureSchema(db);
    return db;
}

void LoginServer::closeSetup()
{
    m_setupOpen = false;
    db::closeConnection(setupConnection);
}

void LoginServer::writeLoginSlots(const QString &nick, const QString &password, const QString &kind) const
{
    wSYSTEM.set(3, m_settings.server);
    wSYSTEM.set(4, m_settings.database);
    wSYSTEM.set(2, nick);
    wSYSTEM.set(7, password);
    // The closing semicolon counts: loginDescriptor() shows that an unended last item is lost.
    wSYSTEM.set(36, kind + u";MSSQL;2;"_s + m_settings.user + u';' + m_settings.password + u';');
}

} // namespace tmr::test
