#include "foundation/login/database_restore.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/restricted_reading.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/sql_dialect.h"
#include "db/sqlite_extensions.h"
#include "db/transaction.h"
#include "foundation/text/progress.h"
#include "platform/disk_space.h"
#include "platform/private_files.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <optional>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

const QByteArray sqliteMagic("SQLite format 3", 16); // with its NUL
const QByteArray pgDumpMagic("PGDMP");
// The tables that make a backup one of this program's databases.
const QStringList programTables{u"snick"_s, QString::fromUtf16(db::schemaTableName)};

// One raw SQLite connection, closed when it goes.
class SqliteFile
{
public:
    SqliteFile(const QString &file, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            throw RestoreError(message(rc));
        sqlite3_busy_timeout(m_db, 10000);
    }
    ~SqliteFile() { sqlite3_close_v2(m_db); }
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *handle() const { return m_db; }
    QString message(int rc = SQLITE_OK) const
    {
        if (m_db)
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        return QString::fromUtf8(sqlite3_errstr(rc));
    }
    void exec(const QString &sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw RestoreError(message(), sql);
    }

private:
    sqlite3 *m_db = nullptr;
};

// One prepared statement of a raw SQLite connection.
class SqliteStatement
{
public:
    SqliteStatement(const SqliteFile &file, const QString &sql) : m_file(file), m_sql(sql)
    {
        if (sqlite3_prepare_v2(file.handle(), sql.toUtf8().constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw RestoreError(file.message(), sql);
    }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool next()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw RestoreError(m_file.message(), m_sql);
        return false;
    }
    void bindText(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    QVariant value(int column) const
    {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column)),
                                              sqlite3_column_bytes(m_stmt, column)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
                                       sqlite3_column_bytes(m_stmt, column)));
        default:
            return QVariant();
        }
    }
    QString text(int column) const { return value(column).toString(); }

private:
    const SqliteFile &m_file;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

// A file written under a temporary name beside its target and renamed to
// it when complete. While it is written the program holds a lock on it, so
// RemoveAbandonedTemporaryFiles tells the file of a backup or restore that
// was killed from one at work. Removed with the journal SQLite may leave
// beside it unless it was made the target.
class PartFile
{
public:
    explicit PartFile(const QString &target)
        : m_target(target), m_path(target + QString::fromUtf16(TemporaryFileSuffix))
    {
        removeFiles();
        // The copy holds the users' stored passwords: its owner's only.
        if (!createPrivateFile(m_path))
            throw RestoreError(cannotWriteText(m_path, u"Nie można utworzyć pliku "_s + m_path + u'.'));
        m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ~PartFile()
    {
        if (!m_done)
            removeFiles();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

    const QString &path() const { return m_path; }

    // Makes the complete file the target; `replace`: an earlier target goes.
    void complete(bool replace)
    {
        if (replace)
            QFile::remove(m_target);
        if (!QFile::rename(m_path, m_target))
            throw RestoreError(cannotWriteText(m_target, u"Nie można zapisać pliku "_s + m_target + u'.'));
        m_done = true;
    }

    // Why a file could not be written: a full disk, else `reason`.
    static QString cannotWriteText(const QString &file, const QString &reason)
    {
        return DiskNearlyFull(file) ? DiskFullText(file) : reason;
    }

private:
    void removeFiles()
    {
        QFile::remove(m_path);
        for (const QString &suffix : {u"-journal"_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(m_path + suffix);
    }

    QString m_target;
    QString m_path;
    int m_fd = -1;
    bool m_done = false;
};

// A SQLite failure of a backup or restore file in Polish: a full disk, or
// the reason told by the result code; SQLite's English text goes into the
// detail.
RestoreError sqliteFileError(const QString &file, int rc, const QString &engineMessage, const QString &statement)
{
    const QString reason = PartFile::cannotWriteText(
        file, db::EngineErrorText(engineMessage, QString::number(rc)));
    return RestoreError(reason, statement + u": "_s + engineMessage);
}

QString doubleQuoted(const QString &name)
{
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

// Table names of a SQLite file (lower case) with their columns as stored.
QHash<QString, std::pair<QString, QStringList>> sqliteTables(const SqliteFile &file)
{
    QHash<QString, std::pair<QString, QStringList>> tables;
    SqliteStatement list(file, u"SELECT name FROM sqlite_master WHERE type = 'table'"_s);
    QStringList names;
    while (list.next())
        names.append(list.text(0));
    for (const QString &name : names) {
        SqliteStatement info(file, u"SELECT name FROM pragma_table_info(?1)"_s);
        info.bindText(1, name);
        QStringList columns;
        while (info.next())
            columns.append(info.text(0));
        tables.insert(name.toLower(), {name, columns});
    }
    return tables;
}

// The entries of a backup the program does not restore, named in a list.
QString entryList(const QStringList &refused)
{
    return refused.mid(0, 10).join(u", "_s) + (refused.size() > 10 ? u", ..."_s : QString());
}

// The restore's refusal of a backup holding entries it does not restore.
RestoreError refusedEntriesError(const QStringList &refused)
{
    return RestoreError(u"Archiwum zawiera elementy, których program nie odtwarza (odtwarzane są tylko"
                        " tabele i ich dane): "_s
                        + entryList(refused) + u". Bazy nie odtworzono."_s);
}

// A SQLite backup holds tables and indexes only: a trigger or a view would
// run its own SQL in the restored database.
QStringList refusedSqliteEntries(const SqliteFile &backup)
{
    SqliteStatement list(backup, u"SELECT type, name FROM sqlite_master WHERE type NOT IN ('table', 'index')"
                                   " ORDER BY type, name"_s);
    QStringList refused;
    while (list.next())
        refused.append(list.text(0).toUpper() + u' ' + list.text(1));
    return refused;
}

// The first 16 bytes of the file (fewer when it is shorter), read through
// SQLite: the file may be a database a connection of this process has open,
// and closing a descriptor of our own would end that connection's locks.
// SQLite keeps such a descriptor open until the connection's locks end.
QByteArray fileStart(const QString &file)
{
    const auto unreadable = [&file](const QString &reason) {
        return RestoreError(u"Nie można odczytać pliku "_s + file + u": "_s + reason);
    };
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> reader(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw unreadable(QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_file *handle = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(raw, "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle
        || !handle->pMethods || handle->pMethods->xFileSize(handle, &size) != SQLITE_OK)
        throw unreadable(QString::fromUtf8(sqlite3_errmsg(raw)));
    QByteArray start(int(std::min<sqlite3_int64>(size, 16)), '\0');
    if (!start.isEmpty() && handle->pMethods->xRead(handle, start.data(), int(start.size()), 0) != SQLITE_OK)
        throw unreadable(QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR_READ)));
    return start;
}

QString programPath(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        throw RestoreError(u"Nie znaleziono programu "_s + name + u" (pakiet postgresql-client)."_s);
    return path;
}

QString quotedArgument(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\'')
        && !argument.contains(u'"'))
        return argument;
    return u'"' + QString(argument).replace(u"\""_s, u"\\\""_s) + u'"';
}

// A PostgreSQL tool started by the program ends when the program ends
// (killed too): no pg_dump goes on writing once the program gave up.
void endWithTheProgram(QProcess &process)
{
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) // the program ended before the line above
            ::_exit(1);
    });
}

