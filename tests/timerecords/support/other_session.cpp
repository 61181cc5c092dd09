/*
 * Runs a piece of database work on its own thread and connection while the test thread watches for
 * it to block on a lock and then collects its outcome. The two threads share atomics for the
 * server process id, the start and the end, and a failure text kept under a mutex.
 */
#include "other_session.h"

#include "db/connection.h"
#include "db/query.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace tmr::test {

OtherSession::OtherSession(const QString &connectionName, Work work)
{
    m_thread = std::thread([this, connectionName, work = std::move(work)] {
        try {
            const QSqlDatabase db = db::connection(connectionName);
            if (db::engineOf(db) == db::Engine::Postgres)
                m_pid = db::selectValue(db, u"SELECT pg_backend_pid()"_s).toInt();
            m_started = true;
            work(db);
        } catch (const std::exception &e) {
            std::lock_guard lock(m_mutex);
            m_failure = QString::fromUtf8(e.what());
        }
        // Runs after a failure as well, and before m_finished is set, so a session seen as
        // finished has already closed its connections.
        db::closeThreadConnections();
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
    if (db::engineOf(observer) != db::Engine::Postgres) {
        // SQLite shows no session's wait: only that the work has begun.
        while (!m_started && !m_finished && !deadline.hasExpired())
            QThread::msleep(1);
        return !m_finished;
    }
    while (!deadline.hasExpired()) {
        if (m_finished)
            return false;
        // The pid stays 0 until the thread has connected and asked for it; before that there is no
        // session to look up.
        if (m_pid != 0
            && db::selectValue(observer,
                               u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :PID AND wait_event_type = 'Lock'"_s,
                               {{u":PID"_s, m_pid.load()}})
                       .toInt()
                > 0)
            return true;
        QThread::msleep(5);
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
