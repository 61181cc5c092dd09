#pragma once

// The progress window's estimate of the time a run still needs: the time
// so far scaled by the share of steps done, shown in one unit only.

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tmr {

// No estimate before a run has lasted more than this (0.00035 of a day).
inline constexpr qint64 FirstEstimateAfterMs = 30240;
// Nor sooner than this after the previous one (0.00012 of a day).
inline constexpr qint64 EstimateIntervalMs = 10368;

// The remaining time of a run at `position` of `maximum` steps after
// `elapsedMs`: maximum / position × elapsed − elapsed, in whole milliseconds
// (halves to even); 0 without a position.
qint64 RemainingTimeMs(qint64 position, qint64 maximum, qint64 elapsedMs);

// The label's text: "Pozostały czas :" and the first non-zero unit of the
// remaining time, " 3 godz" (whole hours, also past a day), else " 12 min",
// else " 40 sek"; the label alone under a second. 2 h 40 min reads " 2 godz".
QString RemainingTimeText(qint64 remainingMs);

// When the remaining time of a run is estimated: a run's start moment and
// the moment of its latest estimate.
class RemainingTimeEstimate
{
public:
    // A new run: start moment and latest estimate := now.
    void restart(const QDateTime &now);
    // A transfer's run: only the start moment := now.
    void restartStart(const QDateTime &now);

    // The label's new text when an estimate is due at `now`: the position is
    // above 0, more than FirstEstimateAfterMs have passed since the start and
    // more than EstimateIntervalMs since the latest estimate (which then
    // becomes now). Nothing otherwise.
    std::optional<QString> update(qint64 position, qint64 maximum, const QDateTime &now);

    const QDateTime &started() const { return m_started; }
    const QDateTime &lastUpdate() const { return m_lastUpdate; }

private:
    QDateTime m_started;
    QDateTime m_lastUpdate;
};

} // namespace tmr
