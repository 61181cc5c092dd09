#pragma once

// How every popup menu is shown: QMenu::exec at the given point, unless a
// test (or a run without a person) chooses in the user's place through the
// installed runner.

#include <functional>

class QAction;
class QMenu;
class QPoint;

namespace tmr {

// The action chosen in the menu, or nullptr when it was closed without one.
using MenuRunner = std::function<QAction *(QMenu &menu, const QPoint &at)>;

// Replaces the runner; an empty function restores QMenu::exec. Returns the
// one it replaces.
MenuRunner setMenuRunner(MenuRunner runner);

// Replaces what shows a menu no runner answers: QMenu::exec in the program,
// an immediate failure in the tests. Returns the one it replaces.
MenuRunner setFallbackMenuRunner(MenuRunner fallback);

// Shows the menu at `at` (global coordinates) and gives the action chosen.
QAction *showMenu(QMenu &menu, const QPoint &at);

// Shows the menu at the mouse.
QAction *showMenuAtCursor(QMenu &menu);

} // namespace tmr
