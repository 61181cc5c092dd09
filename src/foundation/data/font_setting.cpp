/*
 * Converts between the stored text of a list font and a FontSetting. Reading looks up each key on
 * its own through fontItem, so the order of the items does not matter and a missing one leaves its
 * field unset. Writing always emits all four items, in a form the reader accepts.
 */
#include "foundation/data/font_setting.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The value of one key, or an empty text when the key is missing or its value
// has no closing pair within reach.
QString fontItem(const QString &setting, const QString &key)
{
    const QString opening = key + u"=\""_s;
    const qsizetype start = setting.indexOf(opening);
    if (start < 0)
        return {};
    // The 100 characters count from the key itself, so a longer key leaves less room for its
    // value. For name="Arial"; the opening takes 6 characters, the closing pair is found at 11,
    // and mid(6, 5) gives Arial.
    const QString reach = setting.mid(start, 100);
    const qsizetype close = reach.indexOf(u"\";"_s, opening.size());
    if (close < 0)
        return {};
    return reach.mid(opening.size(), close - opening.size());
}

} // namespace

std::optional<FontSetting> ParseFontSetting(const QString &setting)
{
    if (setting.isEmpty())
        return std::nullopt;
    FontSetting font;
    if (QString name = fontItem(setting, u"name"_s); !name.isEmpty())
        font.name = std::move(name);
    if (const std::optional<int> size = ReadInteger(fontItem(setting, u"size"_s)))
        font.size = *size;
    if (const std::optional<int> color = ReadInteger(fontItem(setting, u"color"_s)))
        font.color = *color;
    const QString style = fontItem(setting, u"style"_s);
    // A plain substring search, so the style words are found with or without brackets and commas
    // between them.
    font.bold = style.contains(u"fsBold"_s);
    font.italic = style.contains(u"fsItalic"_s);
    font.underline = style.contains(u"fsUnderline"_s);
    font.strikeOut = style.contains(u"fsStrikeOut"_s);
    return font;
}

QString FontSettingText(const FontSetting &font)
{
    constexpr WindowsColor windowText = WindowsColor(0xFF000000u | quint32(SystemColor::WindowText));
    QString style;
    if (font.bold)
        style += u"fsBold"_s;
    if (font.italic)
        style += u"fsItalic"_s;
    if (font.underline)
        style += u"fsUnderline"_s;
    if (font.strikeOut)
        style += u"fsStrikeOut"_s;
    const auto item = [](const QString &key, const QString &value) -> QString {
        return key + u"=\""_s + value + u"\";"_s;
    };
    return item(u"name"_s, font.name.value_or(QString()))
        + item(u"size"_s, font.size ? QString::number(*font.size) : QString())
        + item(u"color"_s, QString::number(font.color.value_or(windowText)))
        + item(u"style"_s, style);
}

} // namespace tmr
