#pragma once

// A kept window on one employee's month (its ID, ROK and MC), shown
// modally over its caller.

#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

namespace tmr::timerecords {

template <typename Window>
void showEmployeeMonth(QWidget *owner, int employeeId, int year, int month)
{
    Window &window = keptWindow<Window>(owner);
    window.ID = employeeId;
    window.ROK = year;
    window.MC = month;
    showModal(window);
}

} // namespace tmr::timerecords
