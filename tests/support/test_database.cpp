#include "test_database.h"

#include "test_main.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_update.h"
#include "schemas/all_schemas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <atomic>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

// Empty-schema SQLite files of this test binary, one per catalogue fingerprint.
struct TemplateCache
{
    QTemporaryDir folder;
    QHash<QString, QString> files;
};

TemplateCache &templates()
{
    static TemplateCache cache;
    return cache;
}

QString sqliteTemplate()
{
    TemplateCache &cache = templates();
    const QString fingerprint = db::catalogueFingerprint(db::Engine::Sqlite);
    if (const auto it = cache.files.constFind(fingerprint); it != cache.files.cend())
        return it.value();

    db::ConnectionSettings settings;
    settings.server = u"(local)"_s;
    settings.database = u"template_"_s + QString::number(cache.files.size() + 1);
    settings.dataFolder = cache.folder.path();
    db::createDatabase(settings);
    const QString name = u"tmr_test_template"_s;
    {
        QSqlDatabase db = db::openConnection(name, settings);
        db::ensureSchema(db);
        db::executeDirect(db, u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }
    db::closeConnection(name);
    const QString file = db::databaseFile(settings);
    cache.files.insert(fingerprint, file);
    return file;
}

QString envOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

} // namespace

TestDatabase::TestDatabase(const QString &connectionName)
    : m_connectionName(connectionName)
{
    // The program's own tables are always there, as after a login.
    registerAllSchemas();
    if (testingOnPostgres())
        createPostgres();
    else
        createSqlite();
}

TestDatabase::~TestDatabase()
{
    if (m_settings.engine() == db::Engine::Postgres) {
        try {
            QSqlDatabase db = db::connection(m_connectionName);
            db::executeDirect(db, u"SET lock_timeout = '10s'"_s);
            db::executeDirect(db, u"DROP SCHEMA IF EXISTS \""_s + m_settings.schema + u"\" CASCADE"_s);
        } catch (const db::DbError &e) {
            qWarning("Test schema %s not dropped: %s", qPrintable(m_settings.schema), e.what());
        }
    }
    db::closeConnection(m_connectionName);
    if (m_folder) {
        if (m_hadDataDir)
            qputenv("TMR_DATA_DIR", m_previousDataDir);
        else
            qunsetenv("TMR_DATA_DIR");
    }
}

QSqlDatabase TestDatabase::db() const
{
    return db::connection(m_connectionName);
}

void TestDatabase::createSqlite()
{
    const QString templateFile = sqliteTemplate();
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        qFatal("No temporary folder for the test database");

    m_settings.server = u"(local)"_s;
    m_settings.database = u"tmr_test"_s;
    m_settings.dataFolder = m_folder->path();
    m_settings.applicationName = u"tmr-tests"_s;
    if (!QFile::copy(templateFile, db::databaseFile(m_settings)))
        qFatal("Cannot copy the template database");

    m_hadDataDir = qEnvironmentVariableIsSet("TMR_DATA_DIR");
    m_previousDataDir = qgetenv("TMR_DATA_DIR");
    qputenv("TMR_DATA_DIR", m_folder->path().toUtf8());
    db::openConnection(m_connectionName, m_settings);
}

void TestDatabase::createPostgres()
{
    static std::atomic<int> counter{0};
    m_settings.server = qEnvironmentVariable("TMR_TEST_PG");
    m_settings.database = envOr("TMR_TEST_PG_DB", u"tmr_test"_s);
    m_settings.user = envOr("TMR_TEST_PG_USER", u"postgres"_s);
    m_settings.applicationName = u"tmr-tests"_s;
    m_settings.schema = u"tmrt_"_s + QString::number(QCoreApplication::applicationPid()) + u'_'
        + QString::number(++counter);

    QSqlDatabase db = db::openConnection(m_connectionName, m_settings);
    const QString schema = u'"' + m_settings.schema + u'"';
    db::executeDirect(db, u"DROP SCHEMA IF EXISTS "_s + schema + u" CASCADE"_s);
    db::executeDirect(db, u"CREATE SCHEMA "_s + schema);
    db::ensureSchema(db);
}

ConnectedDatabase::ConnectedDatabase()
    : m_database(std::make_unique<TestDatabase>())
    , m_dane(std::make_unique<TDANE>())
{
    if (!m_dane->connectWith(m_database->settings()))
        throw Error(QStringLiteral("Data module could not connect to the test database."));
}

ConnectedDatabase::~ConnectedDatabase()
{
    m_dane.reset();
    m_database.reset();
}

} // namespace tmr::test
