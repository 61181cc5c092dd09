#include "employees/ui/install_windows.h"
#include "employees/ui/vacation_pay_window.h"

namespace tmr::employees {

void installWindows()
{
    installVacationPayWindow();
}

} // namespace tmr::employees
