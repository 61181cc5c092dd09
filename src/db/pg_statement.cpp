/*
 * Runs statements through libpq on the handle borrowed from Qt's driver, sending the values apart
 * from the SQL text and turning the text results into Qt value types. A statement is either
 * prepared under a name and kept per connection and SQL text, prepared as the session's unnamed
 * one, or held as text and sent whole at each execution. The order of use is bind(), exec(), then
 * next() before value(). The result stays in client memory until next() runs out, finish(),
 * another exec() or destruction. Failed libpq calls end in fail(), which marks the failure on the
 * connection and throws DbError.
 */
#include "db/pg_statement.h"

#include "db/db_error.h"
#include "db/no_connection.h"
#include "db/query.h"
#include "db/statement_log.h"
#include "db/transaction_state.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

// PostgreSQL's type numbers of the columns read in their own value types.
constexpr Oid boolType = 16;
constexpr Oid byteaType = 17;
constexpr Oid int8Type = 20;
constexpr Oid int2Type = 21;
constexpr Oid int4Type = 23;
constexpr Oid regprocType = 24;
constexpr Oid xidType = 28;
constexpr Oid cidType = 29;
constexpr Oid float4Type = 700;
constexpr Oid float8Type = 701;
constexpr Oid dateType = 1082;
constexpr Oid timeType = 1083;
constexpr Oid timestampType = 1114;
constexpr Oid timestampTzType = 1184;
constexpr Oid timeTzType = 1266;
constexpr Oid numericType = 1700;

constexpr qsizetype maxKeptStatements = 200;

// The value type Qt's driver reads a column of the type into.
QMetaType valueType(Oid type)
{
    switch (type) {
    case boolType:
        return QMetaType::fromType<bool>();
    case int8Type:
        return QMetaType::fromType<qlonglong>();
    case int2Type:
    case int4Type:
    case regprocType:
    case xidType:
    case cidType:
        return QMetaType::fromType<int>();
    case numericType:
    case float4Type:
    case float8Type:
        return QMetaType::fromType<double>();
    case dateType:
        return QMetaType::fromType<QDate>();
    case timeType:
    case timeTzType:
        return QMetaType::fromType<QTime>();
    case timestampType:
    case timestampTzType:
        return QMetaType::fromType<QDateTime>();
    case byteaType:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// A floating-point value as the server writes it ("NaN" and the infinities included).
QVariant floatingValue(const char *text, qsizetype size)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text, text + size, value);
    // A number counts only when the whole text was read, so "12abc" gives an invalid value and not
    // 12.
    if (error == std::errc() && end == text + size)
        return value;
    const QByteArrayView view(text, size);
    if (view.compare("NaN", Qt::CaseInsensitive) == 0)
        return std::nan("");
    if (view.compare("Infinity", Qt::CaseInsensitive) == 0)
        return HUGE_VAL;
    if (view.compare("-Infinity", Qt::CaseInsensitive) == 0)
        return -HUGE_VAL;
    return {};
}

// The text of a number in its shortest exact form.
template<typename Number>
QByteArray numberText(Number value)
{
    // Enough for the longest results: 20 characters for a 64-bit integer and 24 for a double in
    // its shortest form.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

} // namespace

// Returns null for a connection of another driver, which is how NativeStatement::prepared() tells
// the engines apart. The handle stays the driver's and must not be closed here.
pg_conn *postgresHandle(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    // Qt names the type by its struct: "pg_conn*" (older versions "PGconn*").
    if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
        return *static_cast<PGconn *const *>(handle.constData());
    return nullptr;
}

// Turns an error into a connection error with SQLSTATE 08006 (connection failure) when libpq
// reports the session as broken. Both message texts pass through unchanged, and with a working
// session the error comes back as it was.
QSqlError withLostSession(const QSqlDatabase &db, const QSqlError &error)
{
    PGconn *handle = postgresHandle(db);
    if (!handle || PQstatus(handle) != CONNECTION_BAD)
        return error;
    return QSqlError(error.driverText(), error.databaseText(), QSqlError::ConnectionError, u"08006"_s);
}

// Statements kept per connection of this thread (connections are per thread).
struct PgStatementCache
{
    struct Connection
    {
        PGconn *handle = nullptr;
        // release() does not reset this count, so a later statement cannot take a name used before
        // on the session.
        int named = 0; // statements named on this session so far
        // Shared pointers because QHash needs values it can copy. The statements live on the heap,
        // so a reference from prepared() stays valid when the hash grows.
        QHash<QString, std::shared_ptr<PgStatement>> statements;
    };
    QHash<QString, Connection> connections;

    static PgStatementCache &instance()
    {
        // One cache per thread, so no lock is needed; a connection is looked up by its name in the
        // thread that uses it.
        thread_local PgStatementCache cache;
        return cache;
    }

