#pragma once

// The task-hours report "Raport realizacji zadań" in the generic list
// window (object name "TMRO2"): opened for everybody without a period by
// the module action, and for one employee's month by the time card.

namespace tmr {
class TSYSF;
}

namespace tmr::timerecords {

// The kept list window configured for the employee (0 or less: all) and
// the period (year or month 0 or less: chosen by the user, else fixed),
// placed, not yet shown.
TSYSF &PrepareTaskHoursReport(int employeeId, int year, int month);
// Prepares the report and shows it modally; the modal result.
int ShowTaskHoursReport(int employeeId, int year, int month);

// Registers the report's openers.
void installTaskHoursReport();

} // namespace tmr::timerecords
