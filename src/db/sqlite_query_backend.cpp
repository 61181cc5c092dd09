#include "db/query_backend.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction_state.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::db::detail {

namespace {

// The statement of a prepared QSqlQuery of Qt's SQLite driver.
sqlite3_stmt *statementOf(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt *const *>(handle.constData());
    return nullptr;
}

// Qt's SQLite driver does the binding and reading; the statement is
// prepared at its first execution, each marker written "?" and given its
// parameter's value by position. The driver reads the text for ":NAME"
// markers too, knowing no comments: it gets the text with every marker the
// project's lexer found written "?" and every comment blank, so it finds
// none of its own (one in a comment crashed it or failed the statement).
// A marker SQLite reads that the lexer does not (@NAME, $NAME, :1) is
// refused rather than left NULL.
class SqliteQueryBackend final : public QueryBackend
{
public:
    SqliteQueryBackend(const QSqlDatabase &db, const QString &sql, const NumberedParameters &parameters)
        : m_db(db), m_sql(sql), m_text(parameters.text(sql, [](int) { return u"?"_s; }, true)),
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
            sqlite3_stmt *statement = statementOf(m_query);
            if (statement && sqlite3_bind_parameter_count(statement) != m_numbers.size()) {
                noteFailure(m_db);
                throw DbError(u"wykonanie zapytania"_s, UnknownMarkerText(), m_sql);
            }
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
