/*
 * Runs SQL straight through the SQLite C library or libpq, as the yardstick for the program's own
 * database layer. RawConnection opens a second connection to the database of a QSqlDatabase, and
 * whichever of its two handles is set decides the engine. RawStatement prepares once and is then
 * used in a cycle of bind, exec, next with value, and finish. SQLite steps through its rows one by
 * one, while PostgreSQL delivers the whole result at exec. A failed call ends the process through
 * fail, so callers have no errors to handle.
 */
#include "raw_engine.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/sqlite_extensions.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::bench {

RawValue RawValue::fromVariant(const QVariant &value)
{
    RawValue raw;
    // Goes through the database layer's own conversion first, so both sides of a comparison bind
    // the same form. What is neither null nor a number after that is sent as text.
    const QVariant bindable = db::bindableValue(value);
    if (bindable.isNull())
        return raw;
    switch (bindable.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        raw.kind = Kind::Integer;
        raw.integer = bindable.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        raw.kind = Kind::Real;
        raw.real = bindable.toDouble();
        break;
    default:
        raw.kind = Kind::Text;
        raw.text = bindable.toString().toStdString();
        break;
    }
    return raw;
}

// Needed because value gives text for every non-null PostgreSQL column, where SQLite gives an
// integer. "42" becomes 42, a real 7.9 is cut to 7, and text without leading digits gives 0.
long long RawValue::toInteger() const
{
    switch (kind) {
    case Kind::Integer:
        return integer;
    case Kind::Real:
        return static_cast<long long>(real);
    case Kind::Text:
        return std::strtoll(text.c_str(), nullptr, 10);
    default:
        return 0;
    }
}

namespace {

// A value as PostgreSQL takes it: text, numbers in their shortest exact form.
std::string pgText(const RawValue &value)
{
    // Long enough for each number: a 64-bit integer takes at most 20 characters and the shortest
    // exact form of a double at most 24. to_chars ignores the locale, so the decimal sign is a
    // point.
    char buffer[32];
    switch (value.kind) {
    case RawValue::Kind::Integer:
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value.integer).ptr);
    case RawValue::Kind::Real:
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value.real).ptr);
    default:
        return value.text;
    }
}

} // namespace

// PostgreSQL's result of the last execution.
struct RawStatement::Result
{
    PGresult *result = nullptr;
    // PQclear accepts null, so a Result that was never filled can be destroyed too.
    ~Result() { PQclear(result); }
};

