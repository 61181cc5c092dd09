#include "timerecords/ui/install_windows.h"

#include "foundation/ui/shell/main_window.h"
#include "timerecords/ui/batch_entry_points.h"
#include "timerecords/ui/company_calendar_window.h"
#include "timerecords/ui/emergency_shift_window.h"
#include "timerecords/ui/ftp_exchange_entry_points.h"
#include "timerecords/ui/module_actions.h"
#include "timerecords/ui/reader_event_lists.h"
#include "timerecords/ui/task_hours_report_window.h"
#include "timerecords/ui/time_card_window.h"
#include "timerecords/ui/work_cards_window.h"

namespace tmr::timerecords {

void installWindows()
{
    setOpener(TimeCardOpener, std::function<void(QWidget *, int, int, int, int)>(&openTimeCard));
    installBatchEntryPoints();
    installCompanyCalendar();
    installReaderEventWindows();
    installFtpExchange();
    installEmergencyShiftWindow();
    installWorkCards();
    installTaskHoursReport();
    setOpener(SetupModuleMainWindowHook, std::function<void(TOKNOF &)>(&SetupModuleMainWindow));
}

} // namespace tmr::timerecords
