#pragma once

// The batch procedures of the working-time records as actions start them:
// without arguments, on the data module's connection, asking for their
// period with the shared period dialogs. Later windows (the module's
// actions on the main window) reach them through the openers below.

#include "foundation/ui/shell/openers.h"
#include "timerecords/batch/batch_period.h"

#include <functional>

class QDialog;

namespace tmr::timerecords {

// The shared TSYSF13 and TSYSF6 answering the batch procedures: the range
// preset as asked, accepted with Yes; the year and month with Label3
// "Jednostka :" and ComboBox1 (the units, the first preset) shown for the
// dialog and hidden again after it.
class PeriodDialogsForBatch : public BatchPeriodDialogs
{
public:
    std::optional<PeriodDates> askDates(const QString &from, const QString &to) override;
    std::optional<PeriodAndUnit> askPeriodAndUnit(const QStringList &units) override;
    void proposeMonth(int year, int month) override;
    // TSYSF6 as it is, without the unit choice.
    std::optional<PeriodAndUnit> askPeriod() override;
};

// The procedures; a database error is shown and ends the procedure.
void ImportReaderEvents();
void GenerateSchedules();
void BookScheduleAsExecuted();
void SetUpYearVacation();
void VerifyMonthRecords();

// Their openers, registered by installBatchEntryPoints().
inline constexpr OpenerKey<void()> ImportReaderEventsOpener{u"ImportReaderEvents"};
inline constexpr OpenerKey<void()> GenerateSchedulesOpener{u"GenerateSchedules"};
inline constexpr OpenerKey<void()> BookScheduleAsExecutedOpener{u"BookScheduleAsExecuted"};
inline constexpr OpenerKey<void()> SetUpYearVacationOpener{u"SetUpYearVacation"};
inline constexpr OpenerKey<void()> VerifyMonthRecordsOpener{u"VerifyMonthRecords"};

void installBatchEntryPoints();

} // namespace tmr::timerecords
