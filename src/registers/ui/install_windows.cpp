#include "registers/ui/install_windows.h"

#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/openers.h"
#include "registers/ui/template_lists.h"

using namespace Qt::StringLiterals;

namespace tmr::registers {

void installWindows()
{
    setOpener<MainWindowActionOpener>(u"Action17"_s, [](TOKNOF &) { ShowEmailTemplates(); });
    setOpener<MainWindowActionOpener>(u"Action25"_s, [](TOKNOF &) { ShowSmsTemplates(); });
}

} // namespace tmr::registers
