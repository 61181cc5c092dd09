#include "dictionaries/dictionary_rules.h"

#include "dictionaries/dictionary_kinds.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/number_mask.h"
#include "foundation/text/text_helpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::dictionaries {

namespace {

bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
}

// Kinds whose result is the code.
constexpr std::pair<int, int> codeResultKinds[] = {
    {4, 4},       {11, 33},     {40, 40},     {51, 55},     {58, 58},     {64, 64},     {75, 76},
    {78, 82},     {99, 100},    {128, 129},   {142, 142},   {159, 159},   {169, 169},   {179, 179},
    {212, 215},   {220, 226},   {233, 233},   {248, 248},   {253, 254},   {272, 274},   {375, 375},
    {382, 383},   {391, 391},   {1521, 1523},
};

} // namespace

QString CodePattern(const QString &editMask)
{
    QString pattern;
    for (const QChar c : editMask) {
        if (c == u'9')
            pattern += u'9';
        else if (c == u'0')
            pattern += u'#';
    }
    return pattern;
}

bool MaskProposesCode(const QString &editMask)
{
    return editMask.startsWith(u'9') || editMask.startsWith(u'0');
}

bool MaskTrimsCode(const QString &editMask)
{
    return editMask.startsWith(u'9');
}

QString ProposeCode(const QString &editMask, const QStringList &codes)
{
    if (!MaskProposesCode(editMask))
        return {};
    const QString pattern = CodePattern(editMask);
    qulonglong greatest = 0;
    for (const QString &code : codes) {
        const QString digits = RemoveSpaces(code);
        if (!allDigits(digits))
            continue;
        // Leading zeros do not count; a number longer than the pattern fills it.
        qsizetype start = 0;
        while (start < digits.size() && digits[start] == u'0')
            ++start;
        const QString significant = digits.mid(start);
        if (significant.size() > pattern.size())
            return {};
        greatest = std::max(greatest, significant.isEmpty() ? 0ULL : significant.toULongLong());
    }
    const qulonglong next = greatest + 1;
    if (QString::number(next).size() > pattern.size())
        return {};
    return RemoveSpaces(FormatByMask(pattern, double(next)));
}

ResultField resultField(int kind, const QString &siteVariant)
{
    if (kind == 71 || kind == 72)
        return ResultField::CodeAndName;
    if (kind == 335)
        return ResultField::Text;
    if (kind == PositionDictionary && siteVariant == QString::fromUtf16(SiteBredmor))
        return ResultField::Code;
    for (const auto &[first, last] : codeResultKinds) {
        if (kind >= first && kind <= last)
            return ResultField::Code;
    }
    return ResultField::Name;
}

QString ResultText(ResultField field, const QString &code, const QString &name, const QString &text)
{
    switch (field) {
    case ResultField::Code:
        return code;
    case ResultField::CodeAndName:
        return code + u' ' + name;
    case ResultField::Text:
        return text;
    case ResultField::Name:
        break;
    }
    return name;
}

QStringList PreselectedCodes(const QString &marked)
{
    if (marked == u"TAK"_s || RemoveSpaces(marked).isEmpty())
        return {};
    QStringList codes = marked.split(u';');
    codes.removeIf([](const QString &code) { return code.isEmpty(); });
    return codes;
}

std::optional<DefaultRow> ParseDefaultRow(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList items = text.split(u';');
    DefaultRow row;
    row.code = items.value(0);
    static const QStringList fields{u"SLO_NAZWA"_s, u"SLO_PAR1"_s, u"SLO_PAR2"_s, u"SLO_PAR3"_s,
                                    u"SLO_PAR4"_s,  u"SLO_PAR5"_s, u"SLO_PAR6"_s};
    for (int i = 1; i < items.size() && i <= fields.size(); ++i) {
        if (!items[i].isEmpty())
            row.values.append({fields[i - 1], items[i]});
    }
    return row;
}

