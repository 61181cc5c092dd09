#pragma once

// Colour values as the program stores them (dictionary colours, user
// settings, font settings): a Windows colour number, 0x00BBGGRR, with red in
// the lowest byte; a negative number is a system colour (0xFF000000 + the
// index of the system colour, such as 13 for the selection highlight). The
// widget layer turns them into QColor (foundation/ui/qt_colors.h).

#include <QtGlobal>

namespace tmr {

// A stored colour value.
using WindowsColor = qint32;

inline constexpr WindowsColor clBlack = 0x000000;
inline constexpr WindowsColor clWhite = 0xFFFFFF;
// The system colour of the selection highlight ($FF00000D).
inline constexpr WindowsColor clHighlight = WindowsColor(0xFF00000Du);

// The system colours a value may name (the low byte of a system colour).
enum class SystemColor : int {
    ScrollBar = 0, Background = 1, ActiveCaption = 2, InactiveCaption = 3,
    Menu = 4, Window = 5, WindowFrame = 6, MenuText = 7, WindowText = 8,
    CaptionText = 9, ActiveBorder = 10, InactiveBorder = 11, AppWorkspace = 12,
    Highlight = 13, HighlightText = 14, ButtonFace = 15, ButtonShadow = 16,
    GrayText = 17, ButtonText = 18, InactiveCaptionText = 19, ButtonHighlight = 20,
    DarkShadow3D = 21, Light3D = 22, InfoText = 23, InfoBackground = 24,
    HotLight = 26, GradientActiveCaption = 27, GradientInactiveCaption = 28,
    MenuHighlight = 29, MenuBar = 30,
};

constexpr bool isSystemColor(WindowsColor color) noexcept { return color < 0; }
// The system colour a negative value names (its low byte).
constexpr SystemColor systemColorOf(WindowsColor color) noexcept { return SystemColor(color & 0xFF); }

constexpr int redOf(WindowsColor color) noexcept { return color & 0xFF; }
constexpr int greenOf(WindowsColor color) noexcept { return (color >> 8) & 0xFF; }
constexpr int blueOf(WindowsColor color) noexcept { return (color >> 16) & 0xFF; }

// The value of a colour given by its components (each cut to 0..255).
WindowsColor colorFromRgb(int red, int green, int blue) noexcept;

// A plain colour as 0xFFRRGGBB (opaque), the value QColor::fromRgb takes. A
// system colour has no fixed value: resolve it through the palette
// (foundation/ui/qt_colors.h); here it gives its low bytes as they stand.
quint32 toArgb(WindowsColor color) noexcept;
// The stored value of a 0xAARRGGBB colour (alpha dropped).
WindowsColor fromArgb(quint32 argb) noexcept;

// Text colour that reads on a background: black (0) when the background's
// luminance 0.3 red + 0.59 green + 0.11 blue is above 127.5, else white. A
// system colour gives black, or white when the row is selected; the
// highlight colour always gives white.
WindowsColor ContrastTextColor(WindowsColor background, bool selected);

} // namespace tmr
