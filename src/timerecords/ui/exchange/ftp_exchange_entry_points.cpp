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
// received, the files sent): refused to a user who may only view. With a
// question, it runs only after "Tak" ("Nie" the default).
void runExchange(bool (*exchange)(const QSqlDatabase &), const char16_t *question = nullptr)
{
    if (!CheckWriteRight())
        return;
    if (question && !askDestructive(QString::fromUtf16(question)))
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
    // The HR data go out and come in whole, without a dialog before them:
    // each asks first. The schedules' transfers ask through their period
    // dialog and for each file received.
    setOpener(SendHrDataByFtp, std::function<void()>([] { runExchange(&SendHrData, SendHrDataQuestion); }));
    setOpener(ReceiveHrDataByFtp,
              std::function<void()>([] { runExchange(&ReceiveHrData, ReceiveHrDataQuestion); }));
    setOpener(SendSchedulesByFtp, std::function<void()>([] {
        runExchange([](const QSqlDatabase &db) {
            PeriodDialogsForBatch dialogs;
            return SendSchedules(db, dialogs);
        });
    }));
    setOpener(ReceiveSchedulesByFtp, std::function<void()>([] { runExchange(&ReceiveSchedules); }));
}

} // namespace tmr::timerecords
