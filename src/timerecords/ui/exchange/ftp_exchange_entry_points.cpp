#include "timerecords/ui/exchange/ftp_exchange_entry_points.h"

#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "platform/messages.h"
#include "timerecords/batch/batch_entry_points.h"
#include "timerecords/exchange/hr_data_exchange.h"
#include "timerecords/exchange/schedule_exchange.h"
#include "timerecords/ui/batch/batch_entry_points.h"
#include "timerecords/ui/window_openers.h"

namespace tmr::timerecords {

namespace {

// Runs an exchange on the data module's connection; an error (of the
// database, say) is shown and ends it. Every exchange writes (the data
// received, the files sent): refused to a user who may only view.
void runExchange(bool (*exchange)(const QSqlDatabase &))
{
    if (!CheckWriteRight())
        return;
    try {
        exchange(dataModule().POLACZENIE());
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace

void installFtpExchange()
{
    setOpener(SendHrDataByFtp, std::function<void()>([] { runExchange(&SendHrData); }));
    setOpener(ReceiveHrDataByFtp, std::function<void()>([] { runExchange(&ReceiveHrData); }));
    setOpener(SendSchedulesByFtp, std::function<void()>([] {
        runExchange([](const QSqlDatabase &db) {
            PeriodDialogsForBatch dialogs;
            return SendSchedules(db, dialogs);
        });
    }));
    setOpener(ReceiveSchedulesByFtp, std::function<void()>([] { runExchange(&ReceiveSchedules); }));
}

} // namespace tmr::timerecords
