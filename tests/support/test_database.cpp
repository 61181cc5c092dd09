#include "test_database.h"

#include "test_main.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_update.h"
#include "schemas/all_schemas.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

// The maintenance connection of this thread to the tests' own database on
// the PostgreSQL server, from which test databases are created and dropped.
QSqlDatabase postgresAdminConnection(const db::ConnectionSettings &test)
{
    const QString name = u"tmr_test_admin"_s;
    if (db::isConfigured(name))
        return db::connection(name);
    db::ConnectionSettings settings = test;
    settings.database = envOr("TMR_TEST_PG_DB", u"tmr_test"_s);
    return db::openConnection(name, settings);
}

// The template database holding the whole catalogue, one per catalogue
// fingerprint, shared by every test binary of the run: the first binary
// that needs it builds it under another name and renames it when complete.
QString postgresTemplate(const QSqlDatabase &admin, const db::ConnectionSettings &test)
{
    static QHash<QString, QString> known;
    const QString fingerprint = db::catalogueFingerprint(db::Engine::Postgres);
    if (const auto it = known.constFind(fingerprint); it != known.cend())
        return it.value();

    const QString name = u"tmrt_template_"_s
        + QString::fromLatin1(QCryptographicHash::hash(fingerprint.toUtf8(), QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(16));
    const qint64 lockKey = 0x746d7274; // "tmrt": serialises building the template
    db::selectValue(admin, u"SELECT pg_advisory_lock(:KEY)"_s, {{u":KEY"_s, lockKey}});
    try {
        const bool exists = db::selectValue(admin, u"SELECT COUNT(*) FROM pg_database WHERE datname = :NAME"_s,
                                            {{u":NAME"_s, name}})
                                .toInt()
            > 0;
        if (!exists) {
            const QString building = name + u"_b"_s + QString::number(QCoreApplication::applicationPid());
            db::executeDirect(admin, u"DROP DATABASE IF EXISTS "_s + quotedName(building));
            db::executeDirect(admin, u"CREATE DATABASE "_s + quotedName(building));
            db::ConnectionSettings settings = test;
            settings.database = building;
            const QString connection = u"tmr_test_template"_s;
            {
                QSqlDatabase db = db::openConnection(connection, settings);
                db::ensureSchema(db);
            }
            db::closeConnection(connection);
            db::executeDirect(admin, u"ALTER DATABASE "_s + quotedName(building) + u" RENAME TO "_s
                                         + quotedName(name));
        }
    } catch (...) {
        db::selectValue(admin, u"SELECT pg_advisory_unlock(:KEY)"_s, {{u":KEY"_s, lockKey}});
        throw;
    }
    db::selectValue(admin, u"SELECT pg_advisory_unlock(:KEY)"_s, {{u":KEY"_s, lockKey}});
    known.insert(fingerprint, name);
    return name;
}

QString newPostgresName(const QString &prefix)
{
    static std::atomic<int> counter{0};
    return prefix + QString::number(QCoreApplication::applicationPid()) + u'_' + QString::number(++counter);
}

// Copies a database on the server (the source must have no session).
void copyPostgresDatabase(const QSqlDatabase &admin, const QString &name, const QString &source)
{
    // PostgreSQL 15 copies a database block by block through its log by
    // default (10 MB for the empty schema); copying its files is cheaper.
    static const bool copiesFiles
        = db::selectValue(admin, u"SELECT current_setting('server_version_num')::int >= 150000"_s).toBool();
    db::executeDirect(admin, u"DROP DATABASE IF EXISTS "_s + quotedName(name));
    db::executeDirect(admin, u"CREATE DATABASE "_s + quotedName(name) + u" TEMPLATE "_s + quotedName(source)
                                 + (copiesFiles ? u" STRATEGY FILE_COPY"_s : QString()));
}

// The copies of the templates, made one function ahead and dropped behind,
// on a thread of its own with its own maintenance connection: a test
// function finds its database ready and leaves its drop to that thread, so
// neither waits on the server's copying (about as long as opening a
// session). The thread ends when the application does, after the last drop.
class PostgresCopies
{
public:
    static PostgresCopies &instance()
    {
        // Never destroyed: a program that ends without its application
        // object leaves the thread to the end of the process.
        static PostgresCopies *copies = [] {
            auto *made = new PostgresCopies;
            qAddPostRoutine([] { PostgresCopies::instance().stop(); });
            return made;
        }();
        return *copies;
    }

    // A new database copied from the template: the copy made ahead when it
    // is one of that template, else one made now; the next is started.
    QString take(const db::ConnectionSettings &server, const QString &templateName)
    {
        QString name;
        {
            std::unique_lock lock(m_mutex);
            startThread(server);
            if (m_spare.templateName == templateName) {
                m_ready.wait(lock, [&] { return !m_spare.pending; });
                if (m_spare.made)
                    name = m_spare.name;
            } else if (m_spare.made) {
                m_jobs.push_back({Job::Drop, m_spare.name, {}}); // another catalogue's
            }
            // One of another catalogue still being made is dropped once made.
            m_spare = {};
        }
        if (name.isEmpty()) {
            name = newPostgresName(u"tmrt_"_s);
            copyPostgresDatabase(postgresAdminConnection(server), name, templateName);
        }
        std::lock_guard lock(m_mutex);
        m_spare = {newPostgresName(u"tmrt_"_s), templateName, true, false};
        m_jobs.push_back({Job::Create, m_spare.name, templateName});
        m_wake.notify_one();
        return name;
    }

    // Drops the database on the thread, ending any session still on it.
    void drop(const QString &name)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({Job::Drop, name, {}});
        m_wake.notify_one();
    }

private:
    struct Job
    {
        enum Kind { Create, Drop, Stop } kind;
        QString name;
        QString templateName;
    };
    struct Spare
    {
        QString name;
        QString templateName;
        bool pending = false; // asked of the thread, not yet answered
        bool made = false;
    };

    void startThread(const db::ConnectionSettings &server)
    {
        if (m_thread.joinable())
            return;
        m_server = server;
        m_thread = std::thread([this] { run(); });
    }

    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_thread.joinable())
                return;
            if (m_spare.pending || m_spare.made) // queued behind its making
                m_jobs.push_back({Job::Drop, m_spare.name, {}});
            m_spare = {};
            m_jobs.push_back({Job::Stop, {}, {}});
            m_wake.notify_one();
        }
        m_thread.join();
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return !m_jobs.empty(); });
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            if (job.kind == Job::Stop)
                break;
            bool made = false;
            try {
                const QSqlDatabase admin = postgresAdminConnection(m_server);
                if (job.kind == Job::Create) {
                    copyPostgresDatabase(admin, job.name, job.templateName);
                    made = true;
                } else {
                    db::executeDirect(admin, u"DROP DATABASE IF EXISTS "_s + quotedName(job.name)
                                                 + u" WITH (FORCE)"_s);
                }
            } catch (const db::DbError &e) {
                // A copy not made is made again by its user; a drop not done is told.
                if (job.kind == Job::Drop)
                    qWarning("Test database %s not dropped: %s", qPrintable(job.name), e.what());
            }
            if (job.kind == Job::Create) {
                std::lock_guard lock(m_mutex);
                if (m_spare.pending && m_spare.name == job.name) {
                    m_spare.pending = false;
                    m_spare.made = made;
                } else if (made) {
                    m_jobs.push_back({Job::Drop, job.name, {}}); // its user went first
                }
                m_ready.notify_all();
            }
        }
        db::closeThreadConnections();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_ready;
    std::deque<Job> m_jobs;
    Spare m_spare;
    db::ConnectionSettings m_server;
    std::thread m_thread;
};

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

