#pragma once

// Fonts of the program's lists from the font setting (user setting 9, "Font
// dla skorowidzów"); the setting's text is read by foundation/font_setting.h.

#include "foundation/text/colors.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace tmr {

struct FontSetting;

// Applies a parsed setting: name, size (points above 0) and style to the
// font, and the colour, when the setting has one, to *color.
void ApplyFontSetting(const FontSetting &setting, QFont &font, QColor *color = nullptr);

// The setting text describing a font and a stored colour (user setting 9
// as the user parameters window writes it).
QString FontSettingTextOf(const QFont &font, std::optional<WindowsColor> color);

// The font with a setting text applied (an empty setting leaves it as it is);
// the setting's colour, when it has one, goes to *color.
QFont FontFromSettingText(QFont font, const QString &setting, QColor *color = nullptr);
// Gives a widget (a grid) the font of a setting text and its colour as the
// text colour of the widget's palette.
void FontFromSettingText(QWidget *widget, const QString &setting);

// The same with the current user's setting 9. A setting that cannot be read
// from the database leaves the font as it is; nothing is shown.
QFont FontFromString(QFont font, QColor *color = nullptr);
void FontFromString(QWidget *widget);

} // namespace tmr