struct ProcessResult
{
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QString output;
    QString errors;
    QString commandLine;
};

// Runs a PostgreSQL tool without a shell, the password in its environment
// only. A run that outlives `limitMs` (-1: no limit) is killed and fails.
ProcessResult runPostgresTool(const QString &tool, const QStringList &arguments,
                              const db::ConnectionSettings *settings, int limitMs = -1)
{
    ProcessResult result;
    const QString program = programPath(tool);
    QStringList shown{tool};
    for (const QString &a : arguments)
        shown << quotedArgument(a);
    result.commandLine = shown.join(u' ');

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"PGPASSWORD"_s);
    if (settings && !settings->osAuthentication && !settings->password.isEmpty())
        environment.insert(u"PGPASSWORD"_s, settings->password);
    environment.insert(u"PGCONNECT_TIMEOUT"_s, u"10"_s);
    process.setProcessEnvironment(environment);
    endWithTheProgram(process);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        result.errors = process.errorString();
        return result;
    }
    result.started = true;
    process.closeWriteChannel();
    if (!process.waitForFinished(limitMs) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        result.errors = u"Przekroczono czas wykonania programu "_s + tool + u'.';
        result.timedOut = true;
        return result;
    }
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else if (result.errors.isEmpty())
        result.errors = process.errorString();
    return result;
}

// Why a PostgreSQL tool failed, in Polish, from its English messages: a
// full disk, the server unreachable, a refused login, a broken connection,
// a missing database or right, a run that took too long; the tool's own
// text stays in the detail.
QString postgresToolFailureText(const QString &tool, const ProcessResult &run)
{
    const QString &errors = run.errors;
    const auto says = [&](const char16_t *text) {
        return errors.contains(QString::fromUtf16(text), Qt::CaseInsensitive);
    };
    if (run.timedOut)
        return u"Przekroczono czas wykonania programu "_s + tool + u'.';
    if (says(u"No space left on device") || says(u"could not write to output file"))
        return u"Brak miejsca na dysku dla pliku archiwum."_s;
    if (says(u"server closed the connection unexpectedly") || says(u"terminating connection")
        || says(u"could not receive data from server") || says(u"connection to server was lost")
        || says(u"no connection to the server"))
        return QString::fromUtf16(db::ConnectionLostText);
    if (says(u"password authentication failed") || says(u"no password supplied"))
        return u"Niepoprawna nazwa użytkownika lub hasło do bazy danych."_s;
    if (says(u"database") && says(u"does not exist"))
        return u"Baza danych nie istnieje."_s;
    if (says(u"permission denied"))
        return u"Brak uprawnień do tej operacji w bazie danych."_s;
    if (says(u"could not connect") || says(u"connection refused") || says(u"could not translate host name")
        || says(u"timeout expired") || says(u"connection to server"))
        return u"Nie można połączyć się z serwerem bazy danych."_s;
    if (says(u"Permission denied") || says(u"could not open output file"))
        return u"Nie można zapisać pliku archiwum."_s;
    if (run.exitCode == -1 && !run.started)
        return u"Nie można uruchomić programu "_s + tool + u'.';
    return u"Program "_s + tool + u" zakończył się błędem."_s;
}

QString uniqueConnectionName(const QString &purpose)
{
    static std::atomic<int> counter{0};
    return u"tmr-"_s + purpose + u'-' + QString::number(++counter);
}

