#pragma once

// The font of the program's lists as user setting 9 ("Font dla skorowidzów")
// describes it: up to four items in any order, each written key="value";
// as in name="Arial";size="10";color="$000000FF";style="[fsBold,fsItalic]";
// The widget layer applies it to a QFont (foundation/ui/font_from_setting.h).

#include "foundation/text/colors.h"

#include <QString>
#include <optional>

namespace tmr {

// What a font setting changes. Name, size and colour are set only when the
// setting gives a usable value; the style always replaces the font's style.
struct FontSetting
{
    std::optional<QString> name;
    std::optional<int> size;             // points, as written
    std::optional<WindowsColor> color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// Reads a font setting. An empty setting changes nothing (nullopt). For each
// key the first `key="` is taken; its value runs to the next `";` within 100
// characters of the key's start, else it is empty. An empty name is not set;
// size and colour are whole numbers (decimal, or hexadecimal after "$") and
// are ignored when unreadable; the style sets bold, italic, underline and
// strike-out for each of "fsBold", "fsItalic", "fsUnderline" and
// "fsStrikeOut" found anywhere in its value.
std::optional<FontSetting> ParseFontSetting(const QString &setting);

// Writes a font setting with the four keys in the order name, size, color,
// style, each key="value"; and the style words "fsBold", "fsItalic",
// "fsUnderline", "fsStrikeOut" of the styles set, in that order, without
// separator (empty for a plain font). A missing name or size is written
// empty; a missing colour as the system's window-text colour, the colour
// of a font nobody coloured.
QString FontSettingText(const FontSetting &font);

} // namespace tmr
