#pragma once

// Runs a stretch of a test in another time zone: the process's local time
// (QDateTime, the C library) follows TZ from the next conversion on, and the
// zone before is put back at the end of the scope.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tmr::test {

class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &zone)
        : m_before(qgetenv("TZ")), m_wasSet(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_wasSet)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    QByteArray m_before;
    bool m_wasSet;
};

} // namespace tmr::test