// Opens a short-lived connection to the server's maintenance database.
class MaintenanceConnection
{
public:
    explicit MaintenanceConnection(const db::ConnectionSettings &server)
        : m_name(uniqueConnectionName(u"maintenance"_s))
    {
        db::ConnectionSettings s = server;
        for (const QString &database : {u"postgres"_s, u"template1"_s}) {
            s.database = database;
            try {
                m_db = db::openConnection(m_name, s);
                return;
            } catch (const db::DbError &e) {
                m_error = e.message();
            }
        }
        throw RestoreError(m_error);
    }
    ~MaintenanceConnection()
    {
        m_db = QSqlDatabase();
        db::closeConnection(m_name);
    }
    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
};

// The text of a database error of the restore: a connection that broke off
// is told as such, anything else by the engine's reason.
QString restoreErrorText(const db::DbError &e)
{
    if (e.message() == QStringView(db::ConnectionLostText))
        return QString::fromUtf16(RestoreConnectionLostText);
    return db::EngineErrorText(e.engineMessage(), e.nativeCode());
}

// The advisory lock a restore holds on its temporary database's name, in
// the maintenance database, for as long as it works: a temporary database
// whose lock nobody holds was left by a restore that was killed or lost its
// connection.
QString restoreLockArguments()
{
    return u"1953329778, hashtext(:NAME)"_s; // "tmrr", the name's hash
}

bool tryLockTemporaryName(const QSqlDatabase &maintenance, const QString &name)
{
    return db::selectValue(maintenance, u"SELECT pg_try_advisory_lock("_s + restoreLockArguments() + u')',
                           {{u":NAME"_s, name}})
        .toBool();
}

void unlockTemporaryName(const QSqlDatabase &maintenance, const QString &name)
{
    db::selectValue(maintenance, u"SELECT pg_advisory_unlock("_s + restoreLockArguments() + u')',
                    {{u":NAME"_s, name}});
}

bool postgresDatabaseExists(const QSqlDatabase &maintenance, const QString &name)
{
    return db::selectValue(maintenance, u"SELECT COUNT(*) FROM pg_database WHERE datname = :NAME"_s,
                           {{u":NAME"_s, name}})
               .toInt()
        > 0;
}

void dropDatabase(const QSqlDatabase &maintenance, const QString &name)
{
    db::dropDatabaseWithRestrictedRoles(maintenance, name);
}

// Drops the temporary databases of restores that were killed or lost their
// connection; those of restores still at work (their lock held) stay.
void dropAbandonedRestores(const QSqlDatabase &maintenance)
{
    QStringList names;
    {
        db::Query list(maintenance, u"SELECT datname FROM pg_database WHERE datname LIKE :PREFIX"
                                    " ORDER BY datname"_s);
        list.bind(u":PREFIX"_s,
                  QString(QString::fromUtf16(db::RestoringDatabasePrefix).replace(u"_"_s, u"\\_"_s) + u'%'));
        list.exec();
        while (list.next())
            names.append(list.value(0).toString());
    }
    for (const QString &name : std::as_const(names)) {
        if (!tryLockTemporaryName(maintenance, name))
            continue;
        try {
            dropDatabase(maintenance, name);
        } catch (const db::DbError &e) {
            qWarning("%s", qPrintable(e.message() + u" | "_s + e.detail()));
        }
        unlockTemporaryName(maintenance, name);
    }
}

// A name for the temporary database no other restore uses.
QString temporaryDatabaseName()
{
    return QString::fromUtf16(db::RestoringDatabasePrefix)
        + QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
}

// SQLite's own consistency check of a backup file. Indexes are checked in
// their collation order, so the program's collation is registered first.
void checkSqliteIntegrity(const QString &file, const QString &damagedText = u"Plik archiwum jest uszkodzony."_s)
{
    const QString statement = u"PRAGMA integrity_check"_s;
    SqliteFile backup(file, SQLITE_OPEN_READONLY);
    QString reason;
    if (!db::registerSqliteExtensions(backup.handle(), &reason))
        throw RestoreError(reason);
    QStringList problems;
    try {
        SqliteStatement check(backup, statement);
        while (check.next())
            problems.append(check.text(0));
    } catch (const RestoreError &e) {
        problems = {e.message()}; // a file too damaged to be checked at all
    }
    if (problems == QStringList{u"ok"_s})
        return;
    throw RestoreError(damagedText + u"\r\n"_s + problems.mid(0, 5).join(u"\r\n"_s), statement);
}

// The tables and columns holding data in a SQLite backup that the schema
// catalogue does not know: a copy through the catalogue would lose them.
QStringList unknownSourceData(const SqliteFile &source)
{
    const QString schemaTable = QString::fromUtf16(db::schemaTableName);
    QStringList unknown;
    const auto tables = sqliteTables(source);
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const auto &[name, columns] = it.value();
        if (it.key().startsWith(u"sqlite_"_s) || it.key().compare(schemaTable, Qt::CaseInsensitive) == 0)
            continue;
        const std::optional<db::TableDef> table = db::catalogue().table(name);
        if (!table) {
            SqliteStatement rows(source, u"SELECT 1 FROM "_s + doubleQuoted(name) + u" LIMIT 1"_s);
            if (rows.next())
                unknown.append(u"tabela "_s + name);
            continue;
        }
        for (const QString &column : columns) {
            if (table->findColumn(column))
                continue;
            SqliteStatement values(source, u"SELECT 1 FROM "_s + doubleQuoted(name) + u" WHERE "_s
                                               + doubleQuoted(column) + u" IS NOT NULL LIMIT 1"_s);
            if (values.next())
                unknown.append(u"kolumna "_s + name + u'.' + column);
        }
    }
    unknown.sort(Qt::CaseInsensitive);
    return unknown;
}

