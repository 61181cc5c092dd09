#include "db/user_statement.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/pg_statement.h"
#include "db/sqlite_statement.h"

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

[[noreturn]] void refuseSecondStatement(const QString &sql)
{
    throw DbError(QString::fromUtf16(UserStatementOperation), SingleStatementText(), sql);
}

// SQLite prepares the first statement of a text and hands back the rest:
// the rest may hold only blanks and comments (a statement there, or text
// the engine cannot prepare, is refused).
void checkOneSqliteStatement(const QSqlDatabase &db, const QString &sql)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, &tail) != SQLITE_OK) {
        // The engine's own error is reported when the statement runs.
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_finalize(statement);
    while (tail && *tail) {
        sqlite3_stmt *next = nullptr;
        const char *rest = nullptr;
        const int rc = sqlite3_prepare_v2(handle, tail, -1, &next, &rest);
        const bool another = rc != SQLITE_OK || next;
        sqlite3_finalize(next);
        if (another)
            refuseSecondStatement(sql);
        if (rest == tail)
            break;
        tail = rest;
    }
}

bool isSecondStatementRefusal(const DbError &e)
{
    return e.nativeCode() == u"42601"_s && e.engineMessage().contains(u"multiple commands"_s);
}

// Whether the session's unnamed statement, as the server describes it,
// returns columns.
bool returnsColumns(const QSqlDatabase &db)
{
    PGconn *handle = postgresHandle(db);
    PGresult *description = handle ? PQdescribePrepared(handle, "") : nullptr;
    const bool columns = PQresultStatus(description) == PGRES_COMMAND_OK && PQnfields(description) > 0;
    PQclear(description);
    return columns;
}

bool holdsNul(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString().contains(QChar(0));
}

ReadRows readPostgres(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional,
                      const Bindings &named, int *changed, bool rowsOnly = false)
{
    QStringList names;
    std::unique_ptr<PgStatement> statement;
    try {
        statement = PgStatement::single(db, sql, &names);
    } catch (const DbError &e) {
        if (isSecondStatementRefusal(e))
            refuseSecondStatement(sql);
        throw;
    }
    if (rowsOnly && !returnsColumns(db))
        throw DbError(QString::fromUtf16(UserStatementOperation), RowsOnlyText(), sql);
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString &name = names[n];
        QVariant value;
        if (name.startsWith(u'?')) {
            value = positional.value(name.mid(1).toInt() - 1);
        } else {
            for (const auto &[boundName, boundValue] : named)
                if (QStringView(boundName).mid(boundName.startsWith(u':') ? 1 : 0).compare(name, Qt::CaseInsensitive)
                    == 0)
                    value = boundValue;
        }
        statement->bind(int(n) + 1, value);
    }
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
        found = found || holdsNul(value);
    for (const auto &[name, value] : named)
        found = found || holdsNul(value);
    if (found)
        throw DbError(QString::fromUtf16(UserStatementOperation), NulCharacterText(), sql);
}

QString RowsOnlyText()
{
    return u"Bez uprawnień administratora można wykonać tylko zapytanie zwracające wiersze (SELECT)."_s;
}

ReadRows readUserStatement(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional,
                           const Bindings &named, bool rowsOnly)
{
    RefuseNulCharacter(sql, positional, named);
    if (engineOf(db) == Engine::Postgres)
        return readPostgres(db, sql, positional, named, nullptr, rowsOnly);
    checkOneSqliteStatement(db, sql);
    Query query(db, sql);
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
    if (engineOf(db) == Engine::Postgres) {
        int changed = 0;
        readPostgres(db, sql, positional, {}, &changed);
        return changed;
    }
    checkOneSqliteStatement(db, sql);
    Query query(db, sql);
    for (int i = 0; i < positional.size(); ++i)
        query.bindAt(i, positional[i]);
    query.exec();
    return query.numRowsAffected();
}

} // namespace tmr::db
