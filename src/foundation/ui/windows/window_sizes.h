#pragma once

// Sizes of windows, panels and grid columns. The widths the program gives
// were measured with the original platform's 8-point font; they are scaled
// by one factor so that texts fit in our font as they did there.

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

} // namespace tmr
