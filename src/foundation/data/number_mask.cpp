#include "foundation/data/number_mask.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/rounding.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

bool isMaskDigitPlace(QChar c)
{
    return c == u'#' || c == u'9';
}

bool isPatternChar(QChar c)
{
    return isMaskDigitPlace(c) || c == u'.' || c == u',';
}

// The value rounded to the pattern's decimals; nullopt when it cannot be
// written at all (not a number, or beyond every range).
std::optional<double> roundedForMask(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (decimals == 0)
        return std::nearbyint(value);   // ties to even
    if (decimals <= 6)
        return RoundToStep(value, std::pow(10.0, -decimals));
    return value;
}

// The number as the mask receives it: digits, "-" and the decimal separator,
// without the thousands separators of the Polish formats. Empty when the
// whole part has more digits than the pattern has characters: such a value
// could only be written in exponent form, which no mask can hold.
QString numberText(double value, int decimals, qsizetype patternLength)
{
    if (std::fabs(value) >= std::pow(10.0, double(patternLength)))
        return {};
    const QString formatted = formatNumber(value, std::min(decimals, 15));
    QString kept;
    kept.reserve(formatted.size());
    for (QChar c : formatted) {
        if (c == u',' || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9'))
            kept += c;
    }
    return kept;
}

} // namespace

QString FormatByMask(const QString &mask, double value)
{
    QString pattern;
    for (QChar c : mask) {
        if (isPatternChar(c))
            pattern += c;
    }
    const qsizetype lastSeparator = std::max(pattern.lastIndexOf(u'.'), pattern.lastIndexOf(u','));
    const int decimals = lastSeparator < 0 ? 0 : int(pattern.size() - lastSeparator - 1);

    QString number;
    if (const std::optional<double> rounded = roundedForMask(value, decimals))
        number = numberText(*rounded, decimals, pattern.size());
    if (number.isEmpty() || number.size() > pattern.size()) {
        // Overflow: every digit place shows "#".
        number = pattern;
        for (QChar &c : number) {
            if (isMaskDigitPlace(c))
                c = u'#';
        }
    }
    number = number.rightJustified(pattern.size(), u'0');
    if (const qsizetype point = number.indexOf(u'.'); point >= 0)
        number.remove(point, 1);
    if (const qsizetype comma = number.indexOf(u','); comma >= 0)
        number.remove(comma, 1);

    QString result = mask;
    qsizetype next = 0;
    bool onlyZeros = true;
    for (QChar &c : result) {
        if (!isMaskDigitPlace(c))
            continue;
        const QChar digit = next < number.size() ? number[next++] : QChar(u' ');
        if (digit != u'0')
            onlyZeros = false;
        c = (onlyZeros && c == u'#') ? QChar(u' ') : digit;
    }
    return result;
}

} // namespace tmr
