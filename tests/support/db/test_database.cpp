#include "test_database.h"
#include "schema_database.h"
#include "test_server.h"

#include "scripted_messages.h"
#include "test_main.h"

#include "db/db_error.h"
#include "db/kept_sessions.h"
#include "db/native_statement.h"
#include "db/open_transactions.h"
#include "db/query.h"
#include "db/restricted_reading.h"
#include "db/schema_update.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <optional>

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

// The superuser's maintenance connection of this thread, which drops test
// databases: it ends every session still on one, whoever's (the program's
// login may end only the sessions of its own roles, and a session closed
// a moment ago may not have left yet).
QSqlDatabase postgresSuperuserConnection()
{
    const QString name = u"tmr_test_superuser"_s;
    if (db::isConfigured(name))
        return db::connection(name);
    db::ConnectionSettings settings = postgresServer().superuser;
    settings.database = envOr("TMR_TEST_PG_DB", u"tmr_test"_s);
    settings.applicationName = u"tmr-tests"_s;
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
    const auto exists = [&] {
        return db::selectValue(admin, u"SELECT COUNT(*) FROM pg_database WHERE datname = :NAME"_s, {{u":NAME"_s, name}})
                   .toInt()
            > 0;
    };
    if (!exists()) {
        // One program builds it while the others of the same catalogue wait
        // here; the key is the template's own, so other catalogues go on.
        const qint64 lockKey = name.right(15).toLongLong(nullptr, 16);
        db::selectValue(admin, u"SELECT pg_advisory_lock(:KEY)"_s, {{u":KEY"_s, lockKey}});
        try {
            if (!exists()) {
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
    }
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

// The copies of the templates a test process works on. A database a test
// has finished with is emptied back to its template's rows and kept for the
// next test of the same catalogue, with the sessions to it that the test
// closed (db::setSessionKeeping): the server then neither copies, drops nor
// warms a database, nor starts a session, per test function (together far
// more of its time than the tests' own statements). A database whose
// structure the test changed, or that cannot be emptied, is dropped instead;
// those still kept when the application ends are left on the server, clean,
// for the next test program.
class PostgresDatabases
{
public:
    static PostgresDatabases &instance()
    {
        // Never destroyed: the databases go when the application object does.
        static PostgresDatabases *databases = [] {
            auto *made = new PostgresDatabases;
            qAddPostRoutine([] { PostgresDatabases::instance().stop(); });
            // Sessions to the databases kept here outlive their test too.
            db::setSessionKeeping([made](const db::ConnectionSettings &settings) {
                std::lock_guard lock(made->m_mutex);
                return made->m_copies.contains(settings.database);
            });
            return made;
        }();
        return *databases;
    }

    // A database in the template's state: one kept clean, else a new copy.
    QString take(const db::ConnectionSettings &server, const QString &templateName)
    {
        {
            std::lock_guard lock(m_mutex);
            QStringList &kept = m_kept[templateName];
            if (!kept.isEmpty())
                return kept.takeLast();
        }
        const QString name = newPostgresName(u"tmrt_"_s);
        const QSqlDatabase admin = postgresAdminConnection(server);
        if (!claimSpare(admin, templateName, name))
            copyPostgresDatabase(admin, name, templateName);
        bool known = false;
        {
            std::lock_guard lock(m_mutex);
            m_server = server;
            known = m_states.contains(templateName);
        }
        if (!known) {
            db::ConnectionSettings settings = server;
            settings.database = name;
            TemplateState state = readState(settings);
            std::lock_guard lock(m_mutex);
            m_states.insert(templateName, std::move(state));
        }
        db::ConnectionSettings settings = server;
        settings.database = name;
        const QString structure = structureDigest(resetSession(settings));
        std::lock_guard lock(m_mutex);
        m_copies.insert(name, {templateName, structure});
        return name;
    }

    // Takes back a database this process works on: a copy of a template is
    // emptied to the template's state and kept, or dropped when that fails;
    // any other is dropped. No connection of the calling thread may be open
    // to it.
    void giveBack(const db::ConnectionSettings &settings)
    {
        std::optional<TemplateState> state;
        Copy copy;
        {
            std::lock_guard lock(m_mutex);
            copy = m_copies.value(settings.database);
            if (const auto it = m_states.constFind(copy.templateName); it != m_states.cend())
                state = it.value();
        }
        if (state && restore(settings, *state, copy.structure)) {
            std::lock_guard lock(m_mutex);
            m_kept[copy.templateName].append(settings.database);
            return;
        }
        endSessions(settings.database);
        {
            std::lock_guard lock(m_mutex);
            m_copies.remove(settings.database);
        }
        drop(settings.database);
    }

    // Ends this thread's emptying session on the database, which must have
    // no session to serve as the template of a copy.
    void endSessions(const QString &database)
    {
        db::closeConnection(resetConnection(database));
        db::endKeptSessions(database);
    }

    // A clean copy of the template that an earlier test program left on the
    // server, renamed to `name`; false when there is none to take. Renaming
    // fails while another program takes the same copy or is still leaving it.
    static bool claimSpare(const QSqlDatabase &admin, const QString &templateName, const QString &name)
    {
        db::Query spares(admin, u"SELECT datname FROM pg_database WHERE datname LIKE :PREFIX"_s);
        spares.bind(u":PREFIX"_s, QString(spareName(templateName, QString()).replace(u"_"_s, u"\\_"_s) + u'%')).exec();
        QStringList names;
        while (spares.next())
            names.append(spares.value(0).toString());
        for (const QString &spare : std::as_const(names)) {
            try {
                db::executeDirect(admin, u"ALTER DATABASE "_s + quotedName(spare) + u" RENAME TO "_s + quotedName(name));
                return true;
            } catch (const db::DbError &) {
                // Taken by another program meanwhile: the next one.
            }
        }
        return false;
    }

    // The name of a clean copy of the template left for later programs.
    static QString spareName(const QString &templateName, const QString &suffix)
    {
        return u"tmrs_"_s + templateName.section(u'_', -1) + u'_' + suffix;
    }

    // Leaves the clean database on the server for the next test program
    // (the copy and its first sessions are the server's dearest work),
    // else drops it.
    static void leave(const db::ConnectionSettings &server, const QString &templateName, const QString &name)
    {
        try {
            db::executeDirect(postgresAdminConnection(server), u"ALTER DATABASE "_s + quotedName(name) + u" RENAME TO "_s
                                                                   + quotedName(spareName(templateName, name.mid(5))));
        } catch (const db::DbError &) {
            drop(name);
        }
    }

    // Drops the database, ending any session still on it, with the
    // restricted roles its tests set up.
    static void drop(const QString &name)
    {
        try {
            db::dropDatabaseWithRestrictedRoles(postgresSuperuserConnection(), name);
        } catch (const db::DbError &e) {
            qWarning("Test database %s not dropped: %s", qPrintable(name), e.what());
        }
    }

private:
    // What a database freshly copied from a template holds besides empty
    // tables, read from its first copy (all copies share its catalogue).
    struct TemplateState
    {
        QStringList seedRows; // statements inserting the template's rows again
        QString sequences;    // sets every sequence back
    };

    // A copy this program works on: its template and the digest of its structure.
    struct Copy
    {
        QString templateName;
        QString structure;
    };

    // The session that empties a database, kept open while the database is:
    // its catalogue caches stay warm from one test to the next. It is the
    // superuser's: it ends what the test left working and empties the
    // tables with their triggers and foreign keys off, which the program's
    // login may not.
    static QString resetConnection(const QString &database) { return u"tmr_test_reset_"_s + database; }
    static QSqlDatabase resetSession(const db::ConnectionSettings &settings)
    {
        const QString name = resetConnection(settings.database);
        if (!db::isConfigured(name)) {
            db::ConnectionSettings superuser = postgresServer().superuser;
            superuser.database = settings.database;
            superuser.applicationName = settings.applicationName;
            db::prepareConnection(name, superuser);
        }
        return db::connection(name);
    }

    // The structure a test could change, in a few numbers: how many rows
    // the catalogues of the database's own objects (relations, columns,
    // defaults, constraints, indexes, views, triggers, functions, types,
    // schemas) and of its settings hold, and the newest transaction that
    // wrote one. A table made, altered, granted or dropped changes them; the
    // rows the tests write do not.
    static QString structureDigest(const QSqlDatabase &db)
    {
        static const QString sql = uR"(SELECT concat_ws(',',
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_class WHERE oid >= 16384),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_attribute WHERE attrelid >= 16384),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_attrdef),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_constraint WHERE oid >= 16384),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_index WHERE indexrelid >= 16384),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_rewrite WHERE oid >= 16384),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_trigger),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_proc WHERE oid >= 16384),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_type WHERE oid >= 16384),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_namespace
    WHERE oid >= 16384 AND nspname NOT LIKE 'pg\_%temp\_%'),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_extension),
  (SELECT count(*) || '/' || COALESCE(max(xmin::text::bigint), 0) FROM pg_db_role_setting
    WHERE setdatabase = (SELECT oid FROM pg_database WHERE datname = current_database())),
  (SELECT xmin::text FROM pg_database WHERE datname = current_database())))"_s;
        db::NativeStatement &digest = db::NativeStatement::prepared(db, sql);
        digest.exec();
        const QString value = digest.next() ? digest.value(0).toString() : QString();
        digest.finish();
        return value;
    }

    static TemplateState readState(const db::ConnectionSettings &settings)
    {
        TemplateState state;
        {
            const QSqlDatabase db = resetSession(settings);
            const auto literal = [](const QString &text) -> QString {
                return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
            };
            // The tables holding rows in the template are among those with a page.
            for (const QString &table : writtenTables(db)) {
                db::Query rows(db, u"SELECT format('INSERT INTO %s SELECT * FROM json_populate_record(NULL::%s, %L)', "_s
                                       + literal(table) + u", "_s + literal(table) + u", row_to_json(t)::text) FROM "_s + table
                                       + u" t"_s);
                rows.exec();
                while (rows.next())
                    state.seedRows.append(rows.value(0).toString());
            }
            const QString setters = db::selectValue(db, uR"(SELECT string_agg(format('setval(%L, %s, %L)',
       format('%I.%I', schemaname, sequencename), COALESCE(last_value, start_value), last_value IS NOT NULL), ', ')
  FROM pg_sequences)"_s)
                                        .toString();
            if (!setters.isEmpty())
                state.sequences = u"SELECT "_s + setters;
        }
        return state;
    }

    // The tables that ever held a row: those with a page. Cheaper than
    // asking each table for a row, whose statement the server plans again
    // whenever other tests change the catalogue.
    static QStringList writtenTables(const QSqlDatabase &db)
    {
        db::NativeStatement &written = db::NativeStatement::prepared(db, uR"(SELECT format('%I.%I', n.nspname, c.relname)
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind = 'r' AND c.relpersistence <> 't' AND c.oid >= 16384 AND pg_relation_size(c.oid) > 0)"_s);
        written.exec();
        QStringList tables;
        while (written.next())
            tables.append(written.value(0).toString());
        written.finish();
        return tables;
    }

    // Ends the sessions the test left busy, empties the tables it filled,
    // puts the template's rows back and sets the sequences back; false when
    // the structure differs from the template's or a step fails.
    static bool restore(const db::ConnectionSettings &settings, const TemplateState &state, const QString &structure)
    {
        bool restored = false;
        try {
            const QSqlDatabase db = resetSession(settings);
            // Sessions the test left working or inside a transaction end at
            // once (their going is awaited briefly); idle ones hold nothing
            // and are kept, among them those kept for the next test.
            const QString others = u"FROM pg_stat_activity WHERE datname = current_database() "_s
                                   u"AND pid <> pg_backend_pid() AND state <> 'idle'"_s;
            if (db::selectValue(db, u"SELECT COUNT(pg_terminate_backend(pid)) "_s + others).toInt() > 0) {
                QDeadlineTimer deadline(5000);
                while (db::selectValue(db, u"SELECT COUNT(*) "_s + others).toInt() > 0) {
                    if (deadline.hasExpired())
                        throw Error(u"a session of the test did not end"_s);
                    QThread::msleep(2);
                }
            }
            if (structureDigest(db) == structure) {
                // The template's own rows are in tables with a page too.
                const QStringList tables = writtenTables(db);
                // DELETE, not TRUNCATE: a test leaves a few rows, and making
                // new files for each table costs more than deleting them.
                db::executeDirect(db, u"BEGIN"_s);
                db::executeDirect(db, u"SET LOCAL lock_timeout = '5s'"_s);
                db::executeDirect(db, u"SET LOCAL session_replication_role = replica"_s);
                for (const QString &table : std::as_const(tables))
                    db::executeDirect(db, u"DELETE FROM "_s + table);
                for (const QString &row : state.seedRows)
                    db::executeDirect(db, row);
                if (!state.sequences.isEmpty())
                    db::executeDirect(db, state.sequences);
                db::executeDirect(db, u"COMMIT"_s);
                restored = true;
            }
        } catch (const std::exception &e) {
            qWarning("Test database %s not emptied for reuse: %s", qPrintable(settings.database), e.what());
        }
        return restored;
    }

    void stop()
    {
        QList<std::pair<QString, QString>> kept; // template, database
        db::ConnectionSettings server;
        {
            std::lock_guard lock(m_mutex);
            server = m_server;
            for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it) {
                for (const QString &name : it.value())
                    kept.append({it.key(), name});
            }
            m_kept.clear();
            m_copies.clear();
        }
        for (const auto &[templateName, name] : std::as_const(kept)) {
            endSessions(name);
            leave(server, templateName, name);
        }
    }

    std::mutex m_mutex;
    QHash<QString, QStringList> m_kept;       // clean databases by template
    QHash<QString, TemplateState> m_states;   // by template
    QHash<QString, Copy> m_copies;            // by database
    db::ConnectionSettings m_server;          // the server of the databases
};

