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
#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <cctype>
#include <memory>
#include <optional>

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

// A SQLite backup holds tables and indexes only: a trigger or a view would
// run its own SQL in the restored database.
void checkSqliteEntries(const SqliteFile &backup)
{
    SqliteStatement list(backup, u"SELECT type, name FROM sqlite_master WHERE type NOT IN ('table', 'index')"
                                   " ORDER BY type, name"_s);
    QStringList refused;
    while (list.next())
        refused.append(list.text(0).toUpper() + u' ' + list.text(1));
    if (!refused.isEmpty())
        throw RestoreError(u"Archiwum zawiera elementy, których program nie odtwarza (odtwarzane są tylko"
                           " tabele i ich dane): "_s
                           + refused.join(u", "_s) + u". Bazy nie odtworzono."_s);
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
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        result.errors = process.errorString();
        return result;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(limitMs) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        result.errors = u"Przekroczono czas wykonania programu "_s + tool + u'.';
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
        throw RestoreError(db::EngineErrorText(e.engineMessage(), e.nativeCode()), e.sql());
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
        return db::EngineErrorText(e.engineMessage(), e.nativeCode());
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

// Whether one entry of the contents list ("DESC schema name owner") is of an
// allowed kind.
bool allowedDumpEntry(const QString &entry)
{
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

// Refuses a dump whose contents list holds anything but the entry kinds of
// the program's own backups (functions, triggers, views, extensions,
// privileges, large objects ...): such entries run code on the server.
void checkDumpEntries(const QString &list)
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
    if (!refused.isEmpty())
        throw RestoreError(u"Archiwum zawiera elementy, których program nie odtwarza (odtwarzane są tylko"
                           " tabele i ich dane): "_s
                           + refused.mid(0, 10).join(u", "_s)
                           + (refused.size() > 10 ? u", ..."_s : QString())
                           + u". Bazy nie odtworzono."_s);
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
// contents and sequence values refuses the dump.
void loadDumpData(const QString &file, const QSqlDatabase &target)
{
    static const QRegularExpression copyLine(
        u"^COPY (?:(?:\"(?:[^\"]|\"\")+\"|[^ .\"]+)\\.)?(\"(?:[^\"]|\"\")+\"|[^ .\"]+) \\((.*)\\) FROM stdin;$"_s);
    static const QStringList ignoredStarts{u"--"_s, u"SET "_s, u"SELECT pg_catalog.set_config("_s,
                                           u"SELECT pg_catalog.setval("_s, u"\\restrict "_s,
                                           u"\\unrestrict "_s};
    const QString schemaTable = QString::fromUtf16(db::schemaTableName);
    const db::SqlDialect &d = db::dialectOf(target);

    const QString program = programPath(u"pg_restore"_s);
    const QStringList arguments{u"--data-only"_s, u"--file=-"_s, file};
    const QString commandLine = u"pg_restore --data-only --file=- "_s + quotedArgument(file);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        throw RestoreError(process.errorString(), commandLine);

    db::Transaction transaction(target);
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
            if (skipRows)
                return; // the schema-version row: written by the schema update
            if (!table) {
                unknown.insert(u"tabela "_s + tableName);
                return;
            }
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QVariant value = copyField(fields[i]);
                const db::Column *column = targetColumns[i];
                if (!column) {
                    if (!value.isNull())
                        unknown.insert(u"kolumna "_s + tableName + u'.' + columns[i]);
                    continue;
                }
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
        skipRows = tableName.compare(schemaTable, Qt::CaseInsensitive) == 0;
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
            names.append(d.quoteIdentifier(column->name));
            parameters.append(u":P"_s + QString::number(i));
        }
        if (names.isEmpty())
            return;
        insert = std::make_unique<db::Query>(target, u"INSERT INTO "_s + d.quoteIdentifier(table->name())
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
    if (!unknown.isEmpty()) {
        QStringList names = unknown.values();
        names.sort(Qt::CaseInsensitive);
        throw RestoreError(u"Archiwum zawiera dane nieznane tej wersji programu (pochodzi z nowszej wersji?): "_s
                           + names.join(u", "_s)
                           + u". Na serwerze PostgreSQL zostałyby pominięte, więc bazy nie odtworzono."_s);
    }
    for (const db::TableDef &t : std::as_const(loaded))
        continueIdentity(target, t);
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

    // The tables come from the schema catalogue, never from the backup; the
    // backup gives only their rows.
    const QString name = uniqueConnectionName(u"restore"_s);
    try {
        {
            const QSqlDatabase target = db::openConnection(name, settings);
            db::ensureSchema(target);
            if (format == BackupFormat::PostgresDump)
                loadDumpData(file, target);
            else
                copyThroughCatalogue(file, target);
        }
        db::closeConnection(name);
    } catch (const db::DbError &e) {
        db::closeConnection(name);
        abandonDatabase(settings, db::EngineErrorText(e.engineMessage(), e.nativeCode()), e.sql());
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
        checkSqliteEntries(backup);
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
    checkDumpEntries(list.output);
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

void WritePostgresBackup(const db::ConnectionSettings &settings, const QString &backupFile, int limitSeconds)
{
    // Written beside the target under another name, so a failed or killed
    // dump leaves no partial backup and an earlier backup stays until the
    // new one is complete.
    const QString part = backupFile + u".part"_s;
    QFile::remove(part);
    // The dump holds the users' stored passwords: its owner's only.
    if (!createPrivateFile(part))
        throw RestoreError(u"Nie można utworzyć pliku "_s + part + u'.');
    QStringList arguments{u"--format=custom"_s, u"--no-owner"_s, u"--no-privileges"_s};
    if (!settings.host().isEmpty())
        arguments << u"--host"_s << settings.host();
    if (settings.port() > 0)
        arguments << u"--port"_s << QString::number(settings.port());
    if (!settings.osAuthentication && !settings.user.isEmpty())
        arguments << u"--username"_s << settings.user;
    if (!settings.schema.isEmpty())
        arguments << u"--schema"_s << settings.schema;
    arguments << u"--no-password"_s << u"--file"_s << part << u"--dbname"_s << settings.database;
    ProcessResult run;
    try {
        run = runPostgresTool(u"pg_dump"_s, arguments, &settings, limitSeconds < 0 ? -1 : limitSeconds * 1000);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    if (run.exitCode != 0) {
        QFile::remove(part);
        throw RestoreError(run.errors.isEmpty() ? u"Program pg_dump zakończył się błędem."_s : run.errors,
                           run.commandLine);
    }
    QFile::remove(backupFile);
    if (!QFile::rename(part, backupFile)) {
        QFile::remove(part);
        throw RestoreError(u"Nie można zapisać pliku "_s + backupFile + u'.');
    }
}

} // namespace tmr
