#include "foundation/print/line_print_settings.h"

#include "foundation/text/text_helpers.h"
#include "platform/settings.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr QStringView kKey = u"SOFTWARE\\KO\\DRUK";

std::optional<int> storedInteger(const SettingsFile &file, QStringView name)
{
    if (!file.contains(kKey, name))
        return std::nullopt;
    QString text = file.value(kKey, name).trimmed();
    // Booleans as QSettings or a hand-edited file may hold them.
    if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
        return 1;
    if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
        return 0;
    return ReadInteger(text);
}

template <typename Enum>
Enum inRange(int value, int last, Enum fallback)
{
    return value >= 0 && value <= last ? Enum(value) : fallback;
}

} // namespace

LinePrintSettings loadLinePrintSettings()
{
    LinePrintSettings settings;
    SettingsFile file;
    if (!file.ok())
        return settings;

    static constexpr std::array<QStringView, 9> names = {
        u"DRTYP", u"DRPORT", u"DRRODZAJ", u"DRPL", u"DRPODZIAL",
        u"DRBUFOR", u"DRLEWY", u"DRGORA", u"DRLINIDOS"};
    std::array<int, 9> values{};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::optional<int> value = storedInteger(file, names[i]);
        if (!value)
            return settings;   // an incomplete set counts as missing
        values[i] = *value;
    }

    settings.TypWydruku = inRange(values[0], drBW, drWINDOWS);
    settings.Port = inRange(values[1], drLPT3, drLPT1);
    settings.Rodzaj = inRange(values[2], drROZSZCZELONY, drAUTO);
    settings.Pl = inRange(values[3], drLATIN852, drBRAK);
    settings.Podzial = values[4] != 0;
    settings.Bufor = values[5] != 0;
    // The print window types margins of two digits: a larger stored value
    // (an edited settings file) is cut to what the window could set.
    settings.MarL = std::clamp(values[6], 0, 99);
    settings.MarG = std::clamp(values[7], 0, 99);
    settings.MaxLiniaDOS = values[8] < 10 ? 70 : values[8];
    return settings;
}

bool saveLinePrintSettings(const LinePrintSettings &settings)
{
    SettingsFile file;
    if (!file.ok())
        return false;
    const auto put = [&](QStringView name, int value) { file.setValue(kKey, name, QString::number(value)); };
    put(u"DRTYP", settings.TypWydruku);
    put(u"DRPORT", settings.Port);
    put(u"DREKSPORT", 0);
    put(u"DRRODZAJ", settings.Rodzaj);
    put(u"DRPL", settings.Pl);
    put(u"DRPODZIAL", settings.Podzial ? 1 : 0);
    put(u"DRBUFOR", settings.Bufor ? 1 : 0);
    put(u"DRLEWY", settings.MarL);
    put(u"DRGORA", settings.MarG);
    put(u"DRLINIDOS", settings.MaxLiniaDOS);
    return file.sync();
}

int marginFieldValue(const QString &text)
{
    const std::optional<int> value = ReadInteger(RemoveSpaces(text));
    return value && *value > 0 ? *value : 0;
}

} // namespace tmr
