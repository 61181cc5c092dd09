#pragma once

// Sizes of windows, panels and grid columns. The widths the program gives
// were measured with the original platform's 8-point font; they are scaled
// by one factor so that texts fit in our font as they did there.

#include <QRect>

class QWidget;

namespace tmr {

// The average character width of the original 8-point font, in pixels:
// Windows' horizontal dialog base unit of that font at 96 dpi.
inline constexpr double OriginalAverageCharWidth = 6.0;

// Our font's average character width (of the 52 letters A-Z and a-z, as
// Windows measures it) against the original's. Read from the application's
// font (measured again when that font changes), so a font set at start-up
// counts.
double WidthScale();

// A width the program gives for the original font, in our pixels.
int ScaledWidth(int width);

// Before a window opens: at least its layout's size hint, and centred over
// its owner (the window of `owner`, else of its parent widget, else the
// active window that opens it), kept on the owner's screen. A window
// without an owner keeps its position.
void FitAndCentre(QWidget *window, const QWidget *owner = nullptr);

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