QList<std::pair<QString, QString>> SeedRows(int kind)
{
    if (kind != TrimoMobileStatusKind)
        return {};
    return {{u"01"_s, u"Zlecenie dostarczone"_s},       {u"02"_s, u"Potwierdzenie odczytu zlecenia"_s},
            {u"10"_s, u"Rozpoczęcie trasy"_s},          {u"20"_s, u"Towar załadowany"_s},
            {u"30"_s, u"Towar rozładowany"_s},          {u"99"_s, u"Zlecenie zakończone"_s}};
}

bool ChoosesByLines(int kind)
{
    return kind == 369 || kind == 371;
}

std::optional<QString> ChoiceText(int kind, const ChoiceColumns &columns, const QList<ChoiceRow> &rows)
{
    if (ChoosesByLines(kind)) {
        QStringList names;
        for (const ChoiceRow &r : rows)
            names.append(r.name);
        return names.join(u"\r\n"_s);
    }
    if (!columns.selection)
        return std::nullopt;
    QString text;
    if (columns.name) {
        for (const ChoiceRow &r : rows)
            text += r.name + u';';
        return text;
    }
    if (columns.code) {
        for (const ChoiceRow &r : rows)
            text += r.code + u';';
        return text;
    }
    return std::nullopt;
}

QString InputMaskOf(const QString &editMask)
{
    const QStringList sections = editMask.split(u';');
    const QString mask = sections.value(0);
    if (mask.isEmpty())
        return {};
    static const QString qtMeta = u"AaNnXx90Dd#HhBb><!{}[];\\"_s;
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case u'!':
            break;
        case u'>':
            out += u'>';
            break;
        case u'<':
            if (i + 1 < mask.size() && mask.at(i + 1) == u'>') {
                out += u'!';
                ++i;
            } else {
                out += u'<';
            }
            break;
        case u'\\':
            if (i + 1 < mask.size()) {
                const QChar literal = mask.at(++i);
                out += qtMeta.contains(literal) ? QString(u'\\') + literal : QString(literal);
            }
            break;
        case u'L': out += u'A'; break;
        case u'l': out += u'a'; break;
        case u'A': out += u'N'; break;
        case u'a': out += u'n'; break;
        case u'C': out += u'X'; break;
        case u'c': out += u'x'; break;
        case u'0': out += u'9'; break;
        case u'9': out += u'0'; break;
        case u'#': out += u'#'; break;
        case u'_': out += u' '; break;
        default:
            if (qtMeta.contains(c))
                out += u'\\';
            out += c;
        }
    }
    const QString blank = sections.value(2);
    out += u';' + (blank.isEmpty() ? QString(u' ') : blank.left(1));
    return out;
}

QStringList ComposedNameSources(int kind)
{
    switch (kind) {
    case 131:
        return {u"SLO_PAR6"_s, u"SLO_PAR8"_s, u"SLO_PAR7"_s, u"SLO_PAR3"_s};
    case 133:
        return {u"SLO_PAR6"_s, u"SLO_PAR1"_s, u"SLO_PAR7"_s, u"SLO_PAR9"_s,
                u"SLO_PAR2"_s, u"SLO_PAR3"_s, u"SLO_PN4"_s,  u"SLO_PAR12"_s};
    case 162:
        return {u"SLO_PAR6"_s, u"SLO_PAR7"_s, u"SLO_NAZWA"_s, u"SLO_PAR8"_s, u"SLO_PAR1"_s};
    default:
        return {};
    }
}

QString ComposeName(const QStringList &values)
{
    QString text;
    for (const QString &value : values) {
        if (!RemoveSpaces(value).isEmpty())
            text += value + u' ';
    }
    text.chop(1);
    return text;
}

QString CodeNameItem(const QString &code, const QString &name, int width)
{
    return code.leftJustified(width, u' ', true) + u' ' + name;
}

} // namespace tmr::dictionaries
