/*
 * Runs a test's work on a second thread and lets the test's own thread find out when that work is
 * blocked on a lock. The constructor starts the thread at once, and the two sides share atomics:
 * on SQLite a busy handler raises m_busy, on PostgreSQL the thread publishes its backend's pid and
 * the observer's connection asks the server about it. An exception from the work is kept as text,
 * which finish() returns after the join.
 */
#include "other_session.h"

#include "db/connection.h"
#include "db/query.h"

#include <QDeadlineTimer>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

// As long as the data layer's SQLite connections wait for a held database.
constexpr int SqliteBusyWaitMs = 10'000;

struct BusyWait
{
    std::atomic<bool> *busy;
    QDeadlineTimer deadline;
};

// The busy handler of the other session's SQLite connection: tells that it
// waits, then waits as the busy timeout would.
int busyHandler(void *data, int attempts)
{
    auto *wait = static_cast<BusyWait *>(data);
    // SQLite counts attempts from 0 for each new wait, so every wait gets its own 10 seconds.
    if (attempts == 0)
        wait->deadline.setRemainingTime(SqliteBusyWaitMs);
    *wait->busy = true;
    if (wait->deadline.hasExpired())
        return 0;
    sqlite3_sleep(2);
    return 1;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // The QVariant holds the pointer itself, so its type name must match before the cast.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

bool waitsForLockOnServer(const QSqlDatabase &observer, int pid)
{
    db::selectValue(observer, u"SELECT pg_stat_clear_snapshot()"_s);
    const QString sql = u"SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "_s
        + (pid != 0 ? u"pid = :PID"_s : u"datname = current_database() AND pid <> pg_backend_pid()"_s);
    return db::selectValue(observer, sql, pid != 0 ? db::Bindings{{u":PID"_s, pid}} : db::Bindings{}).toInt() > 0;
}

OtherSession::OtherSession(const QString &connectionName, Work work)
{
    m_thread = std::thread([this, connectionName, work = std::move(work)] {
        // Declared outside the try because SQLite keeps a pointer to it until the handler is
        // replaced below.
        BusyWait wait{&m_busy, QDeadlineTimer()};
        sqlite3 *sqlite = nullptr;
        try {
            const QSqlDatabase db = db::connection(connectionName);
            if (db::engineOf(db) == db::Engine::Sqlite) {
                sqlite = sqliteHandle(db);
                if (sqlite)
                    sqlite3_busy_handler(sqlite, busyHandler, &wait);
            } else {
                m_pid = db::selectValue(db, u"SELECT pg_backend_pid()"_s).toInt();
            }
            work(db);
        } catch (const std::exception &e) {
            std::lock_guard lock(m_mutex);
            m_failure = QString::fromUtf8(e.what());
        }
        // The connection's own wait again, should it outlive the work.
        if (sqlite)
            sqlite3_busy_timeout(sqlite, SqliteBusyWaitMs);
        db::closeThreadConnections();
        // Set last, so whoever sees it finds the failure text stored.
        m_finished = true;
    });
}

OtherSession::~OtherSession()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool OtherSession::waitsForLock(const QSqlDatabase &observer)
{
    const QDeadlineTimer deadline(20'000);
    const bool sqlite = db::engineOf(observer) == db::Engine::Sqlite;
    while (!deadline.hasExpired()) {
        if (m_busy)
            return true;
        if (m_finished)
            return false;
        // Until the pid is published it is 0, which would match any other session of the database.
        if (!sqlite && m_pid != 0 && waitsForLockOnServer(observer, m_pid))
            return true;
        QThread::msleep(sqlite ? 1 : 5);
    }
    return false;
}

QString OtherSession::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_failure;
}

} // namespace tmr::test
