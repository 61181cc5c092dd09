#include "foundation/login/database_restore.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/schema_update.h"
#include "db/sql_dialect.h"
#include "db/sqlite_extensions.h"
#include "db/transaction.h"
#include "platform/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <atomic>

#include <sqlite3.h>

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

QByteArray fileStart(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw RestoreError(u"Nie można odczytać pliku "_s + file + u": "_s + f.errorString());
    return f.read(16);
}

QString programPath(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        throw RestoreError(u"Nie znaleziono programu "_s + name + u" (pakiet postgresql-client)."_s);
    return path;
}

// A value of a libpq connection string, quoted.
QString conninfoValue(const QString &value)
{
    QString v = value;
    v.replace(u"\\"_s, u"\\\\"_s).replace(u"'"_s, u"\\'"_s);
    return u'\'' + v + u'\'';
}

// The libpq connection string of a PostgreSQL database: given as one value
// so no database name is ever read as an option or a connection string.
QString conninfo(const db::ConnectionSettings &settings)
{
    QStringList items;
    items << u"host="_s + conninfoValue(settings.host());
    if (settings.port() > 0)
        items << u"port="_s + QString::number(settings.port());
    if (!settings.osAuthentication && !settings.user.isEmpty())
        items << u"user="_s + conninfoValue(settings.user);
    items << u"dbname="_s + conninfoValue(settings.database);
    if (!settings.applicationName.isEmpty())
        items << u"application_name="_s + conninfoValue(settings.applicationName);
    return items.join(u' ');
}

QString quotedArgument(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\'')
        && !argument.contains(u'"'))
        return argument;
    return u'"' + QString(argument).replace(u"\""_s, u"\\\""_s) + u'"';
}

struct ProcessResult
{
    int exitCode = -1;
    QString output;
    QString errors;
    QString commandLine;
};

ProcessResult runPostgresTool(const QString &tool, const QStringList &arguments,
                              const db::ConnectionSettings *settings)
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
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        result.errors = process.errorString();
        return result;
    }
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    else if (result.errors.isEmpty())
        result.errors = process.errorString();
    return result;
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

// Creates the new PostgreSQL database. One that exists already (another
// workstation may have made it since the name was chosen) is an error: it is
// not this restore's to fill, nor to drop.
void createPostgresDatabase(const db::ConnectionSettings &settings)
{
    if (settings.database.trimmed().isEmpty())
        throw RestoreError(u"Brak nazwy bazy danych."_s);
    MaintenanceConnection maintenance(settings);
    try {
        // CREATE DATABASE takes no parameters: the name is quoted as an identifier, case kept.
        db::executeDirect(maintenance.db(), u"CREATE DATABASE "_s + doubleQuoted(settings.database));
    } catch (const db::DbError &e) {
        if (e.nativeCode() == u"42P04"_s) // duplicate_database
            throw RestoreError(u"Baza danych \""_s + settings.database + u"\" już istnieje."_s);
        throw RestoreError(e.engineMessage(), e.sql());
    }
}

// Drops the database this restore created; returns why that failed (empty
// when it is gone).
QString dropPostgresDatabase(const db::ConnectionSettings &settings)
{
    try {
        MaintenanceConnection maintenance(settings);
        db::executeDirect(maintenance.db(), u"DROP DATABASE IF EXISTS "_s
                                                + doubleQuoted(settings.database) + u" WITH (FORCE)"_s);
        return {};
    } catch (const db::DbError &e) {
        return e.engineMessage();
    } catch (const Error &e) {
        return e.message();
    }
}

// Ends a restore that failed after creating its database: the database is
// dropped again, and when that fails too the error says so and marks the
// database as left behind.
[[noreturn]] void abandonDatabase(const db::ConnectionSettings &settings, const QString &message,
                                  const QString &statement)
{
    const QString dropError = dropPostgresDatabase(settings);
    if (dropError.isEmpty())
        throw RestoreError(message, statement);
    throw RestoreError(message + u"\r\nNie udało się usunąć niepełnej bazy danych \""_s + settings.database
                           + u"\"; nie należy jej używać.\r\n"_s + dropError,
                       statement, true);
}

// SQLite's own consistency check of a backup file. Indexes are checked in
// their collation order, so the program's collation is registered first.
void checkSqliteIntegrity(const QString &file)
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
    throw RestoreError(u"Plik archiwum jest uszkodzony.\r\n"_s + problems.mid(0, 5).join(u"\r\n"_s), statement);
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

        const QString identity = table.identityColumn();
        if (!identity.isEmpty()) {
            db::Query next(target, u"SELECT setval(pg_get_serial_sequence(:TABLE, :COLUMN), MAX("_s
                                       + d.quoteIdentifier(identity) + u")) FROM "_s
                                       + d.quoteIdentifier(table.name()) + u" HAVING MAX("_s
                                       + d.quoteIdentifier(identity) + u") IS NOT NULL"_s);
            next.bind(u":TABLE"_s, d.quoteIdentifier(table.name()))
                .bind(u":COLUMN"_s, identity.toLower())
                .exec();
        }
    }
    transaction.commit();
}

