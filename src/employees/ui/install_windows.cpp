#include "employees/ui/install_windows.h"

namespace tmr::employees {

void installWindows()
{
}

} // namespace tmr::employees
