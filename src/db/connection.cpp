/*
 * Opens, shares and closes database connections by logical name on SQLite or PostgreSQL. The
 * settings of a name are stored once for all threads, while each thread opens its own Qt
 * connection under a name with its thread number. A name has to be registered by openConnection()
 * or prepareConnection() before connection() can serve it; from then on connection() opens or
 * reopens it on demand. Closing may leave a PostgreSQL session open for the next opening with
 * equal settings. Listing and creating databases use short-lived connections outside this scheme.
 */
#include "db/connection.h"

#include "db/db_error.h"
#include "db/kept_sessions.h"
#include "db/pg_statement.h"
#include "db/sqlite_extensions.h"
#include "db/transaction_state.h"
#include "platform/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>

#include <libpq-fe.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

const QString sqliteDriver = u"QSQLITE"_s;
const QString postgresDriver = u"QPSQL"_s;
constexpr int sqliteBusyTimeoutMs = 10000;
constexpr int postgresConnectTimeoutS = 10;

// Settings of every logical connection, shared by all threads.
struct Registry
{
    // Guards the settings map alone. Callers hold it for one lookup, copy or insert and not while
    // a connection is being opened.
    QMutex mutex;
    QHash<QString, ConnectionSettings> settings;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// Qt connection names opened by the calling thread.
QStringList &threadConnections()
{
    // A Qt connection may be used only by the thread that created it, so each thread keeps its own
    // list and closes its own entries.
    thread_local QStringList names;
    return names;
}

QString threadTag()
{
    // Each thread draws its number once, at its first call. Numbers are not reused as the system's
    // thread ids can be, so a new thread cannot meet a connection name left by a finished one.
    static std::atomic<quint64> lastSerial{0};
    thread_local const quint64 serial = ++lastSerial;
    return QString::number(serial);
}

QString uniqueProbeName()
{
    static std::atomic<quint64> lastSerial{0};
    return u"tmr_probe_"_s + QString::number(++lastSerial);
}

// Sessions of this thread's connections that closeConnection() may keep
// (see setSessionKeeping): the settings each connection was opened with, and
// those closed with their session kept.
struct KeptSessions
{
    // Filled only after a complete opening, so a connection that was merely prepared is not kept.
    // The entry stays while the session is kept, which lets a session taken back be kept again.
    QHash<QString, ConnectionSettings> opened;
    // An entry here means closed for callers although the Qt connection is still open.
    // connection() has to check it before trusting isOpen().
    QHash<QString, ConnectionSettings> kept;
};

KeptSessions &keptSessions()
{
    thread_local KeptSessions sessions;
    return sessions;
}

// Empty until setSessionKeeping() is called, and then no session is kept. There is one for the
// whole process and it has no lock; keepSession() reads it on the main thread, so set it there
// too.
SessionKeeping &sessionKeeping()
{
    static SessionKeeping keep;
    return keep;
}

bool sameSettings(const ConnectionSettings &a, const ConnectionSettings &b)
{
    // A session is handed back only when all of these agree. A new setting that affects the
    // session must be added here, or a session opened with another value of it would be reused.
    return a.server == b.server && a.database == b.database && a.osAuthentication == b.osAuthentication
        && a.user == b.user && a.password == b.password && a.applicationName == b.applicationName
        && a.schema == b.schema && a.dataFolder == b.dataFolder && a.readOnly == b.readOnly;
}

bool runOnSession(PGconn *handle, const char *sql)
{
    PGresult *result = PQexec(handle, sql);
    // The status is read before PQclear() frees the result. A null result from PQexec() reads as a
    // fatal error, so it gives false.
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

void removeQtConnection(const QString &qtName)
{
    // Both entries go before the check below, so no bookkeeping outlives a connection that Qt no
    // longer knows.
    keptSessions().opened.remove(qtName);
    keptSessions().kept.remove(qtName);
    if (!QSqlDatabase::contains(qtName))
        return;
    detail::forgetConnection(qtName);
    {
        // The block ends this handle before removeDatabase(), which warns and leaves queries
        // unusable while a handle is in use. The false argument keeps database() from opening a
        // closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(qtName);
    threadConnections().removeAll(qtName);
}

// Keeps the session of the connection instead of closing it, when the
// tests ask so for its settings: left as a new session would be, or not
// kept at all.
bool keepSession(const QString &qtName)
{
    // Only the main thread's: a connection's name on another thread ends
    // with the thread, so its session could never be taken back.
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return false;
    KeptSessions &sessions = keptSessions();
    const SessionKeeping &keep = sessionKeeping();
    const auto opened = sessions.opened.constFind(qtName);
    if (!keep || opened == sessions.opened.cend() || !QSqlDatabase::contains(qtName) || !keep(opened.value()))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(qtName, false);
    PGconn *handle = db.isOpen() ? postgresHandle(db) : nullptr;
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        return false;
    // An open or failed transaction is rolled back first: in a failed one the server refuses the
    // commands that follow.
    if (PQtransactionStatus(handle) != PQTRANS_IDLE && !runOnSession(handle, "ROLLBACK"))
        return false;
    // These end what outlives a transaction: held cursors, notifications listened to, temporary
    // tables and session advisory locks. If one fails the function returns false and
    // closeConnection() really closes the connection.
    for (const char *sql : {"CLOSE ALL", "UNLISTEN *", "DISCARD TEMP", "SELECT pg_advisory_unlock_all()"}) {
        if (!runOnSession(handle, sql))
            return false;
    }
    // The settings the opening made (Qt's driver and openPostgres) are the
    // only ones a kept session may carry, under the role it logged in with.
    const QByteArray check = QByteArrayLiteral(
                                 "SELECT current_user = session_user AND NOT EXISTS (SELECT 1 FROM pg_settings "
                                 "WHERE source = 'session' AND name NOT IN ('client_encoding', 'DateStyle', "
                                 "'bytea_output', 'client_min_messages'")
        + (opened.value().schema.isEmpty() ? QByteArray() : QByteArrayLiteral(", 'search_path'")) + "))";
    PGresult *result = PQexec(handle, check.constData());
    // The server sends a boolean as the text "t" or "f". A failed query or an unexpected row count
    // gives false as well, and the session is then closed.
    const bool clean = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1
        && qstrcmp(PQgetvalue(result, 0, 0), "t") == 0;
    PQclear(result);
    if (!clean)
        return false;
    detail::resetTransactionState(db);
    // The Qt connection stays open under its name; this entry alone marks it as closed. A copy of
    // the settings goes with it for the comparison in takeKeptSession().
    sessions.kept.insert(qtName, opened.value());
    return true;
}

// Takes back the kept session of the connection when it was opened with the
// same settings and the server has not ended it; otherwise closes it.
bool takeKeptSession(const QString &qtName, const ConnectionSettings &settings)
{
    KeptSessions &sessions = keptSessions();
    const auto it = sessions.kept.constFind(qtName);
    if (it == sessions.kept.cend())
        return false;
    // Compared before the removal, because the iterator is invalid once its entry is gone.
    const bool same = sameSettings(it.value(), settings);
    sessions.kept.remove(qtName);
    if (same) {
        const QSqlDatabase db = QSqlDatabase::database(qtName, false);
        PGconn *handle = db.isOpen() ? postgresHandle(db) : nullptr;
        // The query comes before the status on purpose: libpq notices that the server has ended a
        // session only when it next uses the connection.
        if (handle && runOnSession(handle, "SELECT 1") && PQstatus(handle) == CONNECTION_OK)
            return true;
    }
    removeQtConnection(qtName);
    return false;
}

// A database name of the embedded engine becomes a file name: no folders,
// no hidden files, no control characters.
bool isPlainFileName(const QString &name)
{
    // The leading dot rules out "..", and the separators rule out any path, so a name stays inside
    // the data folder: "firma" passes, "../firma" and ".firma" do not.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.startsWith(u'.')
        && std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
}

QString operatingSystemUser()
{
    // The account of the effective user id comes first; the USER variable, which anyone can set,
    // serves only when the account has no entry.
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// A value in a libpq connection string: quoted, with quote and backslash escaped.
// Qt turns ';' into a separator, so it cannot be part of a value.
QString conninfoValue(QString value)
{
    value.remove(u';');
    // Backslashes are doubled before quotes are escaped. In the other order the backslash added
    // before a quote would be doubled too, and the quote would end the value early.
    value.replace(u"\\"_s, u"\\\\"_s);
    value.replace(u"'"_s, u"\\'"_s);
    return u'\'' + value + u'\'';
}

QString quotedName(const QString &name)
{
    // A quote inside the name is doubled, as SQL identifiers require. The copy is needed because
    // replace() changes the string it is called on.
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

void execOrThrow(QSqlDatabase &db, const QString &sql, const QString &operation)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DbError(operation, query.lastError(), sql);
}

void configurePostgres(QSqlDatabase &db, const ConnectionSettings &settings, const QString &database)
{
    // The database comes as its own argument because withMaintenanceConnection() uses the same
    // settings to reach a different database.
    db.setHostName(settings.host());
    // Port 0 means none was given or it was not valid; the port is then left to the driver's
    // default.
    if (settings.port() > 0)
        db.setPort(settings.port());
    db.setDatabaseName(database);
    if (settings.osAuthentication) {
        db.setUserName(operatingSystemUser());
    } else {
        db.setUserName(settings.user);
        db.setPassword(settings.password);
    }
    QString options = u"connect_timeout="_s + QString::number(postgresConnectTimeoutS);
    if (!settings.applicationName.isEmpty())
        options += u";application_name="_s + conninfoValue(settings.applicationName);
    db.setConnectOptions(options);
}

void openSqlite(QSqlDatabase &db, const ConnectionSettings &settings)
{
    const QString file = databaseFile(settings);
    // Opened for writing, SQLite would silently create a missing file as an empty database.
    // Creating one is left to createDatabase().
    if (!QFileInfo::exists(file))
        throw DbError(u"otwarcie bazy danych"_s,
                      u"Baza danych \""_s + settings.database + u"\" nie istnieje ("_s + file + u")."_s);
    // The file holds the users' stored passwords: its owner's only. SQLite
    // gives its -wal and -shm files the database's mode. Changed by path,
    // never opened: other connections of this process may have the files
    // open, and closing a descriptor of one would end their locks.
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
        restrictToOwner(file + suffix);
    db.setDatabaseName(file);
    // A statement that meets another connection's lock waits up to 10 seconds before it fails as
    // busy.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(sqliteBusyTimeoutMs)
                         + (settings.readOnly ? u";QSQLITE_OPEN_READONLY"_s : QString()));
    if (!db.open())
        throw DbError(u"otwarcie bazy danych"_s, db.lastError());

    const QVariant handle = db.driver()->handle();
    sqlite3 *raw = nullptr;
    // The driver hands out its handle in a QVariant, so the type name is checked before the cast.
    // On any other type raw stays null.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        raw = *static_cast<sqlite3 *const *>(handle.constData());
    QString reason;
    if (!registerSqliteExtensions(raw, &reason))
        throw DbError(u"otwarcie bazy danych"_s, reason);

    try {
        // SQLite keeps this setting per connection and not in the file, so every opening has to
        // switch it on again.
        execOrThrow(db, u"PRAGMA foreign_keys = ON"_s, u"otwarcie bazy danych"_s);
        // Switching the journal mode can write to the file, so a read-only connection leaves the
        // mode as it finds it.
        if (!settings.readOnly)
            execOrThrow(db, u"PRAGMA journal_mode = WAL"_s, u"otwarcie bazy danych"_s);
    } catch (const DbError &e) {
        // On a nearly full disk the -shm file cannot grow: SQLite calls it an
        // I/O error, told by its extended code (a full disk, db_error.cpp).
        if (raw && sqlite3_extended_errcode(raw) == SQLITE_IOERR_SHMSIZE)
            throw DbError::fromEngine(e.operation(), e.engineMessage(), e.sql(), QString::number(SQLITE_IOERR_SHMSIZE));
        throw;
    }
}

void openPostgres(QSqlDatabase &db, const ConnectionSettings &settings)
{
    configurePostgres(db, settings, settings.database);
    if (!db.open())
        throw DbError(u"połączenie z serwerem "_s + settings.server, db.lastError());
    // NUMERIC (money) comes back as exact text, not as a rounded double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The server's notices ("... does not exist, skipping") are not for the user.
    execOrThrow(db, u"SET client_min_messages TO warning"_s, u"połączenie z serwerem"_s);
    if (!settings.schema.isEmpty())
        execOrThrow(db, u"SET search_path TO "_s + quotedName(settings.schema),
                    u"wybór schematu"_s);
}

QSqlDatabase openForThisThread(const QString &name, const ConnectionSettings &settings)
{
    const QString qtName = threadConnectionName(name);
    if (takeKeptSession(qtName, settings))
        return QSqlDatabase::database(qtName, false);
    // Whatever this thread still has under the name is closed here. QSqlDatabase copies and
    // queries that callers hold from before cannot be used afterwards.
    removeQtConnection(qtName);
    const bool sqlite = settings.engine() == Engine::Sqlite;
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? sqliteDriver : postgresDriver, qtName);
    threadConnections().append(qtName);
    try {
        if (sqlite)
            openSqlite(db, settings);
        else
            openPostgres(db, settings);
        // Entered last, after the settings statements have succeeded, so a half-opened connection
        // does not count as one whose session may be kept.
        keptSessions().opened.insert(qtName, settings);
        return db;
    } catch (...) {
        db = QSqlDatabase(); // the last handle goes before the connection is removed
        removeQtConnection(qtName);
        throw;
    }
}

// Runs `work` on a short-lived connection to the PostgreSQL server's
// maintenance database ("postgres", else "template1").
template<typename Work>
auto withMaintenanceConnection(const ConnectionSettings &settings, Work work)
{
    const QString probe = uniqueProbeName();
    // Declared before db, so it is destroyed after it. When work() throws, the handle is released
    // first and the connection removed next.
    struct Cleanup {
        QString name;
        ~Cleanup() { QSqlDatabase::removeDatabase(name); }
    } cleanup{probe};

    QSqlDatabase db = QSqlDatabase::addDatabase(postgresDriver, probe);
    configurePostgres(db, settings, u"postgres"_s);
    if (!db.open()) {
        const QSqlError first = db.lastError();
        configurePostgres(db, settings, u"template1"_s);
        // When both databases refuse, the error of the first attempt is the one reported.
        if (!db.open())
            throw DbError(u"połączenie z serwerem "_s + settings.server, first);
    }
    // The result is held while the connection is closed, so work() must return a value that does
    // not need the connection, and it cannot return void.
    auto result = work(db);
    db.close();
    db = QSqlDatabase();
    return result;
}

} // namespace

Engine ConnectionSettings::engine() const
{
    const QString trimmed = server.trimmed();
    // An empty server or one beginning with "(local)" in any letter case means the embedded
    // engine; any other text is taken as a PostgreSQL host.
    if (trimmed.isEmpty() || trimmed.startsWith(u"(local)"_s, Qt::CaseInsensitive))
        return Engine::Sqlite;
    return Engine::Postgres;
}

QString ConnectionSettings::host() const
{
    const QString s = server.trimmed();
    if (s.startsWith(u'[')) { // [IPv6]:port
        const qsizetype end = s.indexOf(u']');
        // "[::1]:5433" gives "::1". Without a closing bracket the text is returned as typed.
        return end > 0 ? s.mid(1, end - 1) : s;
    }
    // Exactly one colon separates host and port, so "db:5433" gives "db". With more colons the
    // text is a bare IPv6 address and is kept whole.
    if (s.count(u':') == 1)
        return s.section(u':', 0, 0);
    return s;
}

int ConnectionSettings::port() const
{
    const QString s = server.trimmed();
    QString portText;
    if (s.startsWith(u'[')) {
        const qsizetype end = s.indexOf(u"]:"_s);
        if (end > 0)
            portText = s.mid(end + 2);
    } else if (s.count(u':') == 1) {
        portText = s.section(u':', 1, 1);
    }
    bool ok = false;
    const int value = portText.toInt(&ok);
    // Returns 0 for a missing, non-numeric or out-of-range port: "db:70000" gives 0, "db:5433"
    // gives 5433.
    return ok && value > 0 && value < 65536 ? value : 0;
}

QString dataFolder(const ConnectionSettings &settings)
{
    QString folder = settings.dataFolder;
    // The first non-empty choice wins: the settings, then the environment variable TMR_DATA_DIR,
    // then the platform's application data folder.
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMR_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    makePrivateFolder(folder);
    return folder;
}

QString databaseFile(const ConnectionSettings &settings)
{
    const QString &name = settings.database;
    if (!isPlainFileName(name))
        throw DbError(u"otwarcie bazy danych"_s,
                      u"Niepoprawna nazwa bazy danych: \""_s + name + u"\"."_s);
    return QDir(dataFolder(settings)).filePath(name + u".db"_s);
}

QString threadConnectionName(const QString &name)
{
    return name + u"@thread"_s + threadTag();
}

QSqlDatabase openConnection(const QString &name, const ConnectionSettings &settings)
{
    // Opened before the settings are stored: when opening throws, the name keeps the settings it
    // had, or stays unknown.
    QSqlDatabase db = openForThisThread(name, settings);
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.settings.insert(name, settings);
    return db;
}

void prepareConnection(const QString &name, const ConnectionSettings &settings)
{
    const QString qtName = threadConnectionName(name);
    // A session taken back is already open, so after this call the connection may be open or
    // merely prepared. connection() handles both.
    if (takeKeptSession(qtName, settings)) {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        r.settings.insert(name, settings);
        return;
    }
    removeQtConnection(qtName);
    const bool sqlite = settings.engine() == Engine::Sqlite;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? sqliteDriver : postgresDriver, qtName);
        threadConnections().append(qtName);
        if (sqlite) {
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            // A bad name is not reported here and leaves the database name unset. The error comes
            // from databaseFile() when connection() first opens it.
            if (isPlainFileName(settings.database))
                db.setDatabaseName(QDir(dataFolder(settings)).filePath(settings.database + u".db"_s));
        } else {
            configurePostgres(db, settings, settings.database);
        }
    }
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.settings.insert(name, settings);
}

