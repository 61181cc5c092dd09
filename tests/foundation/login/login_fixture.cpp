/*
 * Sets up a database server for login tests and puts the environment back afterwards. The
 * constructor picks the engine and points TMR_DATA_DIR to a temporary folder; tests then name a
 * database, create it, add users and build login fields from the same server settings. The names
 * of databases and setup connections are remembered, so that the destructor can close and drop
 * them.
 */
#include "login_fixture.h"

#include "schema_database.h"
#include "test_main.h"
#include "test_server.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_update.h"
#include "foundation/data/password.h"
#include "foundation/data/row_insert.h"
#include "foundation/login/sample_database.h"
#include "schemas/all_schemas.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>

using namespace Qt::StringLiterals;

namespace tmr::test {

LoginFixture::LoginFixture()
    : m_folder(std::make_unique<QTemporaryDir>())
{
    registerAllSchemas();
    m_hadDataDir = qEnvironmentVariableIsSet("TMR_DATA_DIR");
    // qgetenv() gives an empty value both for an unset variable and for an empty one, so
    // m_hadDataDir is kept beside it to restore the right state.
    m_previousDataDir = qgetenv("TMR_DATA_DIR");
    qputenv("TMR_DATA_DIR", m_folder->path().toUtf8());
    if (testingOnPostgres()) {
        const db::ConnectionSettings login = postgresServer().login;
        m_server.server = login.server;
        m_server.user = login.user;
        m_server.password = login.password;
    } else {
        m_server.server = u"(local)\\KO"_s;
    }
}

LoginFixture::~LoginFixture()
{
    // Connections go first, because PostgreSQL refuses to drop a database that is still in use.
    closeSetup();
    if (postgres()) {
        for (const QString &database : m_databases)
            dropServerDatabase(settings(database));
    }
    if (m_hadDataDir)
        qputenv("TMR_DATA_DIR", m_previousDataDir);
    else
        qunsetenv("TMR_DATA_DIR");
}

QString LoginFixture::database(const QString &name)
{
    if (!postgres())
        return name;
    static std::atomic<int> counter{0};
    // The process id keeps parallel test runs apart and the counter keeps repeated names apart:
    // "Demo" in process 4120 becomes "demo_4120_1" at first.
    const QString unique = name.toLower() + u'_' + QString::number(QCoreApplication::applicationPid())
        + u'_' + QString::number(++counter);
    m_databases.append(unique);
    return unique;
}

db::ConnectionSettings LoginFixture::settings(const QString &database) const
{
    db::ConnectionSettings s = m_server;
    s.database = database;
    return s;
}

QSqlDatabase LoginFixture::create(const QString &database)
{
    const db::ConnectionSettings s = settings(database);
    if (postgres()) {
        createSchemaDatabase(s);
    } else {
        db::createDatabase(s);
    }
    const QString name = u"login-setup-"_s + database;
    QSqlDatabase db = db::openConnection(name, s);
    if (!postgres())
        db::ensureSchema(db);
    // Creating the same database again reuses the connection name, which is listed once.
    if (!m_setupConnections.contains(name))
        m_setupConnections.append(name);
    return db;
}

void LoginFixture::closeSetup()
{
    for (const QString &name : std::as_const(m_setupConnections))
        db::closeConnection(name);
    m_setupConnections.clear();
}

QSqlDatabase LoginFixture::connection(const QString &database) const
{
    return db::connection(u"login-setup-"_s + database);
}

void LoginFixture::addUser(const QString &database, const QString &nick, const QString &password,
                           QVariantMap columns)
{
    // The columns are a copy, and the nick and password replace such entries from the caller; a
    // given surname is kept.
    columns.insert(u"UZY_NICK"_s, nick);
    columns.insert(u"UZY_HASLO"_s, StoredFormOfPassword(password));
    if (!columns.contains(u"UZY_NAZWISKO"_s))
        columns.insert(u"UZY_NAZWISKO"_s, QString(u"Pan "_s + nick));
    insertRow(connection(database), u"snick"_s, columns);
}

LoginFields LoginFixture::fields(const QString &nick, const QString &password, const QString &database) const
{
    LoginFields f;
    f.user = nick;
    f.password = password;
    f.server = m_server.server;
    f.database = database;
    f.sqlLogin = m_server.user;
    f.sqlPassword = m_server.password;
    return f;
}

QString sampleBackupFile()
{
    // Static, so the folder lasts until the process ends. The first call writes the file and later
    // calls share it, so tests must not alter it.
    static QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"demo.bak"_s);
    if (!QFileInfo::exists(file))
        WriteSampleDatabase(file);
    return file;
}

} // namespace tmr::test