    // Frees the kept statements on the server. Not inside a failed
    // transaction, which refuses every command up to its rollback: they
    // are then kept a while longer.
    static void release(Connection &connection)
    {
        if (PQtransactionStatus(connection.handle) == PQTRANS_INERROR)
            return;
        for (const auto &statement : std::as_const(connection.statements)) {
            // The names made in prepared() hold only lower-case letters, digits and "_", so they
            // need no quotes here.
            const std::string sql = "DEALLOCATE " + statement->m_name;
            PQclear(PQexec(connection.handle, sql.c_str()));
        }
        connection.statements.clear();
    }
};

// Looks the statement up by its exact SQL text, so two texts that differ in one blank are two
// statements. The cache owns the result: the reference ends when release() empties the cache, when
// the connection is reopened or when it is forgotten.
PgStatement &PgStatement::prepared(const QSqlDatabase &db, const QString &sql)
{
    PGconn *handle = postgresHandle(db);
    if (!db.isOpen() || !handle)
        throw NoConnectionError(u"przygotowanie zapytania"_s, sql);
    PgStatementCache::Connection &connection = PgStatementCache::instance().connections[db.connectionName()];
    if (connection.handle != handle) {
        // The connection was opened again: its old statements went with the old session.
        connection.statements.clear();
        connection.handle = handle;
        connection.named = 0;
    }
    auto it = connection.statements.find(sql);
    if (it == connection.statements.end() && connection.statements.size() >= maxKeptStatements) {
        // The UPDATEs of many column sets are not kept for ever.
        PgStatementCache::release(connection);
        // The iterator from before release() is no longer valid. Within a failed transaction
        // nothing was released, and the cache then grows past its limit until a later call can
        // empty it.
        it = connection.statements.end();
    }
    if (it == connection.statements.end()) {
        // The first name on a session is "tmr_native_1". The constructor prepares the statement
        // before the insertion, so one the server rejects throws and is not kept, though its
        // number is used up.
        std::string name = "tmr_native_" + std::to_string(++connection.named);
        it = connection.statements.insert(
            sql, std::shared_ptr<PgStatement>(new PgStatement(db, handle, sql, std::move(name), Preparing::Named,
                                                              numberParameters(sql, Engine::Postgres))));
    }
    return **it;
}

std::unique_ptr<PgStatement> PgStatement::unkept(const QSqlDatabase &db, const QString &sql, Preparing preparing,
                                                 const NumberedParameters &parameters)
{
    PGconn *handle = postgresHandle(db);
    if (!db.isOpen() || !handle)
        throw NoConnectionError(u"przygotowanie zapytania"_s, sql);
    // The empty name means the session's unnamed statement, which the server replaces at the next
    // unnamed one. A statement prepared this way must therefore be executed before other work on
    // the connection.
    return std::unique_ptr<PgStatement>(new PgStatement(db, handle, sql, std::string(), preparing, parameters));
}

std::unique_ptr<PgStatement> PgStatement::single(const QSqlDatabase &db, const QString &sql, QStringList *keys)
{
    // Here "?" counts as a parameter too, while prepared() knows only ":NAME". The keys tell the
    // caller which value belongs to which position.
    const NumberedParameters parameters = numberParameters(sql, Engine::Postgres, true);
    if (keys)
        *keys = parameters.keys;
    return unkept(db, sql, Preparing::Unnamed, parameters);
}

std::unique_ptr<PgStatement> PgStatement::unprepared(const QSqlDatabase &db, const QString &sql,
                                                     const NumberedParameters &parameters)
{
    return unkept(db, sql, Preparing::Unprepared, parameters);
}

