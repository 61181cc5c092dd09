#include "db/sqlite_statement.h"

#include "db/db_error.h"
#include "db/no_connection.h"
#include "db/parameter_markers.h"
#include "db/query.h"
#include "db/statement_log.h"
#include "db/transaction_state.h"

#include <QHash>
#include <QSqlDriver>

#include <memory>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.constData());
    return nullptr;
}

constexpr qsizetype maxKeptStatements = 200;

// Statements kept per connection of this thread (connections are per thread).
struct SqliteStatementCache
{
    struct Connection
    {
        sqlite3 *handle = nullptr;
        QHash<QString, std::shared_ptr<SqliteStatement>> statements;
    };
    QHash<QString, Connection> connections;

    static SqliteStatementCache &instance()
    {
        thread_local SqliteStatementCache cache;
        return cache;
    }
};

SqliteStatement &SqliteStatement::prepared(const QSqlDatabase &db, const QString &sql)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!db.isOpen() || !handle)
        throw NoConnectionError(u"przygotowanie zapytania"_s, sql);
    SqliteStatementCache::Connection &connection = SqliteStatementCache::instance().connections[db.connectionName()];
    if (connection.handle != handle) {
        // The connection was opened again: its old statements go.
        connection.statements.clear();
        connection.handle = handle;
    }
    auto it = connection.statements.find(sql);
    if (it == connection.statements.end() && connection.statements.size() >= maxKeptStatements)
        connection.statements.clear(); // the UPDATEs of many column sets are not kept for ever
    if (it == connection.statements.end())
        it = connection.statements.insert(sql, std::shared_ptr<SqliteStatement>(new SqliteStatement(db, handle, sql)));
    return **it;
}

SqliteStatement::SqliteStatement(const QSqlDatabase &db, sqlite3 *handle, const QString &sql)
    : m_db(db), m_handle(handle), m_sql(sql)
{
    // The parameters as the project's lexer numbers them on both engines,
    // written as SQLite's "?NNN".
    const QString text = numberParameters(sql, Engine::Sqlite).text(sql, [](int number) { return u"?%1"_s.arg(number); });
    const int code = sqlite3_prepare16_v3(m_handle, text.utf16(), int(text.size() * 2), SQLITE_PREPARE_PERSISTENT,
                                          &m_statement, nullptr);
    if (code != SQLITE_OK)
        fail(u"przygotowanie zapytania"_s, code);
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::fail(const QString &operation, int code)
{
    detail::noteFailure(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
    if (m_statement)
        sqlite3_reset(m_statement);
    m_rowPending = false;
    m_done = true;
    throw DbError::fromEngine(operation, message, m_sql, QString::number(code));
}

SqliteStatement &SqliteStatement::bind(int position, const QVariant &given)
{
    if (!m_done)
        finish();
    const QVariant value = bindableValue(given);
    if (detail::statementLogRecording)
        detail::noteNativeBinding(this, position, value);
    int code = SQLITE_OK;
    if (boundAsNull(value)) {
        code = sqlite3_bind_null(m_statement, position);
    } else {
        // The binding of Qt's SQLite driver, value type by value type.
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            code = sqlite3_bind_blob(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            code = sqlite3_bind_int(m_statement, position, value.toInt());
            break;
        case QMetaType::Double:
            code = sqlite3_bind_double(m_statement, position, value.toDouble());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
            code = sqlite3_bind_int64(m_statement, position, value.toLongLong());
            break;
        default: {
            const QString text = value.toString();
            code = sqlite3_bind_text16(m_statement, position, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (code != SQLITE_OK)
        fail(u"wykonanie zapytania"_s, code);
    return *this;
}

SqliteStatement &SqliteStatement::exec()
{
    if (!m_done)
        finish();
    const int code = sqlite3_step(m_statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        fail(u"wykonanie zapytania"_s, code);
    m_changes = sqlite3_changes(m_handle);
    if (detail::statementLogRecording)
        detail::logNativeExecution(this, m_sql);
    m_rowPending = code == SQLITE_ROW;
    m_done = code == SQLITE_DONE;
    if (m_done)
        sqlite3_reset(m_statement);
    return *this;
}

bool SqliteStatement::next()
{
    if (m_rowPending) {
        m_rowPending = false;
        return true;
    }
    if (m_done)
        return false;
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        fail(u"wykonanie zapytania"_s, code);
    finish();
    return false;
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        const void *text = sqlite3_column_text16(m_statement, column);
        const int bytes = sqlite3_column_bytes16(m_statement, column);
        return QString(static_cast<const QChar *>(text), bytes / 2);
    }
    }
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

int SqliteStatement::numRowsAffected() const
{
    return m_changes;
}

void SqliteStatement::finish()
{
    sqlite3_reset(m_statement);
    m_rowPending = false;
    m_done = true;
}

namespace detail {

void forgetSqliteStatements(const QString &connectionName)
{
    SqliteStatementCache::instance().connections.remove(connectionName);
}

} // namespace detail

} // namespace tmr::db