void (*programSchemas)() = nullptr;

// The program's own tables: every fresh database holds them.
void registerProgramSchemas()
{
    if (programSchemas)
        programSchemas();
}

// Copies the SQLite database `from` into the new file `to` through SQLite,
// WAL and all: another connection of this process may have the source open,
// and a descriptor of the file opened and closed beside it would end that
// connection's locks.
void copySqliteDatabase(const QString &from, const QString &to)
{
    const auto open = [](const QString &file, int flags) {
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, flags, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3 *)> handle(raw, sqlite3_close_v2);
        if (rc != SQLITE_OK)
            qFatal("Cannot open the database %s: %s", qPrintable(file), sqlite3_errstr(rc));
        return handle;
    };
    const auto source = open(from, SQLITE_OPEN_READONLY);
    const auto target = open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_busy_timeout(source.get(), 10000);
    sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    const int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(target.get());
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        qFatal("Cannot copy the database %s: %s", qPrintable(from), sqlite3_errstr(rc));
}

} // namespace

void setProgramSchemas(void (*registerSchemas)())
{
    programSchemas = registerSchemas;
    registerProgramSchemas();
}

void setUpDbTests()
{
    db::checkTransactionsBeforeWaiting([](const QString &problem) { failRunningTest(problem); });
}

TestDatabase::TestDatabase(const QString &connectionName)
    : m_connectionName(connectionName)
{
    registerProgramSchemas();
    if (testingOnPostgres())
        createPostgres();
    else
        createSqlite();
}

