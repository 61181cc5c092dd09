/*
 * Carries a window's placement between the widget and the stored text. Storing reads the state and
 * the normal geometry into a WindowGeometry and writes it as text under a key made from the object
 * name and the suffix. Loading merges the stored text with the current geometry and applies the
 * outcome to the widget. The object name must therefore be set before the call and be the same for
 * both directions.
 */
#include "foundation/ui/windows/window_placement_widget.h"

#include "foundation/data/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tmr {

namespace {

bool isPlacedWindow(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

WindowGeometry geometryOf(const QWidget *window)
{
    WindowGeometry g;
    if (window->isMinimized())
        g.state = WindowGeometry::State::Minimized;
    else if (window->isMaximized())
        g.state = WindowGeometry::State::Maximized;
    // geometry() of a maximised window is the maximised rectangle, so the normal one is asked for;
    // it may be invalid, and then the current rectangle serves.
    g.rect = g.state == WindowGeometry::State::Normal ? window->geometry() : window->normalGeometry();
    if (!g.rect.isValid())
        g.rect = window->geometry();
    return g;
}

QRect availableArea(const QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

void LoadSaveWindowPlacement(QWidget *window, bool load, QString &state, const QString &suffix)
{
    // Here `state` keeps what the caller passed in, whereas a missing stored placement clears it.
    if (!isPlacedWindow(window))
        return;
    const QString key = BaseFormName(window->objectName()) + suffix;
    if (!load) {
        writeWindowPlacement(key, placementText(geometryOf(window)), state);
        return;
    }
    const std::optional<StoredPlacement> stored = readWindowPlacement(key);
    if (!stored) {
        state.clear();
        return;
    }
    const WindowGeometry g =
        applyPlacementText(stored->placement, geometryOf(window), window->isVisible(), availableArea(window));
    // The normal geometry first, so a maximised window returns to it.
    const Qt::WindowStates states = window->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    window->setWindowState(states);
    if (g.usePosition)
        window->setGeometry(g.rect);
    else
        window->resize(g.rect.size());
    // Only the maximised state is applied again; a window is not reopened minimised.
    if (g.state == WindowGeometry::State::Maximized)
        window->setWindowState(states | Qt::WindowMaximized);
    state = stored->state;
}

} // namespace tmr