// For a prepared statement both round trips to the server happen here, so errors in the SQL show
// at construction. The unprepared form contacts the server first in exec().
PgStatement::PgStatement(const QSqlDatabase &db, PGconn *handle, const QString &sql, std::string name,
                         Preparing preparing, const NumberedParameters &parameters)
    : m_db(db), m_handle(handle), m_name(std::move(name)), m_sql(sql)
{
    // Read once: a policy set on the connection later does not change a statement that exists
    // already.
    m_numericPolicy = db.numericalPrecisionPolicy();
    m_numericAsText = m_numericPolicy == QSql::HighPrecision;
    const int count = int(parameters.keys.size());
    QByteArray text = parameters.text(sql, [](int number) { return u"$%1"_s.arg(number); }).toUtf8();
    // The values start as null byte arrays, so a parameter that is never bound is sent as NULL.
    m_values.resize(std::size_t(count));
    m_formats.resize(std::size_t(count), 0);
    // No types are asked for in this form, so m_types stays empty and bind() writes bytes in their
    // text form.
    if (preparing == Preparing::Unprepared) {
        m_text = std::move(text);
        m_prepared = false;
        return;
    }
    // Results Qt's driver left unread would make libpq refuse the statement.
    while (PGresult *pending = PQgetResult(m_handle))
        PQclear(pending);
    // No parameter types are given, so the server infers each from its place in the statement.
    PGresult *result = PQprepare(m_handle, m_name.c_str(), text.constData(), count, nullptr);
    // fail() frees the result it is given; the destructor would not run for an object whose
    // constructor throws.
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(u"przygotowanie zapytania"_s, result);
    PQclear(result);
    // The types the server gave the parameters: bytes go in binary form to
    // a bytea parameter alone.
    result = PQdescribePrepared(m_handle, m_name.c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        fail(u"przygotowanie zapytania"_s, result);
    m_types.resize(std::size_t(count), 0);
    for (int i = 0; i < count && i < PQnparams(result); ++i)
        m_types[std::size_t(i)] = PQparamtype(result, i);
    PQclear(result);
}

// Frees client memory only. The named statement on the server is dropped by release() or ends with
// its session.
PgStatement::~PgStatement()
{
    clearResult();
}

void PgStatement::clearResult()
{
    // PQclear accepts null, so this may run with no result held. m_changes is left alone, which
    // keeps numRowsAffected() readable after the rows are gone.
    PQclear(m_result);
    m_result = nullptr;
    m_rows = 0;
    // Before the first row: the first next() raises it to 0.
    m_row = -1;
}

// Takes over the result and always throws. Message and code are copied out before PQclear, because
// libpq's pointers lead into the result. Without a result the message comes from the connection.
void PgStatement::fail(const QString &operation, PGresult *result)
{
    detail::noteFailure(m_db);
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(m_handle));
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // A broken connection outranks the state in the result, so the error is told as a lost
    // connection and not as a fault of the statement.
    const QString code = PQstatus(m_handle) == CONNECTION_BAD ? u"08006"_s
                         : state                              ? QString::fromLatin1(state)
                                                              : QString();
    PQclear(result);
    clearResult();
    // The same message as Qt's driver gives, read the same way.
    throw DbError(operation, QSqlError(QString(), message, QSqlError::StatementError, code), m_sql);
}

