#pragma once

// Guards against opening a second edit window over a list while one is open.

class QWidget;

namespace tmr {

// When the window exists and is showing: mode 0 tells "Okienko edycji pozycji
// jest już otwarte", mode 1 "Przed zamknięcim należy zamknąć okienko edycji
// pozycji" (other modes tell nothing); then the window is restored when
// minimised, raised and given the focus, and the result is true. Otherwise
// nothing happens and the result is false.
bool FocusOpenEditWindow(QWidget *window, int mode);

} // namespace tmr
