/*
 * Brings an edit window that is already showing to the front, with a message chosen by the mode,
 * and returns whether there was one.
 */
#include "foundation/ui/windows/edit_window_focus.h"
#include "platform/messages.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace tmr {

bool FocusOpenEditWindow(QWidget *window, int mode)
{
    if (!window || !window->isVisible())
        return false;
    if (mode == 0)
        info(u"Okienko edycji pozycji jest już otwarte"_s);
    else if (mode == 1)
        info(u"Przed zamknięcim należy zamknąć okienko edycji pozycji"_s);
    // Raising a minimised window would not restore it.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace tmr
