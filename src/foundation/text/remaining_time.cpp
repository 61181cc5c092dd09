/*
 * Estimates how long a run still needs and words it for a label. RemainingTimeEstimate must be
 * started first; its update() then decides whether an estimate is due, and passes the elapsed time
 * through RemainingTimeMs to RemainingTimeText.
 */
#include "foundation/text/remaining_time.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr {

qint64 RemainingTimeMs(qint64 position, qint64 maximum, qint64 elapsedMs)
{
    if (position <= 0 || maximum <= 0 || elapsedMs <= 0)
        return 0;
    const double elapsed = double(elapsedMs);
    // With 25 of 100 steps done in 60000 ms this is 4 × 60000 - 60000 = 180000, shown as " 3 min".
    const double remaining = double(maximum) / double(position) * elapsed - elapsed;
    // A position at or past the maximum leaves nothing to wait for.
    if (!(remaining > 0))
        return 0;
    return qint64(std::nearbyint(remaining));
}

QString RemainingTimeText(qint64 remainingMs)
{
    QString text = u"Pozostały czas :"_s;
    if (remainingMs <= 0)
        return text;
    // Whole hours, not the hour of the day: a run of 26 more hours reads
    // "26 godz".
    const qint64 hours = remainingMs / 3600000;
    const qint64 minutes = remainingMs / 60000 % 60;
    const qint64 seconds = remainingMs / 1000 % 60;
    if (hours != 0)
        text += u' ' + QString::number(hours) + u" godz"_s;
    else if (minutes != 0)
        text += u' ' + QString::number(minutes) + u" min"_s;
    else if (seconds != 0)
        text += u' ' + QString::number(seconds) + u" sek"_s;
    return text;
}

void RemainingTimeEstimate::restart(const QDateTime &now)
{
    m_started = now;
    m_lastUpdate = now;
}

void RemainingTimeEstimate::restartStart(const QDateTime &now)
{
    m_started = now;
    // An invalid moment makes msecsTo return 0, so without this no estimate would ever come due.
    if (!m_lastUpdate.isValid())
        m_lastUpdate = now;
}

std::optional<QString> RemainingTimeEstimate::update(qint64 position, qint64 maximum, const QDateTime &now)
{
    if (position <= 0 || !m_started.isValid())
        return std::nullopt;
    const qint64 elapsed = m_started.msecsTo(now);
    // Both limits are strict: an elapsed time of exactly 30240 ms still gives nothing.
    if (elapsed <= FirstEstimateAfterMs || m_lastUpdate.msecsTo(now) <= EstimateIntervalMs)
        return std::nullopt;
    m_lastUpdate = now;
    return RemainingTimeText(RemainingTimeMs(position, maximum, elapsed));
}

} // namespace tmr
