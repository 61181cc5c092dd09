/*
 * Moves font settings between their stored text, a QFont and a widget. A text is parsed first, and
 * ApplyFontSetting then lays the result over a starting font, which supplies whatever name or size
 * the setting lacks. The FontFromString pair reads the current user's text and follows the same
 * path, while FontSettingTextOf goes the opposite way.
 */
#include "foundation/ui/widgets/font_from_setting.h"
#include "foundation/data/font_setting.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/data/user_settings.h"
#include "platform/error.h"

#include <QPalette>
#include <QWidget>

namespace tmr {

namespace {

QString listFontSetting()
{
    try {
        return UserSetting(UserListFont);
    } catch (const Error &) {
        // Only Error is turned into an empty text; other exceptions reach the caller.
        return {};
    }
}

} // namespace

void ApplyFontSetting(const FontSetting &setting, QFont &font, QColor *color)
{
    if (setting.name)
        font.setFamily(*setting.name);
    // A size of 0 or less is no usable point size.
    if (setting.size && *setting.size > 0)
        font.setPointSize(*setting.size);
    // Unlike name and size, the four style flags are not optional: a bold starting font loses its
    // bold when the setting is not bold.
    font.setBold(setting.bold);
    font.setItalic(setting.italic);
    font.setUnderline(setting.underline);
    font.setStrikeOut(setting.strikeOut);
    if (color && setting.color)
        *color = toQColor(*setting.color);
}

QString FontSettingTextOf(const QFont &font, std::optional<WindowsColor> color)
{
    FontSetting setting;
    setting.name = font.family();
    // A font sized in pixels reports -1 here; ApplyFontSetting ignores such a size when the text
    // is read back.
    setting.size = font.pointSize();
    setting.color = color;
    setting.bold = font.bold();
    setting.italic = font.italic();
    setting.underline = font.underline();
    setting.strikeOut = font.strikeOut();
    return FontSettingText(setting);
}

QFont FontFromSettingText(QFont font, const QString &setting, QColor *color)
{
    // A text that does not parse returns the font unchanged and leaves *color untouched, so the
    // caller's initial colour serves as the default.
    if (const std::optional<FontSetting> parsed = ParseFontSetting(setting))
        ApplyFontSetting(*parsed, font, color);
    return font;
}

void FontFromSettingText(QWidget *widget, const QString &setting)
{
    if (!widget)
        return;
    const std::optional<FontSetting> parsed = ParseFontSetting(setting);
    if (!parsed)
        return;
    QFont font = widget->font();
    // Starts invalid and is set only by a setting with a colour; otherwise the widget keeps its
    // palette.
    QColor color;
    ApplyFontSetting(*parsed, font, &color);
    widget->setFont(font);
    if (color.isValid()) {
        QPalette palette = widget->palette();
        // Views and edits draw with Text, labels with WindowText, so both roles are set.
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::WindowText, color);
        widget->setPalette(palette);
    }
}

QFont FontFromString(QFont font, QColor *color)
{
    return FontFromSettingText(font, listFontSetting(), color);
}

void FontFromString(QWidget *widget)
{
    if (widget)
        FontFromSettingText(widget, listFontSetting());
}

} // namespace tmr