RawConnection::RawConnection(const QSqlDatabase &db)
{
    if (db::engineOf(db) == db::Engine::Sqlite) {
        const QByteArray file = db.databaseName().toUtf8();
        // Opened without the create flag, so a wrong path fails here instead of leaving a new
        // empty database.
        if (sqlite3_open_v2(file.constData(), &m_sqlite, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail("open");
        sqlite3_busy_timeout(m_sqlite, 10000);
        // The schema's text columns compare through the Polish collation, as on our connections.
        if (!db::registerSqliteExtensions(m_sqlite, nullptr))
            fail("collation");
        // SQLite keeps this setting per connection, so it has to be made again on this one.
        execute("PRAGMA foreign_keys = ON");
        return;
    }
    // The byte arrays need names of their own, because the lists below only point into them and
    // must stay valid through the connect call.
    const QByteArray host = db.hostName().toUtf8();
    const QByteArray port = QByteArray::number(db.port() > 0 ? db.port() : 5432);
    const QByteArray name = db.databaseName().toUtf8();
    const QByteArray user = db.userName().toUtf8();
    const QByteArray password = db.password().toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    // A null password counts as not given, and libpq then looks in its own sources, such as the
    // environment or the password file.
    const char *values[] = {host.constData(), port.constData(), name.constData(), user.constData(),
                            password.isEmpty() ? nullptr : password.constData(), nullptr};
    m_pg = PQconnectdbParams(keys, values, 0);
    if (PQstatus(m_pg) != CONNECTION_OK)
        fail("connect");
}

RawConnection::~RawConnection()
{
    // The _v2 close waits for statements still open, so a RawStatement destroyed after its
    // connection can still finalize its handle.
    if (m_sqlite)
        sqlite3_close_v2(m_sqlite);
    if (m_pg)
        PQfinish(m_pg);
}

// qFatal does not return, so the callers need no way out after it.
void RawConnection::fail(const char *what) const
{
    const char *message = m_pg ? PQerrorMessage(m_pg) : m_sqlite ? sqlite3_errmsg(m_sqlite) : "";
    qFatal("raw baseline: %s: %s", what, message);
}

void RawConnection::execute(const char *sql)
{
    if (m_sqlite) {
        if (sqlite3_exec(m_sqlite, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
        return;
    }
    PGresult *result = PQexec(m_pg, sql);
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    // Rows count as success too, because endBatch sends a SELECT through here. The error text
    // belongs to the connection and outlives the cleared result.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(sql);
}

void RawConnection::begin()
{
    // IMMEDIATE takes SQLite's write lock at the start. A transaction that begins with a SELECT
    // would otherwise have to upgrade its lock at the INSERT, which can fail when another
    // connection has written in between.
    execute(m_sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
}

void RawConnection::commit()
{
    execute("COMMIT");
}

// Commits of a batch no longer each wait for the disk; endBatch makes up for it once. Call both
// outside a transaction, as SQLite does not change synchronous inside one.
void RawConnection::beginBatch()
{
    execute(m_sqlite ? "PRAGMA synchronous = NORMAL" : "SET synchronous_commit TO off");
}

void RawConnection::endBatch()
{
    if (!m_sqlite) {
        // As db::BatchCommits ends a batch: one commit that writes waits for the log.
        execute("RESET synchronous_commit");
        execute("BEGIN");
        // Gives the transaction an id, so that its commit has something to write. Without it the
        // transaction would be read-only and would not wait for the log, nor for the batch's
        // commits before it.
        execute("SELECT txid_current()");
        execute("COMMIT");
        return;
    }
    execute("PRAGMA synchronous = FULL");
    sqlite3_file *wal = nullptr;
    if (sqlite3_file_control(m_sqlite, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK)
        fail("write-ahead log");
    if (wal && wal->pMethods && wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        fail("sync");
}

RawStatement::RawStatement(RawConnection &connection, const QString &sql)
    : m_connection(connection)
{
    static const QRegularExpression parameter(u"\\$(\\d+)"_s);
    // Takes the highest number, not the count of matches: "$1, $2, $1" has two parameters. The
    // pattern does not know string literals, so the SQL must not hold a dollar sign and digits in
    // one.
    for (QRegularExpressionMatchIterator it = parameter.globalMatch(sql); it.hasNext();)
        m_parameterCount = std::max(m_parameterCount, it.next().captured(1).toInt());
    if (sqlite3 *handle = connection.m_sqlite) {
        // SQLite reads $1 as a name and numbers such names by first appearance, so "$2, $1" would
        // swap the values. ?1 fixes the position.
        const QByteArray text = QString(sql).replace(parameter, u"?\\1"_s).toUtf8();
        if (sqlite3_prepare_v3(handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_statement,
                               nullptr)
            != SQLITE_OK)
            connection.fail(text.constData());
        return;
    }
    // PostgreSQL keeps prepared statements by name for the whole session, so the connection's
    // counter makes each one unique: raw1, raw2 and so on.
    m_name = "raw" + std::to_string(++connection.m_statements);
    m_texts.resize(std::size_t(m_parameterCount));
    // Parameters start as null, so one that is never bound is sent as NULL, as SQLite treats it.
    m_null.resize(std::size_t(m_parameterCount), true);
    const QByteArray text = sql.toUtf8();
    PGresult *result = PQprepare(connection.m_pg, m_name.c_str(), text.constData(), m_parameterCount, nullptr);
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok)
        connection.fail(text.constData());
}

// Only SQLite's handle is freed here; PostgreSQL's prepared statement stays until the connection
// closes.
RawStatement::~RawStatement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

RawStatement &RawStatement::bind(int position, const RawValue &value)
{
    if (m_statement) {
        // SQLite refuses to bind to a statement that has been stepped and not reset. The first
        // bind after an exec therefore resets it, and m_started spares the following ones. A reset
        // keeps the old values, so parameters not bound again repeat them.
        if (!m_started) {
            sqlite3_reset(m_statement);
            m_started = true;
        }
        int rc = SQLITE_OK;
        switch (value.kind) {
        case RawValue::Kind::Null:
            rc = sqlite3_bind_null(m_statement, position);
            break;
        case RawValue::Kind::Integer:
            rc = sqlite3_bind_int64(m_statement, position, value.integer);
            break;
        case RawValue::Kind::Real:
            rc = sqlite3_bind_double(m_statement, position, value.real);
            break;
        case RawValue::Kind::Text:
            // SQLITE_TRANSIENT makes SQLite copy the text, so value may be gone before exec.
            rc = sqlite3_bind_text(m_statement, position, value.text.data(), int(value.text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            m_connection.fail("bind");
        return *this;
    }
    const std::size_t i = std::size_t(position - 1);
    m_null[i] = value.kind == RawValue::Kind::Null;
    m_texts[i] = pgText(value);
    return *this;
}

RawStatement &RawStatement::bind(int position, long long value)
{
    RawValue raw;
    raw.kind = RawValue::Kind::Integer;
    raw.integer = value;
    return bind(position, raw);
}

// Executes at once, so an INSERT needs no next. On SQLite this first step may already stand on a
// row; m_pendingRow and m_row = -1 tell next to hand out that row before it steps again.
RawStatement &RawStatement::exec()
{
    if (m_statement) {
        if (!m_started)
            sqlite3_reset(m_statement);
        m_started = false;
        const int rc = sqlite3_step(m_statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            m_connection.fail("step");
        m_pendingRow = rc == SQLITE_ROW;
        m_row = -1;
        return *this;
    }
    std::vector<const char *> values(m_texts.size());
    // The pointers lead into m_texts, which stays unchanged during the call. Parameters and
    // results both travel as text, so no lengths or formats are passed.
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        values[i] = m_null[i] ? nullptr : m_texts[i].c_str();
    m_result = std::make_unique<Result>();
    m_result->result = PQexecPrepared(m_connection.m_pg, m_name.c_str(), m_parameterCount, values.data(), nullptr,
                                      nullptr, 0);
    const ExecStatusType status = PQresultStatus(m_result->result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        m_connection.fail(m_name.c_str());
    m_row = -1;
    return *this;
}

// Stop at the first false: on SQLite the statement has been reset by then, and another step would
// run it again from the start.
bool RawStatement::next()
{
    if (m_statement) {
        if (m_row < 0) {
            m_row = 0;
            if (!m_pendingRow)
                sqlite3_reset(m_statement);
            return m_pendingRow;
        }
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_connection.fail("step");
        // Ends the statement, so no read lock stays behind it.
        sqlite3_reset(m_statement);
        return false;
    }
    ++m_row;
    return m_result && m_row < PQntuples(m_result->result);
}

// Valid only after next has returned true. Columns count from 0, unlike the parameters of bind,
// which count from 1.
RawValue RawStatement::value(int column) const
{
    RawValue raw;
    if (m_statement) {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            raw.kind = RawValue::Kind::Integer;
            raw.integer = sqlite3_column_int64(m_statement, column);
            break;
        case SQLITE_FLOAT:
            raw.kind = RawValue::Kind::Real;
            raw.real = sqlite3_column_double(m_statement, column);
            break;
        default:
            raw.kind = RawValue::Kind::Text;
            raw.text.assign(reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column)),
                            std::size_t(sqlite3_column_bytes(m_statement, column)));
            break;
        }
        return raw;
    }
    if (PQgetisnull(m_result->result, m_row, column))
        return raw;
    // PostgreSQL's values stay text whatever the column's type, so callers that want a number
    // convert it, for instance with toInteger.
    raw.kind = RawValue::Kind::Text;
    raw.text.assign(PQgetvalue(m_result->result, m_row, column),
                    std::size_t(PQgetlength(m_result->result, m_row, column)));
    return raw;
}

// Call it when rows may be left unread. On SQLite the reset ends the read, and m_started then
// saves the next bind or exec a second one; on PostgreSQL it frees the result, after which next
// returns false.
void RawStatement::finish()
{
    if (m_statement) {
        sqlite3_reset(m_statement);
        m_started = true;
        return;
    }
    m_result.reset();
}

// SQLite knows the count once the statement is prepared, PostgreSQL only between exec and finish;
// outside that it is 0.
int RawStatement::columnCount() const
{
    if (m_statement)
        return sqlite3_column_count(m_statement);
    return m_result ? PQnfields(m_result->result) : 0;
}

} // namespace tmr::bench