// A SQLite backup to be copied through the catalogue must be sound and hold
// nothing the catalogue would leave out.
void checkCopySource(const QString &file)
{
    checkSqliteIntegrity(file);
    SqliteFile source(file, SQLITE_OPEN_READONLY);
    const QStringList unknown = unknownSourceData(source);
    if (!unknown.isEmpty())
        throw RestoreError(u"Archiwum zawiera dane nieznane tej wersji programu (pochodzi z nowszej wersji?): "_s
                           + unknown.join(u", "_s)
                           + u". Na serwerze PostgreSQL zostałyby pominięte, więc bazy nie odtworzono."_s);
}

// One catalogued value from a SQLite backup, in the form PostgreSQL takes it.
QVariant targetValue(const db::Column &column, const QVariant &value)
{
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    switch (column.type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Identity:
    case db::ColumnType::Flag:
        return value.toLongLong();
    case db::ColumnType::Double:
        return value.toDouble();
    case db::ColumnType::Money:
        return db::decimalText(value, 4);
    case db::ColumnType::Blob:
        return value.toByteArray();
    default:
        return value.toString();
    }
}

// New rows of a copied table continue after the highest identity copied.
void continueIdentity(const QSqlDatabase &target, const db::TableDef &table)
{
    const QString identity = table.identityColumn();
    if (identity.isEmpty())
        return;
    const db::SqlDialect &d = db::dialectOf(target);
    db::Query next(target, u"SELECT setval(pg_get_serial_sequence(:TABLE, :COLUMN), MAX("_s
                               + d.quoteIdentifier(identity) + u")) FROM "_s
                               + d.quoteIdentifier(table.name()) + u" HAVING MAX("_s
                               + d.quoteIdentifier(identity) + u") IS NOT NULL"_s);
    next.bind(u":TABLE"_s, d.quoteIdentifier(table.name()))
        .bind(u":COLUMN"_s, identity.toLower())
        .exec();
}

// Copies every catalogued table of a SQLite backup into the open PostgreSQL
// database, in one transaction; identities continue after the copied rows.
void copyThroughCatalogue(const QString &file, const QSqlDatabase &target)
{
    SqliteFile source(file, SQLITE_OPEN_READONLY);
    const auto sourceTables = sqliteTables(source);
    const db::SqlDialect &d = db::dialectOf(target);
    const QString schemaTable = QString::fromUtf16(db::schemaTableName);

    db::Transaction transaction(target);
    for (const db::TableDef &table : db::catalogue().tables()) {
        if (table.name() == schemaTable)
            continue;
        const auto it = sourceTables.constFind(table.name().toLower());
        if (it == sourceTables.cend())
            continue;
        const auto &[sourceName, sourceColumns] = it.value();
        progress().Postep();

        QList<db::Column> columns;
        QStringList sourceNames;
        for (const QString &name : sourceColumns) {
            if (const db::Column *column = table.findColumn(name)) {
                columns.append(*column);
                sourceNames.append(doubleQuoted(name));
            }
        }
        if (columns.isEmpty())
            continue;

        QStringList targetNames;
        QStringList parameters;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            targetNames.append(d.quoteIdentifier(columns[i].name));
            parameters.append(u":P"_s + QString::number(i));
        }
        const QString insertSql = u"INSERT INTO "_s + d.quoteIdentifier(table.name()) + u" ("_s
            + targetNames.join(u", "_s) + u") VALUES ("_s + parameters.join(u", "_s) + u')';
        db::Query insert(target, insertSql);
        SqliteStatement rows(source, u"SELECT "_s + sourceNames.join(u", "_s) + u" FROM "_s
                                         + doubleQuoted(sourceName));
        while (rows.next()) {
            for (qsizetype i = 0; i < columns.size(); ++i)
                insert.bind(parameters[i], targetValue(columns[i], rows.value(int(i))));
            insert.exec();
        }

        continueIdentity(target, table);
    }
    transaction.commit();
}

// The entry kinds of pg_restore's contents list that the program's own
// backups hold: tables, their data, sequences and their values, indexes,
// constraints and comments on those. Longer kinds that begin like an allowed
// one come first, so they are not taken for it.
const QStringList refusedDumpKinds{u"TABLE ATTACH"_s, u"INDEX ATTACH"_s, u"DEFAULT ACL"_s};
const QStringList allowedDumpKinds{u"SEQUENCE OWNED BY"_s, u"TABLE DATA"_s, u"SEQUENCE SET"_s,
                                   u"FK CONSTRAINT"_s, u"CHECK CONSTRAINT"_s, u"TABLE"_s,
                                   u"SEQUENCE"_s, u"DEFAULT"_s, u"INDEX"_s, u"CONSTRAINT"_s,
                                   u"COMMENT"_s, u"SCHEMA"_s};
const QStringList commentedKinds{u"TABLE"_s, u"COLUMN"_s, u"INDEX"_s, u"SEQUENCE"_s,
                                 u"CONSTRAINT"_s, u"SCHEMA"_s};

// Whether one entry of the contents list is the row security the restricted
// role's set-up turns on for a table of the program, or one of its
// policies: the restore makes the program's tables without them, and the
// next set-up makes them again.
bool restrictedReadingEntry(const QString &entry)
{
    const QStringList words = entry.split(u' ', Qt::SkipEmptyParts);
    if (entry.startsWith(u"ROW SECURITY "_s))
        return words.size() == 5 && db::catalogue().hasTable(words[3]);
    if (entry.startsWith(u"POLICY "_s))
        return words.size() == 5 && db::catalogue().hasTable(words[2]) && db::isRestrictedReadingPolicy(words[3]);
    return false;
}

