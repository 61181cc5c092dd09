/*
 * Converts stored colour values to QColor and back. A system colour is mapped to a palette group
 * and role and read from the given palette, while any other value is converted through its ARGB
 * number. The overload without a palette passes on the application's current one, so the result
 * for a system colour can change when that palette does. The way back carries only an RGB number,
 * so the link to a system colour is lost.
 */
#include "foundation/ui/widgets/qt_colors.h"

#include <QApplication>

namespace tmr {

namespace {

// Group and role are needed together, because one role differs by group: WindowText is Text in the
// Active group, GrayText is Text in the Disabled one.
struct PaletteColor
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette entry that plays the part of a Windows system colour.
PaletteColor paletteColorOf(SystemColor color)
{
    using P = QPalette;
    switch (color) {
    case SystemColor::ScrollBar:
    case SystemColor::ButtonFace:
    case SystemColor::Menu:
    case SystemColor::MenuBar:
        return {P::Active, P::Button};
    case SystemColor::Window:
        return {P::Active, P::Base};
    case SystemColor::WindowFrame:
    case SystemColor::DarkShadow3D:
        return {P::Active, P::Shadow};
    case SystemColor::MenuText:
    case SystemColor::WindowText:
        return {P::Active, P::Text};
    case SystemColor::ActiveCaption:
    case SystemColor::GradientActiveCaption:
    case SystemColor::Highlight:
    case SystemColor::MenuHighlight:
        return {P::Active, P::Highlight};
    case SystemColor::InactiveCaption:
    case SystemColor::GradientInactiveCaption:
        return {P::Inactive, P::Highlight};
    case SystemColor::CaptionText:
    case SystemColor::HighlightText:
        return {P::Active, P::HighlightedText};
    case SystemColor::InactiveCaptionText:
        return {P::Inactive, P::HighlightedText};
    case SystemColor::AppWorkspace:
    case SystemColor::ButtonShadow:
        return {P::Active, P::Dark};
    case SystemColor::GrayText:
        return {P::Disabled, P::Text};
    case SystemColor::ButtonText:
        return {P::Active, P::ButtonText};
    case SystemColor::ButtonHighlight:
        return {P::Active, P::Light};
    case SystemColor::Light3D:
        return {P::Active, P::Midlight};
    case SystemColor::InfoText:
        return {P::Active, P::ToolTipText};
    case SystemColor::InfoBackground:
        return {P::Active, P::ToolTipBase};
    case SystemColor::HotLight:
        return {P::Active, P::Link};
    case SystemColor::Background:
    case SystemColor::ActiveBorder:
    case SystemColor::InactiveBorder:
        break;
    }
    // Reached by the three cases that break and by any value the switch does not list.
    return {P::Active, P::Window};
}

} // namespace

QColor toQColor(WindowsColor color, const QPalette &palette)
{
    if (isSystemColor(color)) {
        const PaletteColor entry = paletteColorOf(systemColorOf(color));
        return palette.color(entry.group, entry.role);
    }
    // fromRgb ignores the alpha bits of the number, so the result is opaque.
    return QColor::fromRgb(toArgb(color));
}

QColor toQColor(WindowsColor color)
{
    return toQColor(color, QApplication::palette());
}

WindowsColor fromQColor(const QColor &color)
{
    if (!color.isValid())
        return clBlack;
    // rgb() reports full opacity whatever the colour's own alpha is, so transparency does not
    // reach the stored value.
    return fromArgb(color.rgb());
}

} // namespace tmr
