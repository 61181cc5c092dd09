#pragma once

// Windows created on first use and kept for the rest of the run. Each is
// placed under the window that opens it and is destroyed before the program
// closes its database connections (or when the application quits), newest
// first, so no kept window outlives the data it shows.

#include <QPointer>
#include <QWidget>

#include <type_traits>

namespace tmr {

// Moves `window` under `owner`, its window flags kept; a null owner, or the
// parent it already has, leaves it as it is.
void placeUnderOwner(QWidget &window, QWidget *owner);

// Destroys every kept window still alive, newest first.
void closeKeptWindows();

// Puts a window made elsewhere under the same rule: destroyed by
// closeKeptWindows (or when the application quits) if still alive.
void keepUntilQuit(QWidget *window);

namespace detail {

template <typename W, typename Tag>
QPointer<W> &keptSlot()
{
    static QPointer<W> window;
    return window;
}

} // namespace detail

// The one window of type W (one per Tag, where one type serves several
// kept windows), created on first use under `owner`; later calls move it
// under their owner. `created`, when given, tells whether this call made it
// (the caller then sets it up).
template <typename W, typename Tag = W>
W &keptWindow(QWidget *owner = nullptr, bool *created = nullptr);

// The kept window of type W (and Tag) when it was made and still lives,
// else null; nothing is created or moved.
template <typename W, typename Tag = W>
W *existingKeptWindow()
{
    return detail::keptSlot<W, Tag>();
}

template <typename W, typename Tag>
W &keptWindow(QWidget *owner, bool *created)
{
    if (created)
        *created = false;
    QPointer<W> &window = detail::keptSlot<W, Tag>();
    if (!window) {
        if constexpr (std::is_constructible_v<W, QWidget *>)
            window = new W(owner);
        else {
            window = new W;
            placeUnderOwner(*window, owner);
        }
        keepUntilQuit(window);
        if (created)
            *created = true;
    } else {
        placeUnderOwner(*window, owner);
    }
    return *window;
}

} // namespace tmr
