#pragma once

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tmr::test {

// PostgreSQL, asked on `observer`: whether the session `pid` (0: any other
// session of the observer's database) waits for a lock. Right also while
// the observer holds a transaction, whose view of the sessions would
// otherwise stay the one of its first look.
bool waitsForLockOnServer(const QSqlDatabase &observer, int pid = 0);

// Work run as another workstation runs it: on a thread of its own, on its
// own connection of the logical connection `connectionName`. The tests of
// workstations taking turns start it, wait until it waits for a lock
// another connection holds (never for a fixed time), then let go.
class OtherSession
{
public:
    using Work = std::function<void(const QSqlDatabase &db)>;
    OtherSession(const QString &connectionName, Work work);
    // Waits for the work to end.
    ~OtherSession();
    OtherSession(const OtherSession &) = delete;
    OtherSession &operator=(const OtherSession &) = delete;

    // Waits until the work waits for a lock, or has ended: true when it
    // waits. PostgreSQL: the server, asked on `observer`, shows its session
    // waiting for a lock; SQLite: the engine has found the database held and
    // called the connection's busy handler, which then waits as the data
    // layer's busy timeout does. Gives up after 20 seconds (false).
    bool waitsForLock(const QSqlDatabase &observer);
    // Waits for the work to end; the text of an exception it threw, or empty.
    QString finish();
    bool finished() const { return m_finished; }

private:
    std::atomic<int> m_pid{0};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_mutex;
    QString m_failure;
    std::thread m_thread;
};

} // namespace tmr::test
