#include "foundation/print/code39.h"

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

struct Code39Symbol
{
    char16_t character;
    const char16_t *elements;
};

// The Code 39 table: bar, space, bar, ... bar.
constexpr Code39Symbol kSymbols[] = {
    {u'0', u"nnnwwnwnn"}, {u'1', u"wnnwnnnnw"}, {u'2', u"nnwwnnnnw"}, {u'3', u"wnwwnnnnn"},
    {u'4', u"nnnwwnnnw"}, {u'5', u"wnnwwnnnn"}, {u'6', u"nnwwwnnnn"}, {u'7', u"nnnwnnwnw"},
    {u'8', u"wnnwnnwnn"}, {u'9', u"nnwwnnwnn"}, {u'A', u"wnnnnwnnw"}, {u'B', u"nnwnnwnnw"},
    {u'C', u"wnwnnwnnn"}, {u'D', u"nnnnwwnnw"}, {u'E', u"wnnnwwnnn"}, {u'F', u"nnwnwwnnn"},
    {u'G', u"nnnnnwwnw"}, {u'H', u"wnnnnwwnn"}, {u'I', u"nnwnnwwnn"}, {u'J', u"nnnnwwwnn"},
    {u'K', u"wnnnnnnww"}, {u'L', u"nnwnnnnww"}, {u'M', u"wnwnnnnwn"}, {u'N', u"nnnnwnnww"},
    {u'O', u"wnnnwnnwn"}, {u'P', u"nnwnwnnwn"}, {u'Q', u"nnnnnnwww"}, {u'R', u"wnnnnnwwn"},
    {u'S', u"nnwnnnwwn"}, {u'T', u"nnnnwnwwn"}, {u'U', u"wwnnnnnnw"}, {u'V', u"nwwnnnnnw"},
    {u'W', u"wwwnnnnnn"}, {u'X', u"nwnnwnnnw"}, {u'Y', u"wwnnwnnnn"}, {u'Z', u"nwwnwnnnn"},
    {u'-', u"nwnnnnwnw"}, {u'.', u"wwnnnnwnn"}, {u' ', u"nwwnnnwnn"}, {u'$', u"nwnwnwnnn"},
    {u'/', u"nwnwnnnwn"}, {u'+', u"nwnnnwnwn"}, {u'%', u"nnnwnwnwn"}, {u'*', u"nwnnwnwnn"},
};

const char16_t *elementsOf(QChar c)
{
    for (const Code39Symbol &symbol : kSymbols)
        if (symbol.character == c.unicode())
            return symbol.elements;
    return nullptr;
}

} // namespace

QString code39Text(const QString &data)
{
    QString text = u"*"_s;
    for (const QChar c : data) {
        // Polish capitals stay out: the table has only the Latin letters.
        const QChar upper = c.unicode() < 128 ? c.toUpper() : c;
        if (upper != u'*' && elementsOf(upper))
            text += upper;
    }
    return text + u'*';
}

QString code39Pattern(const QString &data)
{
    const QString text = code39Text(data);
    if (text.size() <= 2)
        return {};
    QString pattern;
    for (const QChar c : text) {
        if (!pattern.isEmpty())
            pattern += u'n';
        pattern += QString::fromUtf16(elementsOf(c));
    }
    return pattern;
}

int code39Modules(const QString &pattern)
{
    int modules = 0;
    for (const QChar c : pattern)
        modules += c == u'w' ? 3 : 1;
    return modules;
}

} // namespace tmr