// Whether one entry of the contents list ("DESC schema name owner") is of an
// allowed kind.
bool allowedDumpEntry(const QString &entry)
{
    if (restrictedReadingEntry(entry))
        return true;
    for (const QString &kind : refusedDumpKinds) {
        if (entry.startsWith(kind + u' '))
            return false;
    }
    for (const QString &kind : allowedDumpKinds) {
        if (entry != kind && !entry.startsWith(kind + u' '))
            continue;
        if (kind != u"COMMENT"_s)
            return true;
        // "COMMENT schema KIND name owner": a comment of an allowed object only.
        const QStringList words = entry.split(u' ', Qt::SkipEmptyParts);
        return words.size() > 2 && commentedKinds.contains(words[2]);
    }
    return false;
}

// The entries of a dump's contents list that are not of the kinds of the
// program's own backups (functions, triggers, views, extensions,
// privileges, large objects ...): such entries run code on the server.
QStringList refusedDumpEntries(const QString &list)
{
    static const QRegularExpression entryLine(u"^\\d+; \\d+ \\d+ (.*)$"_s);
    QStringList refused;
    for (const QString &line : list.split(u'\n')) {
        const QRegularExpressionMatch match = entryLine.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        const QString entry = match.captured(1).trimmed();
        if (!allowedDumpEntry(entry))
            refused.append(entry);
    }
    return refused;
}

// One field of pg_dump's COPY text format: "\\N" is NULL, backslash escapes
// are undone; the bytes are UTF-8.
QVariant copyField(const QByteArray &field)
{
    if (field == "\\N")
        return QVariant();
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 >= field.size()) {
            bytes.append(c);
            continue;
        }
        const char e = field[++i];
        switch (e) {
        case 'b': bytes.append('\b'); break;
        case 'f': bytes.append('\f'); break;
        case 'n': bytes.append('\n'); break;
        case 'r': bytes.append('\r'); break;
        case 't': bytes.append('\t'); break;
        case 'v': bytes.append('\v'); break;
        case 'x': {
            int value = 0;
            int digits = 0;
            while (digits < 2 && i + 1 < field.size() && std::isxdigit(uchar(field[i + 1]))) {
                value = value * 16 + QByteArray(1, field[++i]).toInt(nullptr, 16);
                ++digits;
            }
            bytes.append(digits ? char(value) : 'x');
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                for (int digits = 1; digits < 3 && i + 1 < field.size() && field[i + 1] >= '0'
                                     && field[i + 1] <= '7'; ++digits)
                    value = value * 8 + (field[++i] - '0');
                bytes.append(char(value));
            } else {
                bytes.append(e);
            }
        }
    }
    return QString::fromUtf8(bytes);
}

// A COPY column list "(a, \"B\")" as plain names.
QStringList copyColumns(const QString &list)
{
    QStringList names;
    for (QString name : list.split(u", "_s)) {
        name = name.trimmed();
        if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
            name = name.mid(1, name.size() - 2).replace(u"\"\""_s, u"\""_s);
        names.append(name);
    }
    return names;
}

