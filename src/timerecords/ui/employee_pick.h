#pragma once

// The employee pick of the working-time windows: the suite's employee
// catalogue library through the module call, or, when no library answers
// (a stock Linux install), the program's own catalogue as a picker.

#include <QList>

class QWidget;

namespace tmr::timerecords {

enum class EmployeePick {
    One = 1,      // wPARAM slot 1 "1"
    Several = 2,  // wPARAM slot 1 "2"
};

// Asks the user for employees: the call record is emptied, slot 0 := "0"
// and slot 1 := the mode, then the catalogue library is called. For several
// employees a result other than 0 and -99 means a choice, whose ids are the
// slots 0 to 50 (12 skipped, and 1 while it still holds the mode) holding a
// positive whole number, in slot order; for one employee a result above 0 is the chosen KON_ID. When the
// call is not handled (-99) the program's catalogue picker is asked, if it
// is registered (otherwise the loader's message has been shown). The ids,
// or none when nothing was chosen.
QList<int> PickEmployees(QWidget *owner, EmployeePick mode);

// The ids the catalogue left in wPARAM after a pick in `mode` (see PickEmployees).
QList<int> ChosenIdsInCallRecord(EmployeePick mode);

} // namespace tmr::timerecords
