/*
 * Runs one statement written by a user and either fetches its rows or reports how many it changed.
 * Both entry points take the same path: a NUL character is refused first, then the lexer cuts the
 * text down to its single statement, and only then is anything prepared. PostgreSQL goes through
 * PgStatement with values matched to parameter keys, the other engine through db::Query. Refusals
 * are thrown as DbError under one operation name and carry the SQL text.
 */
#include "db/user_statement.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/pg_statement.h"

#include <libpq-fe.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

[[noreturn]] void refuseSecondStatement(const QString &sql)
{
    throw DbError(QString::fromUtf16(UserStatementOperation), SingleStatementText(), sql);
}

// The text of the one statement `sql` holds, without the ";", blanks and
// comments after it; a second statement is refused before anything runs.
// The project's lexer decides, the same on both engines: the engines refuse
// a second statement too, but with codes that do not tell it apart
// (PostgreSQL's 42601 is every syntax error's, SQLite's through Qt's driver
// a misuse), and never by the server's message text.
QString singleStatement(const QString &sql, Engine engine)
{
    // For "SELECT 1; -- end" the length is 8, so "SELECT 1" goes on. A negative length is the
    // lexer's sign that another statement follows.
    const qsizetype length = singleStatementLength(sql, engine);
    if (length < 0)
        refuseSecondStatement(sql);
    return sql.left(length);
}

// Whether the session's unnamed statement, as the server describes it,
// returns columns.
bool returnsColumns(const QSqlDatabase &db)
{
    PGconn *handle = postgresHandle(db);
    // The empty name means the unnamed statement, so this has to run before another unnamed one is
    // prepared on the session. Without a handle the result stays null, which PQresultStatus
    // reports as a fatal error and PQclear accepts, so the answer is false. A failed description
    // gives false too.
    PGresult *description = handle ? PQdescribePrepared(handle, "") : nullptr;
    const bool columns = PQresultStatus(description) == PGRES_COMMAND_OK && PQnfields(description) > 0;
    PQclear(description);
    return columns;
}

ReadRows readPostgres(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional,
                      const Bindings &named, int *changed, bool rowsOnly = false)
{
    QStringList keys;
    const std::unique_ptr<PgStatement> statement = PgStatement::single(db, sql, &keys);
    // The check sits between preparing and exec(): the server has parsed the statement by now but
    // has not run it, so a refusal changes no data.
    if (rowsOnly && !returnsColumns(db))
        throw DbError(QString::fromUtf16(UserStatementOperation), RowsOnlyText(), sql);
    // Slot n holds the value of parameter n + 1. A marker that gets no value below keeps an
    // invalid QVariant and is still bound.
    QVariantList values(keys.size());
    // Positional values are found under the keys "?1", "?2" and so on, so index 0 looks for "?1".
    // A value with no matching marker is skipped without an error, as is an unknown name in the
    // next loop.
    for (qsizetype i = 0; i < positional.size(); ++i)
        if (const qsizetype at = keys.indexOf(u'?' + QString::number(i + 1)); at >= 0)
            values[at] = positional[i];
    for (const auto &[name, value] : named)
        if (const qsizetype at = keys.indexOf(parameterKey(name)); at >= 0)
            values[at] = value;
    for (qsizetype n = 0; n < values.size(); ++n)
        statement->bind(int(n) + 1, values[n]);
    statement->exec();
    if (changed)
        *changed = statement->numRowsAffected();
    ReadRows result;
    result.columns = statement->columns();
    const int columns = result.columns.count();
    while (statement->next()) {
        QList<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(statement->value(c));
        result.rows.append(row);
    }
    return result;
}

} // namespace

QString SingleStatementText()
{
    return u"Wykonywane jest tylko jedno polecenie SQL naraz: usuń polecenia po średniku („;”)."_s;
}

QString NulCharacterText()
{
    return u"Zapytanie nie może zawierać znaku o kodzie 0 (NUL) ani w treści, ani w wartościach parametrów: "
           "usuń go."_s;
}

void RefuseNulCharacter(const QString &sql, const QList<QVariant> &positional, const Bindings &named)
{
    bool found = sql.contains(QChar(0));
    for (const QVariant &value : positional)
        found = found || HoldsNulCharacter(value);
    for (const auto &[name, value] : named)
        found = found || HoldsNulCharacter(value);
    if (found)
        throw DbError(QString::fromUtf16(UserStatementOperation), NulCharacterText(), sql);
}

bool HoldsNulCharacter(const QVariant &value)
{
    // Only strings are examined, so a byte array holding zero bytes passes.
    return value.typeId() == QMetaType::QString && value.toString().contains(QChar(0));
}

QString RowsOnlyText()
{
    return u"Bez uprawnień administratora można wykonać tylko zapytanie zwracające wiersze (SELECT)."_s;
}

ReadRows readUserStatement(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional,
                           const Bindings &named, bool rowsOnly)
{
    RefuseNulCharacter(sql, positional, named);
    const QString statement = singleStatement(sql, engineOf(db));
    if (engineOf(db) == Engine::Postgres)
        return readPostgres(db, statement, positional, named, nullptr, rowsOnly);
    // Here db::Query does the matching of names, and bindAt() counts markers from 0, while
    // PgStatement::bind() counts from 1.
    Query query(db, statement);
    for (int i = 0; i < positional.size(); ++i)
        query.bindAt(i, positional[i]);
    query.bind(named);
    query.exec();
    ReadRows result;
    result.columns = query.record();
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(result.columns.count());
        for (int c = 0; c < result.columns.count(); ++c)
            row.append(query.value(c));
        result.rows.append(row);
    }
    return result;
}

int executeUserStatement(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional)
{
    RefuseNulCharacter(sql, positional);
    const QString statement = singleStatement(sql, engineOf(db));
    if (engineOf(db) == Engine::Postgres) {
        int changed = 0;
        // Rows that a writing statement returns, for example through RETURNING, are fetched and
        // dropped; only the count is kept.
        readPostgres(db, statement, positional, {}, &changed);
        return changed;
    }
    Query query(db, statement);
    for (int i = 0; i < positional.size(); ++i)
        query.bindAt(i, positional[i]);
    query.exec();
    return query.numRowsAffected();
}

} // namespace tmr::db