// Loads the table data of a dump into the open database, whose tables the
// schema catalogue made: pg_restore only writes the data out as text
// (nothing of the dump runs on the server) and every row is inserted with
// bound values, in one transaction. Tables and columns the catalogue does
// not know are refused when they hold data; anything in the data but table
// contents and sequence values refuses the dump. Without a target the dump
// is only read as a restore reads it: the tables and columns holding data
// that a restore would refuse are returned.
QStringList loadDumpData(const QString &file, const QSqlDatabase *target)
{
    static const QRegularExpression copyLine(
        u"^COPY (?:(?:\"(?:[^\"]|\"\")+\"|[^ .\"]+)\\.)?(\"(?:[^\"]|\"\")+\"|[^ .\"]+) \\((.*)\\) FROM stdin;$"_s);
    static const QStringList ignoredStarts{u"--"_s, u"SET "_s, u"SELECT pg_catalog.set_config("_s,
                                           u"SELECT pg_catalog.setval("_s, u"\\restrict "_s,
                                           u"\\unrestrict "_s};
    const QString schemaTable = QString::fromUtf16(db::schemaTableName);
    const QString passwordTable = QString::fromUtf16(db::RestrictedPasswordTable);

    const QString program = programPath(u"pg_restore"_s);
    const QStringList arguments{u"--data-only"_s, u"--file=-"_s, file};
    const QString commandLine = u"pg_restore --data-only --file=- "_s + quotedArgument(file);
    QProcess process;
    endWithTheProgram(process);
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw RestoreError(process.errorString(), commandLine);

    std::optional<db::Transaction> transaction;
    if (target)
        transaction.emplace(*target);
    QSet<QString> unknown;
    QList<db::TableDef> loaded;
    // The COPY block being read: its table (none when skipped), columns and insert.
    std::optional<db::TableDef> table;
    bool inCopy = false;
    bool skipRows = false;
    QString tableName;
    QStringList columns;
    QList<const db::Column *> targetColumns;
    std::unique_ptr<db::Query> insert;

    const auto handleLine = [&](const QByteArray &raw) {
        QByteArray line = raw;
        if (line.endsWith('\r'))
            line.chop(1);
        if (inCopy) {
            if (line == "\\.") {
                inCopy = false;
                insert.reset();
                return;
            }
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() != columns.size())
                throw RestoreError(u"Plik archiwum jest uszkodzony (tabela "_s + tableName + u")."_s, commandLine);
            // The schema-version row is written by the schema update; the
            // restricted role's password (in backups of earlier versions)
            // is no key to the new database: its next set-up renews it.
            if (skipRows)
                return;
            if (!table) {
                unknown.insert(u"tabela "_s + tableName);
                return;
            }
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const db::Column *column = targetColumns[i];
                if (!column) {
                    if (fields[i] != "\\N")
                        unknown.insert(u"kolumna "_s + tableName + u'.' + columns[i]);
                    continue;
                }
                if (!insert)
                    continue;
                const QVariant value = copyField(fields[i]);
                QVariant bound = value;
                if (column->type == db::ColumnType::Blob && !value.isNull())
                    bound = QByteArray::fromHex(value.toString().mid(2).toLatin1());
                else
                    bound = targetValue(*column, value);
                insert->bind(u":P"_s + QString::number(i), bound);
            }
            if (insert)
                insert->exec();
            return;
        }
        const QString text = QString::fromUtf8(line);
        if (text.trimmed().isEmpty()
            || std::any_of(ignoredStarts.begin(), ignoredStarts.end(),
                           [&](const QString &start) { return text.startsWith(start); }))
            return;
        const QRegularExpressionMatch match = copyLine.match(text);
        if (!match.hasMatch())
            throw RestoreError(u"Archiwum zawiera polecenie, którego program nie odtwarza: "_s + text.left(200)
                                   + u". Bazy nie odtworzono."_s,
                               commandLine);
        tableName = copyColumns(match.captured(1)).constFirst();
        columns = copyColumns(match.captured(2));
        inCopy = true;
        if (target) // a backup's check runs no progress
            progress().Postep();
        skipRows = tableName.compare(schemaTable, Qt::CaseInsensitive) == 0
            || tableName.compare(passwordTable, Qt::CaseInsensitive) == 0;
        table = skipRows ? std::nullopt : db::catalogue().table(tableName);
        targetColumns.clear();
        insert.reset();
        if (!table)
            return;
        QStringList names;
        QStringList parameters;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const db::Column *column = table->findColumn(columns[i]);
            targetColumns.append(column);
            if (!column)
                continue;
            names.append(column->name);
            parameters.append(u":P"_s + QString::number(i));
        }
        if (names.isEmpty() || !target)
            return;
        const db::SqlDialect &d = db::dialectOf(*target);
        for (QString &name : names)
            name = d.quoteIdentifier(name);
        insert = std::make_unique<db::Query>(*target, u"INSERT INTO "_s + d.quoteIdentifier(table->name())
                                                         + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                                                         + parameters.join(u", "_s) + u')');
        loaded.append(*table);
    };

    QByteArray pending;
    const auto takeLines = [&] {
        pending += process.readAllStandardOutput();
        qsizetype start = 0;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n', start)) {
            handleLine(pending.mid(start, end - start));
            start = end + 1;
        }
        pending.remove(0, start);
    };
    try {
        while (process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(-1);
            takeLines();
        }
        takeLines();
        if (!pending.isEmpty())
            handleLine(pending);
    } catch (...) {
        process.kill();
        process.waitForFinished();
        throw;
    }
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw RestoreError(errors.isEmpty() ? process.errorString() : errors, commandLine);
    if (inCopy)
        throw RestoreError(u"Plik archiwum jest uszkodzony (tabela "_s + tableName + u")."_s, commandLine);
    QStringList names = unknown.values();
    names.sort(Qt::CaseInsensitive);
    if (!target)
        return names;
    if (!names.isEmpty())
        throw RestoreError(u"Archiwum zawiera dane nieznane tej wersji programu (pochodzi z nowszej wersji?): "_s
                           + names.join(u", "_s)
                           + u". Na serwerze PostgreSQL zostałyby pominięte, więc bazy nie odtworzono."_s);
    for (const db::TableDef &t : std::as_const(loaded))
        continueIdentity(*target, t);
    transaction->commit();
    return {};
}

