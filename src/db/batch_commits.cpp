#include "db/batch_commits.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/sqlite_statement.h"
#include "db/transaction.h"

#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

const QString operation = u"zapis wsadowy"_s;

// The first column of the first row of a statement without parameters.
QString pragmaValue(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0).toString();
}

} // namespace

BatchCommits::BatchCommits(const QSqlDatabase &db)
    : m_db(db)
{
    if (!m_db.isOpen() || transactionDepth(m_db) > 0)
        return;
    if (engineOf(m_db) == Engine::Postgres) {
        const QString level = pragmaValue(m_db, u"SHOW synchronous_commit"_s);
        // Already off: an enclosing batch, or the server's own choice.
        if (level.isEmpty() || level == u"off"_s)
            return;
        QSqlQuery query(m_db);
        if (query.exec(u"SET synchronous_commit TO off"_s)) {
            m_previous = level;
            m_postgres = true;
        }
        return;
    }
    // SQLite refuses to change the setting inside a transaction, and
    // synchronous NORMAL is safe from corruption in WAL mode only.
    if (pragmaValue(m_db, u"PRAGMA journal_mode"_s).compare(u"wal"_s, Qt::CaseInsensitive) != 0)
        return;
    const QString level = pragmaValue(m_db, u"PRAGMA synchronous"_s);
    // Already NORMAL or lower: an enclosing batch, or the connection's own choice.
    if (level.isEmpty() || level.toInt() <= 1)
        return;
    QSqlQuery query(m_db);
    if (query.exec(u"PRAGMA synchronous = NORMAL"_s))
        m_previous = level;
}

BatchCommits::~BatchCommits()
{
    try {
        finish();
    } catch (const DbError &) {
        // The destructor runs on the way out of a failed or cancelled batch,
        // whose own error is the one reported.
    }
}

void BatchCommits::finish()
{
    if (m_previous.isEmpty())
        return;
    const QString level = m_previous;
    m_previous.clear();
    if (!m_db.isOpen())
        return;
    if (m_postgres) {
        execute(m_db, u"SELECT set_config('synchronous_commit', :LEVEL, false)"_s, {{u":LEVEL"_s, level}});
        // A commit that writes waits for the disk, and the log is written
        // in order: with it every asynchronous commit of the batch is on disk.
        Transaction transaction(m_db);
        selectValue(m_db, u"SELECT txid_current()"_s);
        transaction.commit();
        return;
    }
    QSqlQuery query(m_db);
    const QString restore = u"PRAGMA synchronous = "_s + QString::number(level.toInt());
    if (!query.exec(restore))
        throw DbError(operation, query.lastError(), restore);
    // The log holds every commit made since the last checkpoint (which
    // synced what it copied): one sync makes the whole batch durable.
    sqlite3 *handle = sqliteHandle(m_db);
    sqlite3_file *log = nullptr;
    if (!handle || sqlite3_file_control(handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK)
        throw DbError(operation, u"Brak dostępu do dziennika zapisu bazy danych."_s);
    if (log && log->pMethods && log->pMethods->xSync(log, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        throw DbError(operation, u"Nie udało się zapisać dziennika bazy danych na dysk."_s);
}

} // namespace tmr::db
