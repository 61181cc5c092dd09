#pragma once

// Window placement per user: dictionary rows of kind 40 (SLO_KOD the
// window's key and a suffix, SLO_NAZWA the nick, SLO_PAR1 the placement
// text, SLO_PAR2 a free state text of the window). The arithmetic lives
// here; foundation/ui applies it to a widget.

#include <QRect>
#include <QString>

#include <optional>

namespace tmr {

inline constexpr int WindowPlacementKind = 40;

// The key under which a window's placement and grid layouts are stored: its
// component name without a copy number ("PRACOWF1_2" -> "PRACOWF1"; a name
// ending in "_" loses it; "TMR_SKLEP" stays whole).
QString BaseFormName(const QString &componentName);

// State and normal geometry of a window.
struct WindowGeometry
{
    enum class State { Normal, Minimized, Maximized };
    State state = State::Normal;
    QRect rect;              // left, top, width, height of the normal window
    bool usePosition = true; // false: the window system places the window
};

// Applies a stored placement text ("WindowState=wsNormal;Left=..;Top=..;
// Width=..;Height=..;") to a window's geometry. "wsNormal" and "wsMinimized"
// give the normal state, "wsMaximized" the maximised one; before the window
// is first shown the normal state keeps the stored position and the
// maximised one leaves the position to the window system. A value that is
// not a number is skipped. A normal window is then fitted to the screen.
WindowGeometry applyPlacementText(const QString &text, WindowGeometry current, bool visible,
                                  const QRect &screen);

// Fits a normal window into the screen's available area, in this order: a
// window wider than the screen gets its width and the left edge; one
// higher than the screen's height - 19 gets that height and the top edge;
// a left edge beyond width - 30 or a top edge beyond height - 30 moves to
// the screen's edge; so does a left or top edge before the screen's.
QRect fitToScreen(QRect rect, const QRect &screen);

// The placement text of a normal or maximised window; empty for a
// minimised one (which keeps the stored placement).
QString placementText(const WindowGeometry &geometry);

// The stored row of a window's key (BaseFormName + suffix) for the user in
// wSYSTEM slot 2.
struct StoredPlacement
{
    QString placement; // SLO_PAR1
    QString state;     // SLO_PAR2
};
std::optional<StoredPlacement> readWindowPlacement(const QString &key);
// Stores the state text and, unless `placement` is empty, the placement text.
void writeWindowPlacement(const QString &key, const QString &placement, const QString &state);

} // namespace tmr