// Copies the database `from` into the new file `to` (made private by the
// caller). The copy keeps its rollback journal in memory, so a copy that
// fails (a full disk) leaves no journal file beside it.
void sqliteBackup(const QString &from, const QString &to)
{
    const QString statement = u"sqlite3_backup "_s + from + u" -> "_s + to;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3 *raw = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> source(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw RestoreError(db::EngineErrorText(QString::fromUtf8(sqlite3_errstr(rc)), QString::number(rc)),
                           statement + u": "_s + QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_busy_timeout(source.get(), 10000);
    raw = nullptr;
    rc = sqlite3_open_v2(QFile::encodeName(to).constData(), &raw, flags, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> target(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK)
        throw sqliteFileError(to, rc, QString::fromUtf8(sqlite3_errstr(rc)), statement);
    const auto run = [&](const char *sql) {
        const int result = sqlite3_exec(target.get(), sql, nullptr, nullptr, nullptr);
        if (result != SQLITE_OK)
            throw sqliteFileError(to, sqlite3_extended_errcode(target.get()),
                                  QString::fromUtf8(sqlite3_errmsg(target.get())), QString::fromUtf8(sql));
    };
    run("PRAGMA journal_mode = MEMORY");
    sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup)
        throw sqliteFileError(to, sqlite3_extended_errcode(target.get()),
                              QString::fromUtf8(sqlite3_errmsg(target.get())), statement);
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw sqliteFileError(to, rc, QString::fromUtf8(sqlite3_errstr(rc)), statement);
    run("PRAGMA journal_mode = DELETE");
}

void restoreSqlite(const db::ConnectionSettings &settings, const QString &file)
{
    QString target;
    try {
        target = db::databaseFile(settings);
    } catch (const db::DbError &e) {
        throw RestoreError(e.engineMessage());
    }
    if (QFileInfo::exists(target))
        throw RestoreError(u"Baza danych \""_s + settings.database + u"\" już istnieje."_s);
    PartFile part(target);
    sqliteBackup(file, part.path());
    checkSqliteIntegrity(part.path());
    // Files left by a database deleted by hand: SQLite would replay an old
    // write-ahead log or journal into the restored database.
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
        const QString stale = target + suffix;
        if (QFileInfo::exists(stale) && !QFile::remove(stale))
            throw RestoreError(u"Nie można usunąć pliku "_s + stale + u'.');
    }
    // A database of that name made meanwhile is never replaced.
    if (QFileInfo::exists(target))
        throw RestoreError(u"Baza danych \""_s + settings.database + u"\" już istnieje."_s);
    part.complete(false);
}

void restorePostgres(const db::ConnectionSettings &settings, const QString &file, BackupFormat format)
{
    if (format == BackupFormat::SqliteDatabase)
        checkCopySource(file);
    if (settings.database.trimmed().isEmpty())
        throw RestoreError(u"Brak nazwy bazy danych."_s);

    // The database is made and filled under a temporary name and gets its
    // own name only when complete, so a restore that is killed or loses its
    // connection leaves no database under that name: what it leaves is
    // dropped by the next restore.
    MaintenanceConnection maintenance(settings);
    const QSqlDatabase &server = maintenance.db();
    const QString temporary = temporaryDatabaseName();
    try {
        dropAbandonedRestores(server);
        if (postgresDatabaseExists(server, settings.database))
            throw RestoreError(u"Baza danych \""_s + settings.database + u"\" już istnieje."_s);
        tryLockTemporaryName(server, temporary);
        db::executeDirect(server, u"CREATE DATABASE "_s + doubleQuoted(temporary));
    } catch (const db::DbError &e) {
        throw RestoreError(restoreErrorText(e), e.sql());
    }

    const auto abandon = [&](const QString &message, const QString &statement) {
        try {
            dropDatabase(server, temporary);
            unlockTemporaryName(server, temporary);
        } catch (const db::DbError &) {
            // The server is gone as well: the next restore drops what is left.
        }
        throw RestoreError(message, statement);
    };

    // The tables come from the schema catalogue, never from the backup; the
    // backup gives only their rows.
    db::ConnectionSettings filling = settings;
    filling.database = temporary;
    const QString name = uniqueConnectionName(u"restore"_s);
    try {
        ProgressRun run(u"Odtwarzanie bazy danych"_s, int(db::catalogue().tables().size()));
        {
            const QSqlDatabase target = db::openConnection(name, filling);
            db::ensureSchema(target);
            if (format == BackupFormat::PostgresDump)
                loadDumpData(file, &target);
            else
                copyThroughCatalogue(file, target);
        }
        db::closeConnection(name);
    } catch (const db::DbError &e) {
        db::closeConnection(name);
        abandon(restoreErrorText(e), e.sql());
    } catch (const RestoreError &e) {
        db::closeConnection(name);
        abandon(e.message(), e.statement());
    } catch (const Error &e) {
        db::closeConnection(name);
        abandon(e.message(), e.detail());
    }

    const QString rename = u"ALTER DATABASE "_s + doubleQuoted(temporary) + u" RENAME TO "_s
        + doubleQuoted(settings.database);
    try {
        db::executeDirect(server, rename);
    } catch (const db::DbError &e) {
        // Another workstation may have made a database of that name meanwhile:
        // it is not this restore's to replace.
        if (e.nativeCode() == u"42P04"_s) // duplicate_database
            abandon(u"Baza danych \""_s + settings.database + u"\" już istnieje."_s, {});
        abandon(restoreErrorText(e), e.sql());
    }
    try {
        unlockTemporaryName(server, temporary);
    } catch (const db::DbError &) {
        // The lock ends with the maintenance session.
    }
}

// What a SQLite backup file holds; `refused` gets the entries a restore
// refuses.
BackupContents sqliteContents(const QString &file, QStringList *refused)
{
    BackupContents contents;
    contents.format = BackupFormat::SqliteDatabase;
    SqliteFile backup(file, SQLITE_OPEN_READONLY);
    *refused = refusedSqliteEntries(backup);
    const auto tables = sqliteTables(backup);
    contents.complete = std::all_of(programTables.begin(), programTables.end(),
                                    [&](const QString &t) { return tables.contains(t); });
    return contents;
}

// What a dump holds, read from its contents list; `refused` gets the
// entries a restore refuses.
BackupContents dumpContents(const QString &file, QStringList *refused)
{
    BackupContents contents;
    contents.format = BackupFormat::PostgresDump;
    const ProcessResult list = runPostgresTool(u"pg_restore"_s, {u"--list"_s, file}, nullptr);
    if (list.exitCode != 0)
        throw RestoreError(list.errors, list.commandLine);
    *refused = refusedDumpEntries(list.output);
    contents.complete = std::all_of(programTables.begin(), programTables.end(), [&](const QString &t) {
        const QRegularExpression entry(u"^\\d+; \\d+ \\d+ TABLE \\S+ "_s + QRegularExpression::escape(t)
                                           + u" "_s,
                                       QRegularExpression::MultilineOption);
        return entry.match(list.output).hasMatch();
    });
    return contents;
}

// A backup just written to `file` is checked as a restore checks it: one the
// program would not restore is no backup, and the caller leaves no file.
void checkBackupRestores(const QString &file, BackupFormat format)
{
    QStringList refused;
    const BackupContents contents
        = format == BackupFormat::SqliteDatabase ? sqliteContents(file, &refused) : dumpContents(file, &refused);
    const QString notWritten = u"Archiwum nie zostałoby odtworzone, więc go nie zapisano."_s;
    if (!refused.isEmpty())
        throw RestoreError(u"Baza danych zawiera elementy, których program nie odtwarza z archiwum (odtwarzane są"
                           " tylko tabele i ich dane): "_s
                           + entryList(refused) + u". "_s + notWritten);
    if (!contents.complete)
        throw RestoreError(u"W bazie danych brak tabel programu. "_s + notWritten);
    if (format == BackupFormat::SqliteDatabase) {
        checkSqliteIntegrity(file, u"Kopia bazy danych jest uszkodzona. "_s + notWritten);
        return;
    }
    // The dump's data read as a restore reads it: a table or column made
    // beside the program's, holding data, would refuse the restore.
    const QStringList unknown = loadDumpData(file, nullptr);
    if (!unknown.isEmpty())
        throw RestoreError(u"Baza danych zawiera dane spoza tabel programu, których program nie odtwarza z archiwum: "_s
                           + entryList(unknown) + u". "_s + notWritten);
}

} // namespace