void sqliteBackup(const QString &from, const QString &to)
{
    // The copy holds the users' stored passwords: its owner's only.
    if (!createPrivateFile(to))
        throw RestoreError(u"Nie można utworzyć pliku "_s + to + u'.');
    SqliteFile source(from, SQLITE_OPEN_READONLY);
    SqliteFile target(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const QString statement = u"sqlite3_backup "_s + from + u" -> "_s + to;
    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        throw RestoreError(target.message(), statement);
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw RestoreError(QString::fromUtf8(sqlite3_errstr(rc)) + u": "_s + target.message(), statement);
    target.exec(u"PRAGMA journal_mode = DELETE"_s);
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
    const QString part = target + u".part"_s;
    QFile::remove(part);
    try {
        sqliteBackup(file, part);
        checkSqliteIntegrity(part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // Files left by a database deleted by hand: SQLite would replay an old
    // write-ahead log or journal into the restored database.
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
        const QString stale = target + suffix;
        if (QFileInfo::exists(stale) && !QFile::remove(stale)) {
            QFile::remove(part);
            throw RestoreError(u"Nie można usunąć pliku "_s + stale + u'.');
        }
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        throw RestoreError(u"Nie można utworzyć pliku "_s + target + u'.');
    }
}

void restorePostgres(const db::ConnectionSettings &settings, const QString &file, BackupFormat format)
{
    if (format == BackupFormat::SqliteDatabase)
        checkCopySource(file);
    createPostgresDatabase(settings);

    if (format == BackupFormat::PostgresDump) {
        const QStringList arguments{u"--no-owner"_s, u"--no-privileges"_s, u"--single-transaction"_s,
                                    u"--exit-on-error"_s, u"--no-password"_s,
                                    u"--dbname="_s + conninfo(settings), file};
        ProcessResult result;
        try {
            result = runPostgresTool(u"pg_restore"_s, arguments, &settings);
        } catch (const RestoreError &e) {
            abandonDatabase(settings, e.message(), e.statement());
        }
        if (result.exitCode != 0)
            abandonDatabase(settings, result.errors, result.commandLine);
        return;
    }

    const QString name = uniqueConnectionName(u"restore"_s);
    try {
        {
            const QSqlDatabase target = db::openConnection(name, settings);
            db::ensureSchema(target);
            copyThroughCatalogue(file, target);
        }
        db::closeConnection(name);
    } catch (const db::DbError &e) {
        db::closeConnection(name);
        abandonDatabase(settings, e.engineMessage(), e.sql());
    } catch (const RestoreError &e) {
        db::closeConnection(name);
        abandonDatabase(settings, e.message(), e.statement());
    } catch (const Error &e) {
        db::closeConnection(name);
        abandonDatabase(settings, e.message(), e.detail());
    }
}

} // namespace

BackupContents ReadBackupContents(const QString &file, db::Engine target)
{
    const QByteArray start = fileStart(file);
    BackupContents contents;
    if (start.startsWith(sqliteMagic)) {
        contents.format = BackupFormat::SqliteDatabase;
        SqliteFile backup(file, SQLITE_OPEN_READONLY);
        const auto tables = sqliteTables(backup);
        contents.complete = std::all_of(programTables.begin(), programTables.end(),
                                        [&](const QString &t) { return tables.contains(t); });
        return contents;
    }
    if (!start.startsWith(pgDumpMagic))
        throw RestoreError(u"Plik nie jest archiwum bazy danych."_s);
    contents.format = BackupFormat::PostgresDump;
    if (target != db::Engine::Postgres)
        throw RestoreError(u"Archiwum serwera PostgreSQL można odtworzyć tylko na serwerze PostgreSQL."_s);
    const ProcessResult list = runPostgresTool(u"pg_restore"_s, {u"--list"_s, file}, nullptr);
    if (list.exitCode != 0)
        throw RestoreError(list.errors, list.commandLine);
    contents.complete = std::all_of(programTables.begin(), programTables.end(), [&](const QString &t) {
        const QRegularExpression entry(u"^\\d+; \\d+ \\d+ TABLE \\S+ "_s + QRegularExpression::escape(t)
                                           + u" "_s,
                                       QRegularExpression::MultilineOption);
        return entry.match(list.output).hasMatch();
    });
    return contents;
}

void RestoreDatabase(const db::ConnectionSettings &settings, const QString &file)
{
    const BackupContents contents = ReadBackupContents(file, settings.engine());
    if (!contents.complete)
        throw RestoreError(u"Błędny plik archiwum"_s);
    if (settings.engine() == db::Engine::Sqlite)
        restoreSqlite(settings, file);
    else
        restorePostgres(settings, file, contents.format);
}

void WriteSqliteBackup(const QString &databaseFile, const QString &backupFile)
{
    const QString part = backupFile + u".part"_s;
    QFile::remove(part);
    try {
        sqliteBackup(databaseFile, part);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    QFile::remove(backupFile);
    if (!QFile::rename(part, backupFile)) {
        QFile::remove(part);
        throw RestoreError(u"Nie można zapisać pliku "_s + backupFile + u'.');
    }
}

} // namespace tmr
