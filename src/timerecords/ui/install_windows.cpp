#include "timerecords/ui/install_windows.h"

#include "foundation/ui/shell/main_window.h"
#include "timerecords/ui/batch/batch_entry_points.h"
#include "timerecords/ui/calendar/company_calendar_window.h"
#include "timerecords/ui/presence/emergency_shift_window.h"
#include "timerecords/ui/exchange/ftp_exchange_entry_points.h"
#include "timerecords/ui/module_actions.h"
#include "timerecords/ui/presence/reader_event_lists.h"
#include "timerecords/ui/work_cards/task_hours_report_window.h"
#include "timerecords/ui/time_card/time_card_window.h"
#include "timerecords/ui/work_cards/work_cards_window.h"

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
