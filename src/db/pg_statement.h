#pragma once

#include "db/native_statement.h"
#include "db/parameter_markers.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tmr::db {

// A statement run through libpq on the handle of a PostgreSQL connection
// (see NativeStatement): prepared once on the server, executed with its
// values bound as parameters, so the server neither parses the statement
// nor reads the values from its text again. Values are bound as the text
// forms of their types; a QByteArray in binary form only to a parameter
// the server typed bytea (a statement prepared here is described once),
// elsewhere as bytea's text form ("\x" and hexadecimal digits), which the
// server reads as it reads the literal Qt's driver writes. Rows are read
// into the value types of Qt's driver (int, qlonglong, double, bool, QDate,
// QTime, QDateTime, QByteArray, QString, an OID as QString; NUMERIC as the
// connection's precision policy asks, exact text by default), a NULL as a
// null QVariant of the column's type.
//
// Where this differs from Qt's driver on purpose: a bigint is a qlonglong
// whatever its sign (Qt's driver gives a positive one as qulonglong), the
// one type SQLite's driver gives too; a fraction bound to an integer
// parameter is refused (22P02), where Qt's driver writes it into its
// EXECUTE as a number the server rounds; a bool there is refused by both
// (here 22P02, there 42804).
//
// The connection is shared with Qt's driver: the results Qt left unread
// are discarded first, as Qt itself does before every statement, and the
// transactions stay those that db::Transaction begins on it.
class PgStatement final : public NativeStatement
{
public:
    static PgStatement &prepared(const QSqlDatabase &db, const QString &sql);
    // A statement a user wrote, prepared as the session's unnamed statement
    // and kept by no cache. The server's protocol takes exactly one
    // statement: a text of two is refused however it is quoted. "?" markers
    // are parameters as ":NAME" markers are; `keys` gets the parameters'
    // keys in the order of their numbers (see numberParameters()).
    static std::unique_ptr<PgStatement> single(const QSqlDatabase &db, const QString &sql, QStringList *keys);
    // A statement sent whole at each execution, with its values, as the
    // session's unnamed statement: one round trip, nothing left on the
    // server (db::Query's back end). `parameters` are the statement's, "?"
    // markers positional; the statement is not noted in a StatementLog
    // (its caller notes it).
    static std::unique_ptr<PgStatement> unprepared(const QSqlDatabase &db, const QString &sql,
                                                   const NumberedParameters &parameters);

    ~PgStatement() override;

    PgStatement &bind(int position, const QVariant &value) override;
    PgStatement &exec() override;
    bool next() override;
    QVariant value(int column) const override;
    int columnCount() const override;
    int numRowsAffected() const override;
    void finish() override;
    // The columns of the last execution's rows, named and typed as Qt's
    // driver reads them.
    QSqlRecord columns() const;

private:
    enum class Preparing { Named, Unnamed, Unprepared };
    // A statement of the connection kept by no cache.
    static std::unique_ptr<PgStatement> unkept(const QSqlDatabase &db, const QString &sql, Preparing preparing,
                                               const NumberedParameters &parameters);
    PgStatement(const QSqlDatabase &db, pg_conn *handle, const QString &sql, std::string name,
                Preparing preparing, const NumberedParameters &parameters);
    [[noreturn]] void fail(const QString &operation, pg_result *result);
    void clearResult();

    QSqlDatabase m_db;
    pg_conn *m_handle = nullptr;
    std::string m_name; // the server's name of the prepared statement
    QString m_sql;
    QByteArray m_text; // the statement with "$n" parameters, sent at each execution when unprepared
    bool m_prepared = true;
    std::vector<QByteArray> m_values; // a null QByteArray is NULL
    std::vector<int> m_formats;       // 1 for a binary value (bytea)
    std::vector<unsigned> m_types;    // the parameters' types of a prepared statement (none unprepared)
    bool m_numericAsText = true;
    int m_numericPolicy = 0;
    pg_result *m_result = nullptr;
    int m_rows = 0;
    int m_row = -1;
    int m_changes = 0;

    friend struct PgStatementCache;
};

// The libpq handle of a connection of the QPSQL driver (nullptr for any other).
pg_conn *postgresHandle(const QSqlDatabase &db);

// The error as it is told: where the PostgreSQL session of the connection
// has ended, a failure is a lost connection (SQLSTATE 08006), whatever
// libpq made of it (a server that ends a session while a COMMIT is on its
// way may leave a text of libpq's own without a code). Other errors, and
// any error of another engine, are returned as they are.
QSqlError withLostSession(const QSqlDatabase &db, const QSqlError &error);

namespace detail {
// Drops the statements kept for a connection that is about to close.
void forgetPgStatements(const QString &connectionName);
} // namespace detail

} // namespace tmr::db