TestDatabase::TestDatabase(const QString &connectionName, TestDatabase &source)
    : m_connectionName(connectionName)
{
    registerProgramSchemas();
    if (source.engine() == db::Engine::Sqlite) {
        db::closeConnection(source.connectionName());
        createSqlite(db::databaseFile(source.settings()));
    } else {
        db::closeConnection(source.connectionName());
        PostgresDatabases::instance().endSessions(source.settings().database);
        createPostgres(source.settings().database);
    }
}

TestDatabase::~TestDatabase()
{
    db::closeConnection(m_connectionName);
    if (m_settings.engine() == db::Engine::Postgres)
        PostgresDatabases::instance().giveBack(m_settings);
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
    if (sourceFile.isEmpty()) {
        // No connection has the template open: a copy of the file will do.
        if (!QFile::copy(templateFile, db::databaseFile(m_settings)))
            qFatal("Cannot copy the template database");
    } else {
        copySqliteDatabase(templateFile, db::databaseFile(m_settings));
    }

    m_hadDataDir = qEnvironmentVariableIsSet("TMR_DATA_DIR");
    m_previousDataDir = qgetenv("TMR_DATA_DIR");
    qputenv("TMR_DATA_DIR", m_folder->path().toUtf8());
    db::openConnection(m_connectionName, m_settings);
}

