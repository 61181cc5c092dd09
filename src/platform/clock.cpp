#include "platform/clock.h"

#include <atomic>
#include <ctime>

namespace tmr {

namespace {
std::atomic<Clock *> installedClock{nullptr};
}

Clock::~Clock() = default;

Clock *setClock(Clock *clock)
{
    return installedClock.exchange(clock);
}

QDateTime workstationNow()
{
    const Clock *clock = installedClock.load();
    return clock ? clock->now() : QDateTime::currentDateTime();
}

QDate workstationToday()
{
    return workstationNow().date();
}

FixedClock::FixedClock(const QDateTime &now)
    : m_now(now), m_previous(setClock(this))
{
}

FixedClock::~FixedClock()
{
    setClock(m_previous);
}

QDateTime FixedClock::now() const
{
    return m_now;
}

void FixedClock::set(const QDateTime &now)
{
    m_now = now;
}

void FixedClock::advanceSeconds(qint64 seconds)
{
    m_now = m_now.addSecs(seconds);
}

void ReadTimeZoneOnce()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace tmr