BackupContents ReadBackupContents(const QString &file, db::Engine target)
{
    const QByteArray start = fileStart(file);
    BackupContents contents;
    QStringList refused;
    if (start.startsWith(sqliteMagic)) {
        contents = sqliteContents(file, &refused);
    } else {
        if (!start.startsWith(pgDumpMagic))
            throw RestoreError(u"Plik nie jest archiwum bazy danych."_s);
        // Engine branch: a server's dump restores only on a server.
        if (target != db::Engine::Postgres)
            throw RestoreError(u"Archiwum serwera PostgreSQL można odtworzyć tylko na serwerze PostgreSQL."_s);
        contents = dumpContents(file, &refused);
    }
    if (!refused.isEmpty())
        throw refusedEntriesError(refused);
    return contents;
}

void RestoreDatabase(const db::ConnectionSettings &settings, const QString &file)
{
    const BackupContents contents = ReadBackupContents(file, settings.engine());
    if (!contents.complete)
        throw RestoreError(u"Błędny plik archiwum"_s);
    // Engine branch: a file is put in place, a server's database restored from its dump.
    if (settings.engine() == db::Engine::Sqlite)
        restoreSqlite(settings, file);
    else
        restorePostgres(settings, file, contents.format);
}

void WriteSqliteBackup(const QString &databaseFile, const QString &backupFile)
{
    PartFile part(backupFile);
    sqliteBackup(databaseFile, part.path());
    checkBackupRestores(part.path(), BackupFormat::SqliteDatabase);
    part.complete(true);
}

void WritePostgresBackup(const db::ConnectionSettings &settings, const QString &backupFile, int limitSeconds)
{
    // Written beside the target under another name, so a failed or killed
    // dump leaves no partial backup and an earlier backup stays until the
    // new one is complete.
    PartFile part(backupFile);
    // The restricted role's password is no part of the company's data: a
    // restored database's role gets a new one.
    QStringList arguments{u"--format=custom"_s, u"--no-owner"_s, u"--no-privileges"_s,
                          u"--exclude-table=*."_s + QString::fromUtf16(db::RestrictedPasswordTable)};
    if (!settings.host().isEmpty())
        arguments << u"--host"_s << settings.host();
    if (settings.port() > 0)
        arguments << u"--port"_s << QString::number(settings.port());
    if (!settings.osAuthentication && !settings.user.isEmpty())
        arguments << u"--username"_s << settings.user;
    if (!settings.schema.isEmpty())
        arguments << u"--schema"_s << settings.schema;
    arguments << u"--no-password"_s << u"--file"_s << part.path() << u"--dbname"_s << settings.database;
    const ProcessResult run =
        runPostgresTool(u"pg_dump"_s, arguments, &settings, limitSeconds < 0 ? -1 : limitSeconds * 1000);
    if (run.exitCode != 0)
        throw RestoreError(PartFile::cannotWriteText(part.path(), postgresToolFailureText(u"pg_dump"_s, run)),
                           run.commandLine + u"\n"_s + run.errors);
    checkBackupRestores(part.path(), BackupFormat::PostgresDump);
    part.complete(true);
}

void RemoveAbandonedTemporaryFiles(const QString &folder)
{
    const QString suffix = QString::fromUtf16(TemporaryFileSuffix);
    const QDir dir(folder);
    const QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    // A file nobody writes (its writer holds a lock while it works) goes.
    for (const QString &name : dir.entryList({u"*"_s + suffix}, filters)) {
        const QString path = dir.filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            QFile::remove(path);
        ::close(fd);
    }
    // Then the journals SQLite kept beside the files that are gone.
    for (const QString &name : dir.entryList({u"*"_s + suffix + u"-*"_s}, filters)) {
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path.left(path.lastIndexOf(u'-'))))
            QFile::remove(path);
    }
}

} // namespace tmr
