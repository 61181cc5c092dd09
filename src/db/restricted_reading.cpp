#include "db/restricted_reading.h"

#include "db/db_error.h"
#include "db/schema_catalogue.h"
#include "db/sqlite_statement.h"
#include "db/transaction.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>
#include <atomic>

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

// Functions through which a statement could leave the restricted role: the
// session's login may always return to itself (set_config of "role"), and
// these run a text as a further statement, which could do so. The advisory
// locks are refused too: one held until the time limit would stop the
// numbering of every workstation.
const QRegularExpression &leavingRoleFunctions()
{
    static const QRegularExpression pattern(
        u"\\b(set_config|query_to_xml\\w*|cursor_to_xml\\w*|ts_stat|ts_rewrite|pg_advisory_\\w+"
        "|pg_try_advisory_\\w+)\\b|u&\""_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString policyName(const QString &role, const ProtectedRows &rows)
{
    QString name = role + u'_';
    for (const int key : rows.keys)
        name += u'_' + QString::number(key);
    return name.left(63);
}

QString allRowsPolicy()
{
    return u"tmr_wszystkie_wiersze"_s;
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

// Whether the role exists with every right it needs in the current schema
// and no other.
bool roleReady(const QSqlDatabase &db, const QString &role, const ProtectedData &data)
{
    const Bindings name{{u":R"_s, role}};
    if (selectValue(db, u"SELECT COUNT(*) FROM pg_roles WHERE rolname = :R"_s, name).toInt() == 0)
        return false;
    if (!selectValue(db,
                     u"SELECT pg_has_role(current_user, :R, 'MEMBER')"
                     " AND has_schema_privilege(:R, current_schema(), 'USAGE')"_s,
                     name)
             .toBool())
        return false;
    if (!otherMembers(db, role).isEmpty())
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
    // The role reads this database: no other login may take it on (one
    // that made the role before this database's login did included).
    for (const QString &member : otherMembers(db, role))
        executeDirect(db, u"REVOKE "_s + r + u" FROM "_s + quoted(member));
    executeDirect(db, u"GRANT "_s + r + u" TO CURRENT_USER"_s);
    const QString schema = quoted(selectValue(db, u"SELECT current_schema()"_s).toString());
    executeDirect(db, u"GRANT USAGE ON SCHEMA "_s + schema + u" TO "_s + r);
    // Views included: whatever an earlier set-up granted is taken back.
    executeDirect(db, u"REVOKE ALL ON ALL TABLES IN SCHEMA "_s + schema + u" FROM "_s + r);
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
                       + u" do odczytu bez haseł (potrzebne prawo tworzenia ról i własność tabel). "_s
                       + EngineErrorText(e.engineMessage(), e.nativeCode()),
                   QString(), e.nativeCode());
        }
    }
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

} // namespace

QString restrictedRoleName(const QString &database)
{
    const QString lower = database.toLower();
    QString name;
    for (const QChar c : lower)
        name += (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ? c : u'_';
    const QString prefix = QString::fromUtf16(SharedRestrictedRole) + u'_';
    if (name == lower && !name.isEmpty() && name.size() <= 40)
        return prefix + name;
    // Names that would meet once cut or with their other characters replaced
    // stay apart by a hash of the whole name.
    const QByteArray hash = QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return prefix + name.left(30) + u'_' + QString::fromLatin1(hash);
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
    ConnectionSettings own = settings;
    own.readOnly = s.engine == Engine::Sqlite;
    s.db = openConnection(s.name, own);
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
            s.role = restrictedRoleName(selectValue(s.db, u"SELECT current_database()"_s).toString());
            ensureRole(s.db, s.role, data);
            const bool tempFileLimit = maySetTempFileLimit(s.db);
            s.transaction = std::make_unique<Transaction>(s.db);
            executeDirect(s.db, u"SET TRANSACTION READ ONLY"_s);
            // Set while the login's own rights apply: the role may not.
            if (tempFileLimit)
                executeDirect(s.db, u"SET LOCAL temp_file_limit = "_s + QString::number(RestrictedTempFileLimitKb));
            executeDirect(s.db, u"SET LOCAL ROLE "_s + quoted(s.role));
            const int limit = restrictedTimeLimitMs();
            executeDirect(s.db, u"SET LOCAL statement_timeout = "_s + QString::number(limit));
            // A table locked by another workstation is not waited for long.
            executeDirect(s.db, u"SET LOCAL lock_timeout = "_s + QString::number(std::min(limit, RestrictedLockWaitMs)));
        }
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
        return readUserStatement(s.db, sql, positional, named);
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
