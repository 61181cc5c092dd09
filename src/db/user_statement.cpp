#include "db/user_statement.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/pg_statement.h"
#include "db/sqlite_statement.h"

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

ReadRows readPostgres(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional,
                      const Bindings &named, int *changed)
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

ReadRows readUserStatement(const QSqlDatabase &db, const QString &sql, const QList<QVariant> &positional,
                           const Bindings &named)
{
    if (engineOf(db) == Engine::Postgres)
        return readPostgres(db, sql, positional, named, nullptr);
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
