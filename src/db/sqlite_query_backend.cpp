#include "db/query_backend.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction_state.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace tmr::db::detail {

namespace {

// Qt's SQLite driver does the binding and reading; the statement is
// prepared at its first execution, each marker written "?" and given its
// parameter's value by position.
class SqliteQueryBackend final : public QueryBackend
{
public:
    SqliteQueryBackend(const QSqlDatabase &db, const QString &sql, const NumberedParameters &parameters)
        : m_db(db), m_sql(sql), m_text(parameters.text(sql, [](int) { return u"?"_s; })),
          m_numbers(parameters.numbers), m_query(db)
    {
        // SQLite steps its statements independently, so rows are read as they come.
        m_query.setForwardOnly(true);
    }

    void exec(const QVariantList &values) override
    {
        if (!m_prepared) {
            if (!m_query.prepare(m_text))
                fail();
            m_prepared = true;
        }
        for (qsizetype i = 0; i < m_numbers.size(); ++i)
            m_query.bindValue(int(i), bindableValue(values.at(m_numbers[i] - 1)));
        if (!m_query.exec())
            fail();
    }
    bool next() override { return m_query.next(); }
    QVariant value(int column) const override { return m_query.value(column); }
    QSqlRecord record() const override { return m_query.record(); }
    int numRowsAffected() const override { return m_query.numRowsAffected(); }
    void finish() override { m_query.finish(); }

private:
    [[noreturn]] void fail()
    {
        noteFailure(m_db);
        throw DbError(u"wykonanie zapytania"_s, m_query.lastError(), m_sql);
    }

    QSqlDatabase m_db;
    QString m_sql;
    QString m_text;
    QList<int> m_numbers;
    QSqlQuery m_query;
    bool m_prepared = false;
};

} // namespace

std::unique_ptr<QueryBackend> sqliteQueryBackend(const QSqlDatabase &db, const QString &sql,
                                                 const NumberedParameters &parameters)
{
    return std::make_unique<SqliteQueryBackend>(db, sql, parameters);
}

} // namespace tmr::db::detail