QSqlDatabase connection(const QString &name)
{
    const QString qtName = threadConnectionName(name);
    // A kept session is open in Qt but closed for callers, so it skips this shortcut.
    // openForThisThread() then decides whether its settings still fit.
    if (QSqlDatabase::contains(qtName) && !keptSessions().kept.contains(qtName)) {
        QSqlDatabase db = QSqlDatabase::database(qtName, false);
        if (db.isOpen())
            return db;
    }
    ConnectionSettings settings;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        const auto it = r.settings.constFind(name);
        if (it == r.settings.cend())
            throw DbError(u"połączenie "_s + name, u"Brak połączenia z bazą danych."_s);
        // Copied so that the lock is released before opening, which can wait for the server; other
        // threads reach their settings meanwhile.
        settings = it.value();
    }
    return openForThisThread(name, settings);
}

bool isConfigured(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.settings.contains(name);
}

// Affects the calling thread's connection only. The settings stay registered, so isConfigured()
// remains true and the next connection() opens it again.
void closeConnection(const QString &name)
{
    const QString qtName = threadConnectionName(name);
    if (!keepSession(qtName))
        removeQtConnection(qtName);
}

void setSessionKeeping(SessionKeeping keep)
{
    sessionKeeping() = std::move(keep);
}

void endKeptSessions(const QString &database)
{
    // A copy, because removeQtConnection() takes entries out of the original hash during the loop.
    // Only the calling thread's sessions are reached.
    const QHash<QString, ConnectionSettings> kept = keptSessions().kept;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (it.value().database == database)
            removeQtConnection(it.key());
    }
}

