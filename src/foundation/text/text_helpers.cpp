/*
 * Small helpers for cutting, padding and parsing text and for fitting sizes. They are independent
 * of each other except for one chain: ZeroPadLeft builds on PadRight, which builds on
 * LeftCharacters. That chain counts a surrogate pair as one character when it cuts and pads, while
 * MessageExcerpt measures in UTF-16 units.
 */
#include "foundation/text/text_helpers.h"

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

QString RepeatChar(QChar character, int count)
{
    return count > 0 ? QString(count, character) : QString();
}

QString RemoveSpaces(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

QString LeftCharacters(const QString &text, int count)
{
    qsizetype end = 0;
    // Steps over a whole pair at once; a lone surrogate counts as one character. For "a" and an
    // emoji, a count of 2 ends at unit 3.
    for (int n = 0; n < count && end < text.size(); ++n)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return end == text.size() ? text : text.left(end);
}

QString PadRight(const QString &text, int width)
{
    width = std::max(width, 0);
    const QString cut = LeftCharacters(text, width);
    // Padded to `width` characters, an emoji counting one.
    return cut + QString(width - cut.toUcs4().size(), u' ');
}

QString MessageExcerpt(const QString &text)
{
    constexpr qsizetype shown = 80;
    QString excerpt = text.left(shown);
    // The cut at 80 units can fall between the two halves of a pair; the excerpt then has 79.
    if (!excerpt.isEmpty() && excerpt.back().isHighSurrogate() && text.size() > shown)
        excerpt.chop(1); // never half of a character
    for (QChar &c : excerpt)
        if (c == u'\r' || c == u'\n')
            c = u' ';
    if (text.size() > shown)
        excerpt += u'…';
    return excerpt;
}

QString KeepDigits(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        // Compares with the ASCII range on purpose of the result: digits of other scripts, which
        // QChar::isDigit accepts, are dropped.
        if (c >= u'0' && c <= u'9')
            result += c;
    }
    return result;
}

QString RomanMonth(int month)
{
    static const std::array<QString, 12> numerals = {
        u"I"_s, u"II"_s, u"III"_s, u"IV"_s, u"V"_s, u"VI"_s,
        u"VII"_s, u"VIII"_s, u"IX"_s, u"X"_s, u"XI"_s, u"XII"_s,
    };
    if (month < 1 || month > 12)
        return {};
    return numerals[size_t(month - 1)];
}

QSize FitSize(QSize size, QSize maximum)
{
    double factor = 1.0;
    // The second test protects the division, since a width of 0 can still exceed a negative
    // maximum.
    if (size.width() > maximum.width() && size.width() > 0)
        factor = std::min(factor, double(maximum.width()) / size.width());
    if (size.height() > maximum.height() && size.height() > 0)
        factor = std::min(factor, double(maximum.height()) / size.height());
    if (factor >= 1.0)
        return size;
    // A negative maximum cannot be met; the sides then shrink to nothing.
    factor = std::max(factor, 0.0);
    // Fractions are cut, not rounded: 100 x 33 within 50 x 50 gives 50 x 16.
    return QSize(int(size.width() * factor), int(size.height() * factor));
}

void PaperSizeCode(int &paperSize, int &paperCode)
{
    constexpr int lastPaperSize = 68;
    // A paper size already set wins over the code: size 9 with code 70 leaves 9 in both.
    if (paperSize != 0) {
        paperCode = paperSize;
        return;
    }
    if (paperCode <= 0) {
        paperSize = 0;
        paperCode = 0;
    } else if (paperCode <= lastPaperSize) {
        paperSize = paperCode;
    }
}

std::optional<QString> TextLine(const QString &text, int n)
{
    // Tested before the empty text, so a line number below 1 gives an empty line there too.
    if (n < 1)
        return QString();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    for (int line = 1;; ++line) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (line == n)
            return text.mid(start, end - start);
        // The line just scanned ended with the text, not with a separator, so there is no next
        // line. This is also what ends the loop for a large n.
        if (end >= text.size())
            return std::nullopt;
        // CR LF is one separator.
        start = end + 1;
        // In "a\r\n" the first line ends at 1 and the next starts at 3, the end of the text, which
        // gives the empty second line.
        if (text[end] == u'\r' && start < text.size() && text[start] == u'\n')
            ++start;
    }
}

QString ZeroPadLeft(const QString &text, int width)
{
    // " 12" with width 5 becomes " 12  " here, then "012  "; the run "012" is finally moved right
    // to give "00012". A text of blanks alone turns into zeros throughout.
    QString s = PadRight(text, width);
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        s[i++] = u'0';
    qsizetype runEnd = 0;
    while (runEnd < s.size() && s[runEnd] != u' ')
        ++runEnd;
    return s.left(runEnd).rightJustified(s.size(), u'0');
}

std::optional<int> ReadInteger(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    int base = 10;
    // The sign comes before the "$": "-$10" is -16, while "$-10" is refused at the minus.
    if (i < t.size() && t[i] == u'$') {
        base = 16;
        ++i;
    }
    // A blank text, a sign alone or a "$" without digits ends here.
    if (i >= t.size())
        return std::nullopt;
    qint64 magnitude = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        int value = -1;
        if (c >= u'0' && c <= u'9')
            value = int(c - u'0');
        else if (base == 16 && c >= u'a' && c <= u'f')
            value = int(c - u'a') + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            value = int(c - u'A') + 10;
        if (value < 0)
            return std::nullopt;
        magnitude = magnitude * base + value;
        // A hexadecimal number may fill all 32 bits ("$FFFFFFFF" is -1), as
        // colour values are written.
        const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                        : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
        // Checking after each digit keeps the magnitude within 32 bits, so the next multiplication
        // cannot overflow the 64-bit value, however long the text is.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Values above 0x7FFFFFFF wrap to negative numbers here, which is how system colours are
    // stored.
    if (base == 16 && !negative)
        return int(quint32(magnitude));
    // The loop let a signed hexadecimal number use all 32 bits. With a minus only 0x80000000 still
    // fits: "-$80000000" is the smallest int, "-$80000001" is refused.
    if (base == 16 && magnitude > qint64(std::numeric_limits<int>::max()) + 1)
        return std::nullopt;
    return int(negative ? -magnitude : magnitude);
}

} // namespace tmr
