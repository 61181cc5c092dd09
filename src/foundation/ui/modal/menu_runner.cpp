/*
 * Shows popup menus in up to three stages: the installed runner, then the fallback, then
 * QMenu::exec when both are empty. A runner's answer is final: a null action from it means no
 * choice and does not pass the menu on to the fallback.
 */
#include "foundation/ui/modal/menu_runner.h"

#include "platform/waiting_check.h"

#include <QCursor>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Created on the first call, so a runner can be set even during another source file's static
// initialisation.
MenuRunner &menuRunner()
{
    static MenuRunner current;
    return current;
}

MenuRunner &menuFallback()
{
    static MenuRunner current;
    return current;
}

} // namespace

MenuRunner setFallbackMenuRunner(MenuRunner replacement)
{
    MenuRunner previous = std::move(menuFallback());
    menuFallback() = std::move(replacement);
    return previous;
}

MenuRunner setMenuRunner(MenuRunner replacement)
{
    MenuRunner previous = std::move(menuRunner());
    menuRunner() = std::move(replacement);
    return previous;
}

QAction *showMenu(QMenu &menu, const QPoint &at)
{
    checkBeforeWaiting(u"menu "_s + menu.objectName());
    // A copy: the runner may install another one while it chooses.
    const MenuRunner run = menuRunner();
    if (run)
        return run(menu, at);
    const MenuRunner last = menuFallback();
    return last ? last(menu, at) : menu.exec(at);
}

QAction *showMenuAtCursor(QMenu &menu)
{
    return showMenu(menu, QCursor::pos());
}

} // namespace tmr
