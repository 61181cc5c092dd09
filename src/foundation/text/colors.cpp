/*
 * Converts between stored colour numbers, which keep red in the lowest byte, and ARGB values,
 * which keep blue there, and picks black or white as the text colour for a background.
 */
#include "foundation/text/colors.h"

#include <algorithm>

namespace tmr {

WindowsColor colorFromRgb(int red, int green, int blue) noexcept
{
    red = std::clamp(red, 0, 255);
    green = std::clamp(green, 0, 255);
    blue = std::clamp(blue, 0, 255);
    return WindowsColor(red | (green << 8) | (blue << 16));
}

quint32 toArgb(WindowsColor color) noexcept
{
    return 0xFF000000u | (quint32(redOf(color)) << 16) | (quint32(greenOf(color)) << 8) | quint32(blueOf(color));
}

WindowsColor fromArgb(quint32 argb) noexcept
{
    return colorFromRgb(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF));
}

WindowsColor ContrastTextColor(WindowsColor background, bool selected)
{
    // Has to come before the system-colour test: the highlight is negative too, and that test
    // would give black for an unselected row.
    if (background == clHighlight)
        return clWhite;
    if (isSystemColor(background))
        return selected ? clWhite : clBlack;
    const double luminance = 0.3 * redOf(background) + 0.59 * greenOf(background) + 0.11 * blueOf(background);
    return luminance > 127.5 ? clBlack : clWhite;
}

} // namespace tmr
