/*
 * Decides whether newer rates may be missing and, if so, runs the download on a thread of its own.
 * StartExchangeRateAutoUpdate creates the worker and records it in the one WorkerState; run()
 * opens the thread's connection and calls DownloadExchangeRates. StopExchangeRateWorker reaches
 * the running download through the atomic flag whose address run() passed on.
 */
#include "registers/exchange_rates/rate_worker.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "platform/clock.h"
#include "registers/exchange_rates/exchange_rates.h"
#include "registers/exchange_rates/rate_download.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

const QString workerConnection = u"TPOBIERZ"_s;

struct WorkerState
{
    bool started = false;
    // Turns null by itself when the finished worker is deleted, while `started` stays true and
    // blocks a second start.
    QPointer<TPOBIERZ> worker;
};

WorkerState &state()
{
    static WorkerState s;
    return s;
}

} // namespace

TPOBIERZ::TPOBIERZ(const db::ConnectionSettings &settings, const QString &companyCurrency, QObject *parent)
    : QThread(parent), m_settings(settings), m_companyCurrency(companyCurrency)
{
    setObjectName(u"TPOBIERZ"_s);
}

void TPOBIERZ::run()
{
    try {
        // Lives inside the try block so that this handle is gone before closeThreadConnections()
        // runs.
        const QSqlDatabase db = db::openConnection(workerConnection, m_settings);
        RateDownload download;
        download.interactive = false;
        download.companyCurrency = m_companyCurrency;
        download.stop = &m_stop;
        DownloadExchangeRates(db, download);
    } catch (...) {
        // Silent: the rows posted so far stay.
    }
    db::closeThreadConnections();
}

bool StartExchangeRateAutoUpdate()
{
    WorkerState &s = state();
    if (s.started)
        return false;
    try {
        if (SystemParameter(119) != u"1"_s)
            return false;
        const QSqlDatabase db = dataModule().POLACZENIE();
        const QVariant newest = db::selectValue(db, u"SELECT MAX(KUR_DATA) AS DATA FROM hkursy "_s);
        QDate day = newest.toDateTime().date();
        if (!day.isValid())
            day = QDate::fromString(newest.toString().left(10), u"yyyy-MM-dd"_s);
        // With no date to read, as in an empty table, the mapping row's day stands in.
        if (!day.isValid())
            day = MappingRowDate().date();
        if (day >= workstationToday())
            return false;
        auto *worker = new TPOBIERZ(dataModule().settings(), wSYSTEM.get(SystemSlot::Currency));
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        // Set only once the worker exists: a refusal or an exception above leaves it false, and a
        // later call checks again.
        s.started = true;
        s.worker = worker;
        worker->start();
        return true;
    } catch (...) {
        return false; // a failure to start the worker is ignored
    }
}

void StopExchangeRateWorker(int waitMs)
{
    WorkerState &s = state();
    if (!s.worker)
        return;
    s.worker->requestStop();
    // Returns when the thread has ended or the time is up, whichever comes first.
    s.worker->wait(QDeadlineTimer(waitMs));
}

bool ExchangeRateWorkerStarted()
{
    return state().started;
}

void ResetExchangeRateWorker()
{
    StopExchangeRateWorker();
    state().started = false;
}

} // namespace tmr::registers
