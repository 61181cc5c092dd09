#pragma once

// Windows within the screen: every window the program shows is sized and
// placed within the available geometry of its screen.

#include <QRect>

class QWidget;

namespace tmr {

// A window's frame fitted into an area: no wider or taller than the area,
// and moved onto it by the least distance.
QRect FitWithin(QRect frame, const QRect &area);

// The available geometry (without task bars) of the screen a window is on:
// the screen under the centre of its frame, else the screen of its owner,
// else the primary screen. A window placed outside today's screens counts
// as on the primary one.
QRect AvailableScreenArea(const QWidget *window);

// Sizes and moves a top-level window so that its frame (title bar
// included) lies within the available geometry of its screen. A minimum
// size that would not fit is lowered to what fits. Maximised and
// full-screen windows, popups and tool tips are left alone.
void KeepOnScreen(QWidget *window);

// Keeps every window the program shows on its screen: each time a
// top-level window is shown, and when a shown one grows past the screen.
// Installed once on the application.
void KeepWindowsOnScreen();

} // namespace tmr
