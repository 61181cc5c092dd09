#pragma once

// The background download of exchange rates: one worker thread per run of
// the program, started at the main window's first showing when program
// parameter 119 asks for it and the newest stored rate is older than
// today. It works on a database connection of its own, shows nothing and
// writes only rows of hkursy; a database error ends it silently, keeping
// the rows it posted.

#include "db/connection.h"

#include <QString>
#include <QThread>

#include <atomic>

namespace tmr::registers {

// TPOBIERZ, the worker: the silent download on its own connection.
class TPOBIERZ : public QThread
{
    Q_OBJECT

public:
    // The connection settings and the company's currency are copied here,
    // on the main thread; the worker reads nothing shared afterwards.
    TPOBIERZ(const db::ConnectionSettings &settings, const QString &companyCurrency, QObject *parent = nullptr);

    // Ends the run between days and stops a transfer under way.
    void requestStop() { m_stop = true; }

protected:
    void run() override;

private:
    db::ConnectionSettings m_settings;
    QString m_companyCurrency;
    std::atomic_bool m_stop{false};
};

// StartExchangeRateAutoUpdate: parameter 119 "1" and the newest row of
// hkursy (any currency) dated before today start one worker, at most once
// per run; a failure to start it is ignored. True when a worker started.
bool StartExchangeRateAutoUpdate();
// The running worker is asked to stop and waited for at most `waitMs`
// (the program's end: Qt aborts a program whose thread still runs).
void StopExchangeRateWorker(int waitMs = 5000);
// Whether a worker was started in this run (tests).
bool ExchangeRateWorkerStarted();
// Forgets the start, so the next call may start again (tests).
void ResetExchangeRateWorker();

} // namespace tmr::registers