void closeThreadConnections()
{
    // Must run on the thread whose connections are to end, since the list belongs to it. Kept
    // sessions are closed too: their names are still listed, and keepSession() is not asked. The
    // copy allows removal during the loop.
    const QStringList names = threadConnections();
    for (const QString &qtName : names)
        removeQtConnection(qtName);
}

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == postgresDriver ? Engine::Postgres : Engine::Sqlite;
}

QStringList listDatabases(const ConnectionSettings &settings)
{
    if (settings.engine() == Engine::Sqlite) {
        QDir folder(dataFolder(settings));
        QStringList names;
        const QFileInfoList files =
            folder.entryInfoList({u"*.db"_s}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo &file : files)
            names.append(file.completeBaseName());
        names.sort(Qt::CaseInsensitive);
        return names;
    }
    return withMaintenanceConnection(settings, [](QSqlDatabase &db) {
        const QString sql = u"SELECT datname FROM pg_database WHERE datallowconn"
                            " AND datname NOT IN ('postgres', 'template0', 'template1')"
                            " AND datname NOT LIKE :RESTORING ORDER BY datname"_s;
        QSqlQuery query(db);
        query.prepare(sql);
        // An underscore matches any character in LIKE, so those of the prefix are escaped with a
        // backslash, PostgreSQL's default escape. Only the percent sign added at the end works as
        // a wildcard.
        query.bindValue(u":RESTORING"_s,
                        QString(QString::fromUtf16(RestoringDatabasePrefix).replace(u"_"_s, u"\\_"_s) + u'%'));
        if (!query.exec())
            throw DbError(u"lista baz danych"_s, query.lastError(), sql);
        QStringList names;
        while (query.next())
            names.append(query.value(0).toString());
        return names;
    });
}

