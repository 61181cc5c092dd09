#pragma once

// Workstation time. Everything that needs "now" or "today" of this computer
// asks here, so tests can fix the time. The database server's time is not
// this clock: the database layer asks the engine for it.

#include <QDate>
#include <QDateTime>

namespace tmr {

// Source of the workstation's local date and time.
class Clock
{
public:
    virtual ~Clock();
    virtual QDateTime now() const = 0;
};

// Installs the clock workstationNow() reads and returns the one it replaces;
// nullptr restores the system clock. The caller keeps ownership.
Clock *setClock(Clock *clock);

QDateTime workstationNow();
QDate workstationToday();

// Reads the system's time zone once for the process: with TZ unset, the C
// library checks /etc/localtime again at every local date-time Qt builds,
// which costs a batch most of its reading of events. TZ is then set to
// ":/etc/localtime" (the same zone; a zone changed while the program runs
// is seen at its next start). A TZ already set stays. Called at the start
// of the program.
void ReadTimeZoneOnce();

// A clock standing still at a set time, installed for as long as it lives
// (the clock it replaced comes back on destruction).
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &now);
    ~FixedClock() override;
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

    QDateTime now() const override;
    void set(const QDateTime &now);
    void advanceSeconds(qint64 seconds);

private:
    QDateTime m_now;
    Clock *m_previous = nullptr;
};

} // namespace tmr
