/*
 * Fills three opener slots: two lambdas that show their window modally when the slot is run, and
 * the function openEmployeeEvents, so that other code can reach these windows through the slots
 * alone.
 */
#include "timerecords/ui/presence/attendance_report_window.h"
#include "timerecords/ui/presence/breaks_window.h"
#include "timerecords/ui/presence/employee_events_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/presence/reader_event_lists.h"
#include "timerecords/ui/window_openers.h"

namespace tmr::timerecords {

void installReaderEventWindows()
{
    setOpener(OpenBreaksAtWork, std::function<void()>([] { showModal(TMRF6()); }));
    setOpener(OpenAttendanceReport, std::function<void()>([] { showModal(TMRF5()); }));
    setOpener(OpenEmployeeEvents, std::function<void(QWidget *, int, int, int)>(&openEmployeeEvents));
}

} // namespace tmr::timerecords
