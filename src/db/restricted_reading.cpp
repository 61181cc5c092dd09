#include "db/restricted_reading.h"

#include "db/db_error.h"
#include "db/pg_statement.h"
#include "db/schema_catalogue.h"
#include "db/sqlite_statement.h"
#include "db/transaction.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <atomic>

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

// What the SQLite authorizer and progress handler of a restricted
// connection read (outside the unnamed namespace: RestrictedReading's state
// holds one).
struct RestrictedSqliteGuard
{
    const ProtectedData *data = nullptr;
    QElapsedTimer started;
    int limitMs = 0;
};

namespace {

using SqliteGuard = RestrictedSqliteGuard;

// Server temporary files one restricted statement may write (kB), and how
// long it waits for a lock.
constexpr int RestrictedTempFileLimitKb = 256 * 1024;
constexpr int RestrictedLockWaitMs = 5000;

std::atomic<int> &timeLimit()
{
    static std::atomic<int> limit{60000};
    return limit;
}

// One name for every restricted connection: each lives for one statement
// or one preview (and a thread has its own), so the remembered settings are
// replaced rather than piling up.
QString connectionName()
{
    return u"restricted.reading"_s;
}

// The program's own login, which sets the role up before the restricted
// connection logs in as that role.
QString setUpConnectionName()
{
    return u"restricted.reading.setup"_s;
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

QString keyList(const QList<int> &keys)
{
    QStringList texts;
    for (const int key : keys)
        texts.append(QString::number(key));
    return texts.join(u", "_s);
}

[[noreturn]] void refuse(const QString &text, const QString &sql, const QString &code = {})
{
    throw DbError(QString::fromUtf16(UserStatementOperation), text, sql, code);
}

// ---- SQLite

bool same(const char *a, const QString &b)
{
    return a && QString::fromUtf8(a).compare(b, Qt::CaseInsensitive) == 0;
}

int authorize(void *context, int action, const char *first, const char *second, const char *database,
              const char *)
{
    const auto *guard = static_cast<const SqliteGuard *>(context);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // fts3_tokenizer hands out code addresses (and, given one, calls it).
        return same(second, u"fts3_tokenizer"_s) || same(second, u"load_extension"_s) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_READ:
        for (const ProtectedColumn &c : guard->data->columns)
            if (same(first, c.table) && same(second, c.column))
                return SQLITE_IGNORE;
        // The table is read only through its temporary copy without the
        // protected rows (a count reads no column and names no database).
        for (const ProtectedRows &r : guard->data->rows)
            if (same(first, r.table) && second && *second && !same(database, u"temp"_s))
                return SQLITE_DENY;
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

int progress(void *context)
{
    const auto *guard = static_cast<const SqliteGuard *>(context);
    return guard->started.hasExpired(guard->limitMs) ? 1 : 0;
}

// ---- PostgreSQL

// Functions refused by name, a second line behind the session of the role
// itself: set_config, and those that run a text as a further statement. The advisory
// locks are refused too: one held until the time limit would stop the
// numbering of every workstation. Ending or cancelling a backend is
// refused too: the role may signal its own sessions, those of other
// workstations' restricted statements.
const QRegularExpression &leavingRoleFunctions()
{
    static const QRegularExpression pattern(
        u"\\b(set_config|query_to_xml\\w*|cursor_to_xml\\w*|ts_stat|ts_rewrite|pg_advisory_\\w+"
        "|pg_try_advisory_\\w+|pg_terminate_backend|pg_cancel_backend)\\b|u&\""_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The role's policy on a table names the rows it hides, so a changed list
// of protected rows is set up again; where the name would pass 63 bytes, a
// hash stands for the keys.
QString policyName(const QString &role, const ProtectedRows &rows)
{
    QString keys;
    for (const int key : rows.keys)
        keys += u'_' + QString::number(key);
    const QString name = role + u'_' + keys;
    if (name.size() <= 63)
        return name;
    const QByteArray hash = QCryptographicHash::hash(keys.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return role.left(63 - 9) + u'_' + QString::fromLatin1(hash);
}

QString allRowsPolicy()
{
    return u"tmr_wszystkie_wiersze"_s;
}

// The table beside the program's where the login keeps the password of the
// restricted role (its own only: the role, like any other, is never
// granted it).
QString passwordTable()
{
    return QString::fromUtf16(RestrictedPasswordTable);
}

// The restricted role's password kept in the current schema; empty when none is.
QString storedPassword(const QSqlDatabase &db, const QString &role)
{
    if (selectValue(db, u"SELECT to_regclass(:T) IS NOT NULL"_s, {{u":T"_s, passwordTable()}}).toBool() == false)
        return {};
    return selectValue(db, u"SELECT haslo FROM "_s + passwordTable() + u" WHERE rola = :R"_s, {{u":R"_s, role}})
        .toString();
}

// Gives the role a new random password, stored where the role cannot read
// it; the server gets the password's hash (its own algorithm), never the
// password itself, so it appears in no server log.
void renewPassword(const QSqlDatabase &db, const QString &role)
{
    QByteArray password(32, Qt::Uninitialized);
    for (char &c : password)
        c = char(QRandomGenerator::system()->bounded(256));
    password = password.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    PGconn *handle = postgresHandle(db);
    char *hash = handle ? PQencryptPasswordConn(handle, password.constData(), role.toUtf8().constData(), nullptr)
                        : nullptr;
    if (!hash)
        throw DbError(u"hasło roli do odczytu"_s,
                      QSqlError(QString(), handle ? QString::fromUtf8(PQerrorMessage(handle)) : QString(),
                                QSqlError::StatementError));
    const QString hashText = QString::fromLatin1(hash);
    PQfreemem(hash);
    const QString table = passwordTable();
    executeDirect(db, u"CREATE TABLE IF NOT EXISTS "_s + table + u" (rola VARCHAR(63) PRIMARY KEY, haslo TEXT NOT NULL)"_s);
    executeDirect(db, u"REVOKE ALL ON "_s + table + u" FROM PUBLIC"_s);
    executeDirect(db, u"ALTER ROLE "_s + quoted(role) + u" LOGIN PASSWORD '"_s + hashText + u"'"_s);
    const Bindings values{{u":R"_s, role}, {u":H"_s, QString::fromLatin1(password)}};
    execute(db, u"DELETE FROM "_s + table + u" WHERE rola = :R"_s, {{u":R"_s, role}});
    execute(db, u"INSERT INTO "_s + table + u" (rola, haslo) VALUES (:R, :H)"_s, values);
}

// The relations of the current schema a reading role could be granted:
// name, kind ('r' table, 'p' partitioned table, 'v' view, 'm' materialized
// view, 'f' foreign table) and whether `role` reads any of their columns.
struct Relation
{
    QString name;
    QString kind;
    bool readable = false;
};

QList<Relation> relations(const QSqlDatabase &db, const QString &role)
{
    Query query(db, u"SELECT c.relname, CAST(c.relkind AS TEXT), has_any_column_privilege(:R, c.oid, 'SELECT')"
                    " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                    " WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f')"_s);
    query.bind(u":R"_s, role).exec();
    QList<Relation> list;
    while (query.next())
        list.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toBool()});
    return list;
}

// The program's own tables: those of the schema catalogue. A view, or a
// table made for a report beside them, reads with its owner's rights or
// holds what nobody checked, so it is never granted.
bool isProgramTable(const Relation &relation)
{
    return (relation.kind == u"r"_s || relation.kind == u"p"_s) && catalogue().hasTable(relation.name);
}

// Logins other than the current one that are members of the role.
QStringList otherMembers(const QSqlDatabase &db, const QString &role)
{
    Query query(db, u"SELECT u.rolname FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid"
                    " JOIN pg_roles u ON u.oid = m.member WHERE r.rolname = :R AND u.rolname <> current_user"_s);
    query.bind(u":R"_s, role).exec();
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

// Whether the login may set temp_file_limit (a superuser, or one granted
// the right on servers that have such grants).
bool maySetTempFileLimit(const QSqlDatabase &db)
{
    if (selectValue(db, u"SELECT current_setting('is_superuser')"_s).toString() == u"on"_s)
        return true;
    if (selectValue(db, u"SELECT current_setting('server_version_num')"_s).toInt() < 150000)
        return false;
    return selectValue(db, u"SELECT has_parameter_privilege('temp_file_limit', 'SET')"_s).toBool();
}

// The setting that keeps the role's temporary files within the limit, as
// the server stores it.
QString tempFileLimitSetting()
{
    return u"temp_file_limit="_s + QString::number(RestrictedTempFileLimitKb);
}

// Roles of restricted reading other than `own` that read anything in the
// current schema: those of another database (an earlier version named
// databases whose names differ only in letter case alike), which its
// password would let log in here.
QStringList otherReadingRoles(const QSqlDatabase &db, const QString &own)
{
    Query query(db, u"SELECT DISTINCT r.rolname FROM pg_roles r CROSS JOIN pg_class c"
                    " JOIN pg_namespace n ON n.oid = c.relnamespace"
                    " WHERE r.rolname LIKE 'tmr\\_odczyt\\_%' AND r.rolname <> :R AND n.nspname = current_schema()"
                    " AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND has_any_column_privilege(r.oid, c.oid, 'SELECT')"_s);
    query.bind(u":R"_s, own).exec();
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

// The other schemas of the database where the role was granted anything
// itself (an earlier version's role served every schema of its database),
// among those the login may use: a schema of another login is that
// login's to clear (its own set-up takes back what other roles read there).
QStringList otherSchemasGranted(const QSqlDatabase &db, const QString &role)
{
    Query query(db, u"SELECT n.nspname FROM pg_namespace n JOIN pg_roles r ON r.rolname = :R"
                    " WHERE n.nspname <> current_schema() AND has_schema_privilege(n.oid, 'USAGE') AND ("
                    " EXISTS (SELECT 1 FROM aclexplode(n.nspacl) a WHERE a.grantee = r.oid)"
                    " OR EXISTS (SELECT 1 FROM pg_class c CROSS JOIN aclexplode(c.relacl) a"
                    " WHERE c.relnamespace = n.oid AND a.grantee = r.oid)"
                    " OR EXISTS (SELECT 1 FROM pg_class c JOIN pg_attribute t ON t.attrelid = c.oid"
                    " CROSS JOIN aclexplode(t.attacl) a WHERE c.relnamespace = n.oid AND a.grantee = r.oid))"_s);
    query.bind(u":R"_s, role).exec();
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

// Whether the role exists with every right it needs in the current schema
// and no other.
bool roleReady(const QSqlDatabase &db, const QString &role, const ProtectedData &data)
{
    const Bindings name{{u":R"_s, role}};
    if (selectValue(db, u"SELECT COUNT(*) FROM pg_roles WHERE rolname = :R AND rolcanlogin"_s, name).toInt() == 0)
        return false;
    if (storedPassword(db, role).isEmpty())
        return false;
    if (maySetTempFileLimit(db)
        && selectValue(db,
                       u"SELECT COUNT(*) FROM pg_db_role_setting s JOIN pg_roles r ON r.oid = s.setrole"
                       " WHERE r.rolname = :R AND s.setdatabase = 0 AND :S = ANY (s.setconfig)"_s,
                       {{u":R"_s, role}, {u":S"_s, tempFileLimitSetting()}})
                   .toInt()
               == 0)
        return false;
    if (!selectValue(db,
                     u"SELECT pg_has_role(current_user, :R, 'MEMBER')"
                     " AND has_schema_privilege(:R, current_schema(), 'USAGE')"_s,
                     name)
             .toBool())
        return false;
    if (!otherMembers(db, role).isEmpty() || !otherReadingRoles(db, role).isEmpty()
        || !otherSchemasGranted(db, role).isEmpty())
        return false;
    // The program's tables are readable, at least in some columns; nothing else is.
    for (const Relation &relation : relations(db, role))
        if (relation.readable != isProgramTable(relation))
            return false;
    // No protected column is.
    for (const ProtectedColumn &c : data.columns) {
        Bindings values = name;
        values.append({u":T"_s, c.table.toLower()});
        values.append({u":C"_s, c.column.toLower()});
        if (selectValue(db,
                        u"SELECT COUNT(*) FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
                        " JOIN pg_namespace n ON n.oid = c.relnamespace"
                        " WHERE n.nspname = current_schema() AND c.relname = :T AND a.attname = :C"
                        " AND has_column_privilege(:R, c.oid, a.attnum, 'SELECT')"_s,
                        values)
                .toInt()
            > 0)
            return false;
    }
    for (const ProtectedRows &r : data.rows) {
        const Bindings values{{u":T"_s, r.table.toLower()}, {u":P"_s, policyName(role, r)}};
        if (selectValue(db,
                        u"SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                        " WHERE n.nspname = current_schema() AND c.relname = :T AND c.relrowsecurity"
                        " AND EXISTS (SELECT 1 FROM pg_policies p WHERE p.schemaname = n.nspname"
                        " AND p.tablename = c.relname AND p.policyname = :P)"_s,
                        values)
                .toInt()
            == 0)
            return false;
    }
    return true;
}

// Creates the role when missing and grants it reading of the program's
// tables without the protected data. Needs the right to create roles and
// the ownership of the tables.
void setUpRole(const QSqlDatabase &db, const QString &role, const ProtectedData &data)
{
    Transaction transaction(db);
    transaction.lock(u"restricted reading role"_s);
    const QString r = quoted(role);
    if (selectValue(db, u"SELECT COUNT(*) FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, role}}).toInt() == 0)
        executeDirect(db, u"CREATE ROLE "_s + r + u" NOLOGIN"_s);
    // The restricted connection logs in as the role itself: its session
    // has no other rights to return to.
    if (storedPassword(db, role).isEmpty()
        || selectValue(db, u"SELECT rolcanlogin FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, role}}).toBool() == false)
        renewPassword(db, role);
    // Set while the login's own rights apply: the role may not.
    if (maySetTempFileLimit(db))
        executeDirect(db, u"ALTER ROLE "_s + r + u" SET temp_file_limit = "_s + QString::number(RestrictedTempFileLimitKb));
    // The role reads this database: no other login may take it on (one
    // that made the role before this database's login did included).
    for (const QString &member : otherMembers(db, role))
        executeDirect(db, u"REVOKE "_s + r + u" FROM "_s + quoted(member));
    executeDirect(db, u"GRANT "_s + r + u" TO CURRENT_USER"_s);
    const QString schema = quoted(selectValue(db, u"SELECT current_schema()"_s).toString());
    executeDirect(db, u"GRANT USAGE ON SCHEMA "_s + schema + u" TO "_s + r);
    // Views included: whatever an earlier set-up granted is taken back.
    executeDirect(db, u"REVOKE ALL ON ALL TABLES IN SCHEMA "_s + schema + u" FROM "_s + r);
    for (const QString &other : otherReadingRoles(db, role)) {
        executeDirect(db, u"REVOKE ALL ON ALL TABLES IN SCHEMA "_s + schema + u" FROM "_s + quoted(other));
        executeDirect(db, u"REVOKE ALL ON SCHEMA "_s + schema + u" FROM "_s + quoted(other));
    }
    // The role reads this schema only: another schema of the database
    // holds another company.
    for (const QString &other : otherSchemasGranted(db, role)) {
        executeDirect(db, u"REVOKE ALL ON ALL TABLES IN SCHEMA "_s + quoted(other) + u" FROM "_s + r);
        executeDirect(db, u"REVOKE ALL ON SCHEMA "_s + quoted(other) + u" FROM "_s + r);
    }
    // (What the login does not own it cannot take back: the server only
    // warns, and the role stays not ready until that schema's login clears it.)
    for (const Relation &relation : relations(db, role)) {
        if (!isProgramTable(relation))
            continue;
        const QString target = schema + u'.' + quoted(relation.name);
        QStringList hidden;
        for (const ProtectedColumn &c : data.columns)
            if (c.table.compare(relation.name, Qt::CaseInsensitive) == 0)
                hidden.append(c.column.toLower());
        if (hidden.isEmpty()) {
            executeDirect(db, u"GRANT SELECT ON "_s + target + u" TO "_s + r);
            continue;
        }
        Query columns(db, u"SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid"
                          " JOIN pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE n.nspname = current_schema() AND c.relname = :T AND a.attnum > 0"
                          " AND NOT a.attisdropped ORDER BY a.attnum"_s);
        columns.bind(u":T"_s, relation.name).exec();
        QStringList readable;
        while (columns.next()) {
            const QString column = columns.value(0).toString();
            if (!hidden.contains(column))
                readable.append(quoted(column));
        }
        if (!readable.isEmpty())
            executeDirect(db, u"GRANT SELECT ("_s + readable.join(u", "_s) + u") ON "_s + target + u" TO "_s + r);
    }
    for (const ProtectedRows &rows : data.rows) {
        const QString target = schema + u'.' + quoted(rows.table.toLower());
        executeDirect(db, u"ALTER TABLE "_s + target + u" ENABLE ROW LEVEL SECURITY"_s);
        // Every other role keeps seeing and writing every row, as before.
        executeDirect(db, u"DROP POLICY IF EXISTS "_s + quoted(allRowsPolicy()) + u" ON "_s + target);
        executeDirect(db, u"CREATE POLICY "_s + quoted(allRowsPolicy()) + u" ON "_s + target
                              + u" USING (true) WITH CHECK (true)"_s);
        Query old(db, u"SELECT policyname FROM pg_policies WHERE schemaname = current_schema()"
                      " AND tablename = :T AND policyname LIKE 'tmr\\_odczyt\\_%'"_s);
        old.bind(u":T"_s, rows.table.toLower()).exec();
        QStringList names;
        while (old.next())
            names.append(old.value(0).toString());
        for (const QString &name : std::as_const(names))
            executeDirect(db, u"DROP POLICY "_s + quoted(name) + u" ON "_s + target);
        executeDirect(db, u"CREATE POLICY "_s + quoted(policyName(role, rows)) + u" ON "_s + target
                              + u" AS RESTRICTIVE FOR SELECT TO "_s + r + u" USING ("_s
                              + quoted(rows.keyColumn.toLower()) + u" NOT IN ("_s + keyList(rows.keys) + u"))"_s);
    }
    transaction.commit();
}

void ensureRole(const QSqlDatabase &db, const QString &role, const ProtectedData &data)
{
    // Another workstation may be setting the role up at the same moment:
    // its work is awaited by a retry.
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        if (roleReady(db, role, data))
            return;
        try {
            setUpRole(db, role, data);
            return;
        } catch (const DbError &e) {
            if (attempt < attempts)
                continue;
            refuse(u"Zapytanie może wykonać tylko administrator: serwer nie pozwolił przygotować roli "_s + role
                       + u" do odczytu bez haseł (potrzebne prawo tworzenia ról, własność tabel i prawo "
                         "tworzenia tabel w ich schemacie). "_s
                       + EngineErrorText(e.engineMessage(), e.nativeCode()),
                   QString(), e.nativeCode());
        }
    }
}

} // namespace

namespace {

// A name in small letters, digits and "_" only.
QString plainName(const QString &name)
{
    QString plain;
    for (const QChar c : name.toLower())
        plain += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ? c : u'_';
    return plain;
}

QString shortHash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(8));
}

} // namespace

QString restrictedRoleName(const QString &database, const QString &schema)
{
    const QString name = plainName(database);
    const QString prefix = QString::fromUtf16(SharedRestrictedRole) + u'_';
    if (!schema.isEmpty() && schema != u"public"_s) {
        // Both names whole in the hash, so no pair of names meets another:
        // at most 61 characters.
        return prefix + name.left(20) + u'_' + plainName(schema).left(20) + u'_'
            + shortHash(database.toUtf8() + '\0' + schema.toUtf8());
    }
    if (name == database && !name.isEmpty() && name.size() <= 40)
        return prefix + name;
    // Names that would meet once cut, lower-cased or with their other
    // characters replaced ("Firma" and "firma" are two databases) stay apart
    // by a hash of the whole name.
    return prefix + name.left(30) + u'_' + shortHash(database.toUtf8());
}

bool isRestrictedReadingPolicy(const QString &name)
{
    return name == allRowsPolicy() || name.startsWith(QString::fromUtf16(SharedRestrictedRole) + u'_');
}

void dropDatabaseWithRestrictedRoles(const QSqlDatabase &server, const QString &database)
{
    // The roles granted anything in the database (a policy naming one
    // counts too), whatever name the database had when they were set up.
    QStringList roles;
    {
        Query granted(server, u"SELECT DISTINCT r.rolname FROM pg_shdepend d JOIN pg_database b ON b.oid = d.dbid"
                              " JOIN pg_roles r ON r.oid = d.refobjid"
                              " WHERE d.refclassid = 'pg_authid'::regclass AND b.datname = :D"
                              " AND r.rolname LIKE 'tmr\\_odczyt\\_%'"_s);
        granted.bind(u":D"_s, database).exec();
        while (granted.next())
            roles.append(granted.value(0).toString());
    }
    const QString own = restrictedRoleName(database);
    if (!roles.contains(own)
        && selectValue(server, u"SELECT COUNT(*) FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, own}}).toInt() > 0)
        roles.append(own);
    executeDirect(server, u"DROP DATABASE IF EXISTS "_s + quoted(database) + u" WITH (FORCE)"_s);
    for (const QString &role : std::as_const(roles)) {
        // A role still granted something in another database serves it.
        if (selectValue(server,
                        u"SELECT COUNT(*) FROM pg_shdepend d JOIN pg_roles r ON r.oid = d.refobjid"
                        " WHERE d.refclassid = 'pg_authid'::regclass AND r.rolname = :R"_s,
                        {{u":R"_s, role}})
                .toInt()
            > 0)
            continue;
        try {
            executeDirect(server, u"DROP ROLE IF EXISTS "_s + quoted(role));
        } catch (const DbError &e) {
            // Made by another login, or granted something meanwhile: it stays.
            qWarning("%s", qPrintable(u"Rola "_s + role + u" nie została usunięta: "_s + e.engineMessage()));
        }
    }
}

void retireSharedRestrictedRole(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::Postgres)
        return;
    const QString shared = QString::fromUtf16(SharedRestrictedRole);
    const auto ignoringRefusal = [&db](const QString &sql) {
        try {
            executeDirect(db, sql);
        } catch (const DbError &) {
            // Without the right to take it back the grant stays; the
            // statements of this program no longer use the role.
        }
    };
    try {
        // The roles of other databases (now that each logs in) read nothing here.
        const QString own = restrictedRoleName(selectValue(db, u"SELECT current_database()"_s).toString(),
                                               selectValue(db, u"SELECT current_schema()"_s).toString());
        const QStringList others = otherReadingRoles(db, own);
        if (!others.isEmpty()) {
            const QString schema = quoted(selectValue(db, u"SELECT current_schema()"_s).toString());
            for (const QString &other : others) {
                ignoringRefusal(u"REVOKE ALL ON ALL TABLES IN SCHEMA "_s + schema + u" FROM "_s + quoted(other));
                ignoringRefusal(u"REVOKE ALL ON SCHEMA "_s + schema + u" FROM "_s + quoted(other));
            }
        }
        if (selectValue(db, u"SELECT COUNT(*) FROM pg_roles WHERE rolname = :R"_s, {{u":R"_s, shared}}).toInt() == 0)
            return;
        bool granted = false;
        for (const Relation &relation : relations(db, shared))
            granted = granted || relation.readable;
        const QString r = quoted(shared);
        if (granted) {
            const QString schema = quoted(selectValue(db, u"SELECT current_schema()"_s).toString());
            ignoringRefusal(u"REVOKE ALL ON ALL TABLES IN SCHEMA "_s + schema + u" FROM "_s + r);
            ignoringRefusal(u"REVOKE ALL ON SCHEMA "_s + schema + u" FROM "_s + r);
        }
        if (selectValue(db,
                        u"SELECT COUNT(*) FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.roleid"
                        " JOIN pg_roles u ON u.oid = m.member WHERE r.rolname = :R AND u.rolname = current_user"_s,
                        {{u":R"_s, shared}})
                .toInt()
            > 0)
            ignoringRefusal(u"REVOKE "_s + r + u" FROM CURRENT_USER"_s);
    } catch (const DbError &) {
        // A server that cannot be asked keeps the connection working.
    }
}

int restrictedTimeLimitMs()
{
    return timeLimit();
}

void setRestrictedTimeLimitMs(int milliseconds)
{
    timeLimit() = milliseconds;
}

namespace {

// Sets the database's restricted role up through the program's own login
// and opens the restricted connection logged in as that role. Where the
// server refuses that login, the password is renewed once (one set up in
// another schema of the database replaced it) before the refusal is told.
QSqlDatabase logInAsRole(const ConnectionSettings &settings, const ProtectedData &data, QString *role)
{
    // Closed once its handle below is gone.
    const auto closeSetUp = qScopeGuard([] { closeConnection(setUpConnectionName()); });
    const QSqlDatabase setUp = openConnection(setUpConnectionName(), settings);
    *role = restrictedRoleName(selectValue(setUp, u"SELECT current_database()"_s).toString(),
                               selectValue(setUp, u"SELECT current_schema()"_s).toString());
    ensureRole(setUp, *role, data);
    ConnectionSettings asRole = settings;
    asRole.osAuthentication = false;
    asRole.user = *role;
    for (int attempt = 1;; ++attempt) {
        asRole.password = storedPassword(setUp, *role);
        try {
            return openConnection(connectionName(), asRole);
        } catch (const DbError &e) {
            // The password is renewed once: where the login may not, or
            // the server refuses the role anyway, the refusal is told.
            if (attempt == 1) {
                try {
                    Transaction transaction(setUp);
                    transaction.lock(u"restricted reading role"_s);
                    renewPassword(setUp, *role);
                    transaction.commit();
                    continue;
                } catch (const DbError &) {
                }
            }
            refuse(u"Zapytanie nie zostało wykonane: serwer bazy danych nie przyjął logowania roli "_s + *role
                       + u" do odczytu bez haseł. Serwer musi pozwolić tej roli logować się hasłem do bazy "_s
                       + settings.database + u" (pg_hba.conf, prawo CONNECT), tak jak loginowi programu. ("_s
                       + EngineErrorText(e.engineMessage(), e.nativeCode()) + u')',
                   QString(), e.nativeCode());
        }
    }
}

} // namespace

struct RestrictedReading::State
{
    QString name;
    QSqlDatabase db;
    Engine engine = Engine::Sqlite;
    ProtectedData data;
    QString role;
    RestrictedSqliteGuard sqlite;
    std::unique_ptr<Transaction> transaction;
};

RestrictedReading::RestrictedReading(const ConnectionSettings &settings, const ProtectedData &data)
    : m_state(std::make_unique<State>())
{
    State &s = *m_state;
    s.name = connectionName();
    s.engine = settings.engine();
    s.data = data;
    if (s.engine == Engine::Sqlite) {
        ConnectionSettings readOnly = settings;
        readOnly.readOnly = true;
        s.db = openConnection(s.name, readOnly);
    }
    try {
        if (s.engine == Engine::Sqlite) {
            for (const ProtectedRows &r : data.rows)
                executeDirect(s.db, u"CREATE TEMP TABLE "_s + quoted(r.table) + u" AS SELECT * FROM main."_s
                                        + quoted(r.table) + u" WHERE "_s + quoted(r.keyColumn) + u" NOT IN ("_s
                                        + keyList(r.keys) + u')');
            sqlite3 *handle = sqliteHandle(s.db);
            if (!handle)
                refuse(u"Brak uchwytu SQLite."_s, QString());
            s.sqlite.data = &s.data;
            s.sqlite.limitMs = restrictedTimeLimitMs();
            s.sqlite.started.start();
            sqlite3_set_authorizer(handle, authorize, &s.sqlite);
            sqlite3_progress_handler(handle, 1000, progress, &s.sqlite);
        } else {
            s.db = logInAsRole(settings, data, &s.role);
            // A pooler or a proxy between could have handed out another session.
            if (selectValue(s.db, u"SELECT session_user"_s).toString() != s.role)
                refuse(u"Zapytanie nie zostało wykonane: połączenie do odczytu nie należy do roli "_s + s.role + u'.',
                       QString());
            s.transaction = std::make_unique<Transaction>(s.db);
            executeDirect(s.db, u"SET TRANSACTION READ ONLY"_s);
            const int limit = restrictedTimeLimitMs();
            executeDirect(s.db, u"SET LOCAL statement_timeout = "_s + QString::number(limit));
            // A table locked by another workstation is not waited for long.
            executeDirect(s.db, u"SET LOCAL lock_timeout = "_s + QString::number(std::min(limit, RestrictedLockWaitMs)));
        }
    } catch (const DbError &e) {
        s.transaction.reset();
        s.db = QSqlDatabase();
        closeConnection(s.name);
        if (e.operation() == QString::fromUtf16(UserStatementOperation))
            throw;
        // The server refused a session or a step of the set-up: the user
        // is told why in Polish, and the statement does not run.
        refuse(u"Zapytanie nie zostało wykonane: nie udało się przygotować połączenia do odczytu bez haseł. "_s
                   + EngineErrorText(e.engineMessage(), e.nativeCode()),
               QString(), e.nativeCode());
    } catch (...) {
        s.transaction.reset();
        s.db = QSqlDatabase();
        closeConnection(s.name);
        throw;
    }
}

RestrictedReading::~RestrictedReading()
{
    State &s = *m_state;
    try {
        if (s.transaction)
            s.transaction->rollback();
        s.transaction.reset();
        // No session lock taken by the statement outlives it.
        if (s.engine == Engine::Postgres)
            executeDirect(s.db, u"SELECT pg_advisory_unlock_all()"_s);
    } catch (...) {
        // Closing the connection below ends whatever is left.
    }
    s.db = QSqlDatabase();
    closeConnection(s.name);
}

ReadRows RestrictedReading::read(const QString &sql, const QList<QVariant> &positional, const Bindings &named)
{
    State &s = *m_state;
    if (s.engine == Engine::Postgres) {
        const QRegularExpressionMatch match = leavingRoleFunctions().match(sql);
        if (match.hasMatch())
            refuse(u"Zapytanie użytkownika bez uprawnień administratora nie może używać "_s
                       + (match.captured(1).isEmpty() ? u"nazw zapisanych kodami (U&)"_s
                                                      : u"funkcji "_s + match.captured(1).toLower())
                       + u'.',
                   sql);
    } else {
        s.sqlite.started.start();
    }
    try {
        return readUserStatement(s.db, sql, positional, named, true);
    } catch (const DbError &e) {
        const QString code = e.nativeCode();
        bool number = false;
        const int sqliteCode = code.toInt(&number) & 0xff;
        const bool sqlite = number && code.size() < 5;
        if ((sqlite && sqliteCode == SQLITE_AUTH) || code == u"42501"_s)
            refuse(u"Brak uprawnień: zapytanie użytkownika bez uprawnień administratora nie odczytuje haseł "
                   "ani nie działa na inne stanowiska ("_s
                       + EngineErrorText(e.engineMessage(), e.nativeCode()) + u")."_s,
                   sql, code);
        if (code == u"55P03"_s)
            refuse(u"Zapytanie przerwano: tabela jest zablokowana przez inne stanowisko. Spróbuj ponownie później."_s,
                   sql, code);
        if (code == u"53400"_s)
            refuse(u"Zapytanie przerwano: potrzebowało na serwerze więcej niż "_s
                       + QString::number(RestrictedTempFileLimitKb / 1024) + u" MB plików tymczasowych."_s,
                   sql, code);
        if ((sqlite && sqliteCode == SQLITE_INTERRUPT) || code == u"57014"_s)
            refuse(u"Zapytanie przerwano: trwało dłużej niż "_s + QString::number(restrictedTimeLimitMs() / 1000.0)
                       + u" s."_s,
                   sql, code);
        throw;
    }
}

} // namespace tmr::db
