#include "timerecords/ui/install_windows.h"

#include "timerecords/ui/batch_entry_points.h"
#include "timerecords/ui/time_card_window.h"

namespace tmr::timerecords {

void installWindows()
{
    setOpener(TimeCardOpener, std::function<void(QWidget *, int, int, int, int)>(&openTimeCard));
    installBatchEntryPoints();
}

} // namespace tmr::timerecords