bool databaseExists(const ConnectionSettings &settings)
{
    if (settings.engine() == Engine::Sqlite) {
        // An unusable name answers false here, where databaseFile() would throw.
        if (!isPlainFileName(settings.database))
            return false;
        return QFileInfo(databaseFile(settings)).isFile();
    }
    return withMaintenanceConnection(settings, [&](QSqlDatabase &db) {
        const QString sql = u"SELECT 1 FROM pg_database WHERE datname = :NAME"_s;
        QSqlQuery query(db);
        query.prepare(sql);
        query.bindValue(u":NAME"_s, settings.database);
        if (!query.exec())
            throw DbError(u"sprawdzenie bazy danych"_s, query.lastError(), sql);
        return query.next();
    });
}

void createDatabase(const ConnectionSettings &settings)
{
    if (settings.engine() == Engine::Sqlite) {
        const QString file = databaseFile(settings);
        // An existing file is left untouched and counts as success; its content is not examined.
        if (QFileInfo::exists(file))
            return;
        // Made empty and private first: SQLite keeps the mode of the file it
        // opens and gives it to the -wal and -shm files.
        if (!createPrivateFile(file))
            throw DbError(u"utworzenie bazy danych"_s, u"Nie można utworzyć pliku "_s + file + u'.');
        const QString probe = uniqueProbeName();
        // The error is kept outside the block, so the connection is closed and removed before
        // anything is thrown.
        QSqlError error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(sqliteDriver, probe);
            db.setDatabaseName(file);
            if (db.open()) {
                QSqlQuery query(db);
                // WAL mode is recorded in the file itself, so later connections find it set.
                if (!query.exec(u"PRAGMA journal_mode = WAL"_s))
                    error = query.lastError();
            } else {
                error = db.lastError();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(probe);
        if (error.isValid()) {
            // A leftover file would make the next attempt return early as if the database had been
            // created.
            QFile::remove(file);
            throw DbError(u"utworzenie bazy danych"_s, error);
        }
        return;
    }
    if (settings.database.trimmed().isEmpty())
        throw DbError(u"utworzenie bazy danych"_s, u"Brak nazwy bazy danych."_s);
    if (databaseExists(settings))
        return;
    withMaintenanceConnection(settings, [&](QSqlDatabase &db) {
        // CREATE DATABASE takes no parameters: the name is quoted as an identifier.
        const QString sql = u"CREATE DATABASE "_s + quotedName(settings.database);
        QSqlQuery query(db);
        if (!query.exec(sql))
            throw DbError(u"utworzenie bazy danych"_s, query.lastError(), sql);
        // The value has no meaning of its own; withMaintenanceConnection() needs one to store and
        // return.
        return true;
    });
}

} // namespace tmr::db
