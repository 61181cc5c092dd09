#pragma once

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tmr::test {

// Work run as another workstation runs it: on a thread of its own, on its
// own connection of the logical connection `connectionName`. The tests of
// workstations taking turns on PostgreSQL start it, wait until it waits for
// a lock another session holds (never for a fixed time), then let go.
class OtherSession
{
public:
    using Work = std::function<void(const QSqlDatabase &db)>;
    OtherSession(const QString &connectionName, Work work);
    // Waits for the work to end.
    ~OtherSession();
    OtherSession(const OtherSession &) = delete;
    OtherSession &operator=(const OtherSession &) = delete;

    // Waits, asking the server on `observer` (PostgreSQL), until the work
    // waits for a lock or has ended: true when it waits. Gives up after
    // 20 seconds (false). On SQLite, which shows no session's wait, only
    // until the work has begun: true unless it has ended.
    bool waitsForLock(const QSqlDatabase &observer);
    // Waits for the work to end; the text of an exception it threw, or empty.
    QString finish();
    bool finished() const { return m_finished; }

private:
    std::atomic<int> m_pid{0};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished{false};
    std::mutex m_mutex;
    QString m_failure;
    std::thread m_thread;
};

} // namespace tmr::test