PgStatement &PgStatement::bind(int position, const QVariant &given)
{
    const std::size_t i = std::size_t(position - 1);
    // Positions count from 1; 0, negative ones and those past the last parameter are refused
    // before the index is used.
    if (position < 1 || i >= m_values.size())
        throw DbError(u"wykonanie zapytania"_s, u"Brak parametru nr %1."_s.arg(position), m_sql);
    const QVariant value = bindableValue(given);
    if (m_prepared && detail::statementLogRecording)
        detail::noteNativeBinding(this, position, value);
    // Back to text form, since an earlier bind at this position may have set binary.
    m_formats[i] = 0;
    if (boundAsNull(value)) {
        // A null byte array stands for NULL; exec() passes it on as a null pointer.
        m_values[i] = QByteArray();
        return *this;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        m_values[i] = value.toBool() ? "true" : "false";
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        m_values[i] = numberText(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        m_values[i] = numberText(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // The words the server writes itself, which floatingValue() reads back.
        if (std::isnan(number))
            m_values[i] = "NaN";
        else if (std::isinf(number))
            m_values[i] = number > 0 ? "Infinity" : "-Infinity";
        else
            m_values[i] = numberText(number);
        break;
    }
    case QMetaType::QByteArray:
        // Binary to a parameter the server typed bytea; elsewhere bytea's
        // text form, which the server reads as it reads the literal Qt's
        // driver writes (bytes, or that text, or a refusal, as the
        // parameter's type takes it), never as the bytes of another type.
        if (i < m_types.size() && m_types[i] == byteaType) {
            m_values[i] = value.toByteArray();
            m_formats[i] = 1;
        } else {
            // The bytes 01 and FF become the text \x01ff.
            m_values[i] = "\\x" + value.toByteArray().toHex();
        }
        break;
    default:
        m_values[i] = value.toString().toUtf8();
        break;
    }
    // An empty value is an empty text, never NULL.
    if (m_values[i].isNull())
        m_values[i] = QByteArray("");
    return *this;
}

// Runs the statement with the values bound last. They stay bound afterwards, so a repeated
// execution needs to bind only those that change.
PgStatement &PgStatement::exec()
{
    clearResult();
    std::vector<const char *> values(m_values.size());
    std::vector<int> lengths(m_values.size());
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        // The pointers lead into m_values, which must not change until the call returns.
        values[i] = m_values[i].isNull() ? nullptr : m_values[i].constData();
        // libpq uses the lengths for binary values only; text values are read up to their closing
        // zero byte.
        lengths[i] = int(m_values[i].size());
    }
    while (PGresult *pending = PQgetResult(m_handle))
        PQclear(pending);
    // The last argument, 0, asks for results as text, the form value() parses.
    PGresult *result = m_prepared ? PQexecPrepared(m_handle, m_name.c_str(), int(values.size()), values.data(),
                                                   lengths.data(), m_formats.data(), 0)
                                  : PQexecParams(m_handle, m_text.constData(), int(values.size()), nullptr,
                                                 values.data(), lengths.data(), m_formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    // A null result reads as a fatal error and an empty statement has a status of its own, so both
    // go to fail() as well.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(u"wykonanie zapytania"_s, result);
    m_result = result;
    m_rows = PQntuples(result);
    // PQcmdTuples gives an empty text for commands without a row count, which becomes 0. For a
    // SELECT it is the number of rows returned.
    m_changes = std::atoi(PQcmdTuples(result));
    if (m_prepared && detail::statementLogRecording)
        detail::logNativeExecution(this, m_sql);
    return *this;
}

bool PgStatement::next()
{
    // With two rows m_row goes -1, 0, 1; the third call frees the result and returns false, and
    // columnCount() is 0 from then on.
    if (!m_result || m_row + 1 >= m_rows) {
        clearResult();
        return false;
    }
    ++m_row;
    return true;
}

QVariant PgStatement::value(int column) const
{
    // An invalid value is the answer before the first next(), after the last row and for a column
    // out of range.
    if (!m_result || m_row < 0 || column < 0 || column >= PQnfields(m_result))
        return {};
    const Oid type = PQftype(m_result, column);
    // NULL still carries the column's type, so the caller can tell a missing date from a missing
    // number.
    if (PQgetisnull(m_result, m_row, column))
        return QVariant(valueType(type), nullptr);
    const char *text = PQgetvalue(m_result, m_row, column);
    const int size = PQgetlength(m_result, m_row, column);
    switch (type) {
    case boolType:
        return text[0] == 't';
    case int8Type:
        return qlonglong(std::strtoll(text, nullptr, 10));
    case int2Type:
    case int4Type:
    case regprocType:
    case xidType:
    case cidType:
        return std::atoi(text);
    // With HighPrecision the server's text is returned digit for digit. The other policies go
    // through a double, and the two integer ones cut the fraction: 12.75 gives 12.
    case numericType: {
        if (m_numericAsText)
            return QString::fromLatin1(text, size);
        const QVariant number = floatingValue(text, size);
        if (m_numericPolicy == QSql::LowPrecisionInt64)
            return qlonglong(number.toDouble());
        if (m_numericPolicy == QSql::LowPrecisionInt32)
            return int(number.toDouble());
        return number;
    }
    case float4Type:
    case float8Type:
        return floatingValue(text, size);
    case dateType:
        return QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate);
    case timeType:
    case timeTzType:
        return QTime::fromString(QString::fromLatin1(text, size), Qt::ISODate);
    case timestampType:
        // Wall-clock time without a zone, read as db::Query reads it.
        return toDateTime(QString::fromLatin1(text, size));
    case timestampTzType: {
        // "+01" as the server writes a zone: Qt's parser wants "+01:00".
        QString stamp = QString::fromLatin1(text, size);
        // For "12:00:00+02" the third character from the end is the sign, so ":00" is added; for
        // "+05:30" it is a colon and the text stays as it is.
        if (stamp.size() > 3 && (stamp[stamp.size() - 3] == u'+' || stamp[stamp.size() - 3] == u'-'))
            stamp += u":00"_s;
        return QDateTime::fromString(stamp, Qt::ISODate).toLocalTime();
    }
    case byteaType: {
        std::size_t length = 0;
        // libpq allocates the decoded bytes; they are copied into the byte array and must be
        // released with PQfreemem.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        const QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return data;
    }
    default:
        return QString::fromUtf8(text, size);
    }
}

// Names and types only, without values; empty when no result is held.
QSqlRecord PgStatement::columns() const
{
    QSqlRecord record;
    for (int c = 0; c < columnCount(); ++c)
        record.append(QSqlField(QString::fromUtf8(PQfname(m_result, c)), valueType(PQftype(m_result, c))));
    return record;
}

int PgStatement::columnCount() const
{
    return m_result ? PQnfields(m_result) : 0;
}

int PgStatement::numRowsAffected() const
{
    return m_changes;
}

void PgStatement::finish()
{
    clearResult();
}

namespace detail {

// Drops the calling thread's entries and sends nothing to the server. The numbering of names
// starts again with them, so the session's named statements must be gone before the connection
// prepares new ones.
void forgetPgStatements(const QString &connectionName)
{
    PgStatementCache::instance().connections.remove(connectionName);
}

} // namespace detail

} // namespace tmr::db