TestDatabase::TestDatabase(const QString &connectionName, TestDatabase &source)
    : m_connectionName(connectionName)
{
    registerAllSchemas();
    if (source.engine() == db::Engine::Sqlite) {
        // Everything into the main file, so the file alone is the database.
        db::executeDirect(source.db(), u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        db::closeConnection(source.connectionName());
        createSqlite(db::databaseFile(source.settings()));
    } else {
        db::closeConnection(source.connectionName());
        createPostgres(source.settings().database);
    }
}

TestDatabase::~TestDatabase()
{
    db::closeConnection(m_connectionName);
    if (m_settings.engine() == db::Engine::Postgres)
        PostgresCopies::instance().drop(m_settings.database);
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

void TestDatabase::createSqlite(const QString &sourceFile)
{
    const QString templateFile = sourceFile.isEmpty() ? sqliteTemplate() : sourceFile;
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

void TestDatabase::createPostgres(const QString &sourceDatabase)
{
    m_settings.server = qEnvironmentVariable("TMR_TEST_PG");
    m_settings.user = envOr("TMR_TEST_PG_USER", u"postgres"_s);
    m_settings.applicationName = u"tmr-tests"_s;

    // A copy of the template database is far cheaper than building every
    // table of the catalogue again for each test.
    QSqlDatabase admin = postgresAdminConnection(m_settings);
    if (sourceDatabase.isEmpty()) {
        m_settings.database = PostgresCopies::instance().take(m_settings, postgresTemplate(admin, m_settings));
    } else {
        m_settings.database = newPostgresName(u"tmrt_"_s);
        copyPostgresDatabase(admin, m_settings.database, sourceDatabase);
    }
    // A session of the server only for a test that uses this connection.
    db::prepareConnection(m_connectionName, m_settings);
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