void TestDatabase::createPostgres(const QString &sourceDatabase)
{
    const db::ConnectionSettings login = postgresServer().login;
    m_settings.server = login.server;
    m_settings.user = login.user;
    m_settings.password = login.password;
    m_settings.applicationName = u"tmr-tests"_s;

    // A copy of the template database is far cheaper than building every
    // table of the catalogue again for each test.
    QSqlDatabase admin = postgresAdminConnection(m_settings);
    if (sourceDatabase.isEmpty()) {
        m_settings.database = PostgresDatabases::instance().take(m_settings, postgresTemplate(admin, m_settings));
    } else {
        m_settings.database = newPostgresName(u"tmrt_"_s);
        copyPostgresDatabase(admin, m_settings.database, sourceDatabase);
    }
    // A session of the server only for a test that uses this connection.
    db::prepareConnection(m_connectionName, m_settings);
}

void createSchemaDatabase(const db::ConnectionSettings &settings)
{
    const QSqlDatabase admin = postgresAdminConnection(settings);
    copyPostgresDatabase(admin, settings.database, postgresTemplate(admin, settings));
}

void dropServerDatabase(const db::ConnectionSettings &settings)
{
    db::endKeptSessions(settings.database);
    PostgresDatabases::drop(settings.database);
}

} // namespace tmr::test
