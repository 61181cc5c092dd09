/*
 * Fits PgStatement to the QueryBackend interface for PostgreSQL. exec() binds the values by
 * position and runs the statement, next() steps through the rows, and record() joins the column
 * descriptions with the values of the current row. The backend owns its statement and tracks
 * whether it stands on a row.
 */
#include "db/query_backend.h"

#include "db/pg_statement.h"

namespace tmr::db::detail {

namespace {

// libpq through PgStatement: the statement with "$n" markers goes with its
// values at each execution, as the session's unnamed statement.
class PostgresQueryBackend final : public QueryBackend
{
public:
    PostgresQueryBackend(const QSqlDatabase &db, const QString &sql, const NumberedParameters &parameters)
        : m_statement(PgStatement::unprepared(db, sql, parameters))
    {
    }

    void exec(const QVariantList &values) override
    {
        // The row flag and the column list of an earlier execution must not describe the new one.
        m_onRow = false;
        m_columnsRead = false;
        for (qsizetype i = 0; i < values.size(); ++i)
            m_statement->bind(int(i) + 1, values.at(i));
        m_statement->exec();
    }
    // The assignment is intended: record() needs to know whether a row is current.
    bool next() override { return m_onRow = m_statement->next(); }
    QVariant value(int column) const override { return m_statement->value(column); }
    QSqlRecord record() const override
    {
        // The columns stay known after the last row, as with Qt's driver.
        if (!m_columnsRead) {
            m_columns = m_statement->columns();
            m_columnsRead = true;
        }
        // Filled on a copy, so the kept columns stay without values.
        QSqlRecord columns = m_columns;
        if (m_onRow)
            for (int c = 0; c < columns.count(); ++c)
                columns.setValue(c, m_statement->value(c));
        return columns;
    }
    int numRowsAffected() const override { return m_statement->numRowsAffected(); }
    void finish() override
    {
        m_onRow = false;
        m_statement->finish();
    }

private:
    std::unique_ptr<PgStatement> m_statement;
    bool m_onRow = false;
    // Mutable because record() is const but fills this at its first call after an execution.
    mutable QSqlRecord m_columns;
    mutable bool m_columnsRead = false;
};

} // namespace

std::unique_ptr<QueryBackend> postgresQueryBackend(const QSqlDatabase &db, const QString &sql,
                                                   const NumberedParameters &parameters)
{
    return std::make_unique<PostgresQueryBackend>(db, sql, parameters);
}

} // namespace tmr::db::detail
