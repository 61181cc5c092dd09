#include "foundation/text/amount_words.h"

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Polish and Ukrainian share the way a number is written; only the words
// differ. Index n of units holds the word of n (1 to 19), of tens the word of
// n x 10 (2 to 9), of hundreds the word of n x 100 (1 to 9). scales holds the
// milliards, millions and thousands words in forms 1, 2 and 3.
struct SlavicWords
{
    std::array<QStringView, 20> units;
    std::array<QStringView, 10> tens;
    std::array<QStringView, 10> hundreds;
    std::array<std::array<QStringView, 3>, 3> scales;
    QStringView zero;
    // The words of a final 1 and 2 before a feminine noun; empty where the
    // language has none.
    QStringView feminineOne;
    QStringView feminineTwo;
    // The thousands word is feminine.
    bool feminineThousands = false;
    // The form (1, 2 or 3) of the scale word or unit after a group of 0 to 999.
    int (*form)(int) = nullptr;
};

// The Polish form of a group of 0 to 999: 1 for one alone, 2 for numbers
// ending in 2 to 4 (teens excepted), 3 otherwise and for 0.
int polishForm(int t)
{
    if (t == 0)
        return 3;
    if (t == 1)
        return 1;
    int r = t % 100;
    if (r > 19)
        r %= 10;
    return (r >= 2 && r <= 4) ? 2 : 3;
}

// The Ukrainian form: 1 for numbers ending in 1 but not 11, 2 for those
// ending in 2 to 4 but not 12 to 14, 3 otherwise and for 0.
int ukrainianForm(int t)
{
    const int r = t % 100;
    if (r >= 11 && r <= 14)
        return 3;
    if (r % 10 == 1)
        return 1;
    return (r % 10 >= 2 && r % 10 <= 4) ? 2 : 3;
}

const SlavicWords kPolish{
    {u"", u"jeden", u"dwa", u"trzy", u"cztery", u"pięć", u"sześć", u"siedem", u"osiem",
     u"dziewięć", u"dziesięć", u"jedenaście", u"dwanaście", u"trzynaście", u"czternaście",
     u"piętnaście", u"szesnaście", u"siedemnaście", u"osiemnaście", u"dziewiętnaście"},
    {u"", u"", u"dwadzieścia", u"trzydzieści", u"czterdzieści", u"pięćdziesiąt",
     u"sześćdziesiąt", u"siedemdziesiąt", u"osiemdziesiąt", u"dziewięćdziesiąt"},
    {u"", u"sto", u"dwieście", u"trzysta", u"czterysta", u"pięćset", u"sześćset", u"siedemset",
     u"osiemset", u"dziewięćset"},
    {{{u"miliard", u"miliardy", u"miliardów"},
      {u"milion", u"miliony", u"milionów"},
      {u"tysiąc", u"tysiące", u"tysięcy"}}},
    u"zero ",
    {},
    {},
    false,
    &polishForm,
};

const SlavicWords kUkrainian{
    {u"", u"один", u"два", u"три", u"чотири", u"п’ять", u"шість", u"сім", u"вісім", u"дев’ять",
     u"десять", u"одинадцять", u"дванадцять", u"тринадцять", u"чотирнадцять", u"п’ятнадцять",
     u"шістнадцять", u"сімнадцять", u"вісімнадцять", u"дев’ятнадцять"},
    {u"", u"", u"двадцять", u"тридцять", u"сорок", u"п’ятдесят", u"шістдесят", u"сімдесят",
     u"вісімдесят", u"дев’яносто"},
    {u"", u"сто", u"двісті", u"триста", u"чотириста", u"п’ятсот", u"шістсот", u"сімсот",
     u"вісімсот", u"дев’ятсот"},
    {{{u"мільярд", u"мільярди", u"мільярдів"},
      {u"мільйон", u"мільйони", u"мільйонів"},
      {u"тисяча", u"тисячі", u"тисяч"}}},
    u"нуль ",
    u"одна",
    u"дві",
    true,
    &ukrainianForm,
};

constexpr std::array<QStringView, 20> kEnglishUnits{
    u"", u"one", u"two", u"three", u"four", u"five", u"six", u"seven", u"eight", u"nine", u"ten",
    u"eleven", u"twelve", u"thirteen", u"fourteen", u"fifteen", u"sixteen", u"seventeen",
    u"eighteen", u"nineteen"};
constexpr std::array<QStringView, 10> kEnglishTens{
    u"", u"", u"twenty", u"thirty", u"forty", u"fifty", u"sixty", u"seventy", u"eighty", u"ninety"};
constexpr std::array<QStringView, 4> kEnglishScales{u"", u" thousand ", u" million ", u" billion "};

constexpr std::array<QStringView, 20> kGermanUnits{
    u"", u"eins", u"zwei", u"drei", u"vier", u"fünf", u"sechs", u"sieben", u"acht", u"neun",
    u"zehn", u"elf", u"zwölf", u"dreizehn", u"vierzehn", u"fünfzehn", u"sechzehn", u"siebzehn",
    u"achtzehn", u"neunzehn"};
constexpr std::array<QStringView, 10> kGermanTens{
    u"", u"", u"zwanzig", u"dreißig", u"vierzig", u"fünfzig", u"sechzig", u"siebzig", u"achtzig",
    u"neunzig"};
constexpr std::array<QStringView, 4> kGermanScales{u"", u"tausend", u" Millionen ", u" Milliarden "};
// A millions or milliards group of exactly 1 takes the singular.
constexpr std::array<QStringView, 4> kGermanScalesOfOne{u"", u"", u"eine Million ", u"eine Milliarde "};
// "eins" ends a number; joined to more of it ("und", "hundert", "tausend")
// the word is "ein", and before "Millionen" or "Milliarden" "eine"
// ("einhunderteine Millionen").
constexpr QStringView kGermanOneJoined = u"ein";
constexpr std::array<QStringView, 4> kGermanOneBeforeScale{u"", u"ein", u"eine", u"eine"};

constexpr qint64 kEnglishGermanLimit = 2147483647;
constexpr qint64 kPolishUkrainianLimit = 999999999999;

// Whole part and hundredths of the amount rounded to two decimals; nullopt
// for a negative amount or a whole part beyond the limit.
struct SplitAmount
{
    qint64 whole = 0;
    int hundredths = 0;
};

std::optional<SplitAmount> splitAmount(Money amount, qint64 limit)
{
    // Checked before rounding as well, so rounding never meets the edge of
    // the 64-bit range.
    if (amount.raw() < 0 || amount.raw() / Money::Scale > limit)
        return std::nullopt;
    const qint64 rounded = RoundTo2(amount).raw();
    const SplitAmount split{rounded / Money::Scale, int(rounded % Money::Scale / 100)};
    if (split.whole > limit)
        return std::nullopt;
    return split;
}

// The words of a value of 0 to 999,999,999,999, each word followed by a
// blank, and the form of the value (that of its units group). With
// feminineUnits the units group's one and two agree with a feminine noun.
QString slavicWords(const SlavicWords &words, qint64 value, bool feminineUnits, int *form)
{
    if (value == 0) {
        *form = 3;
        return words.zero.toString();
    }
    const std::array<int, 4> groups{int(value / 1000000000 % 1000), int(value / 1000000 % 1000),
                                    int(value / 1000 % 1000), int(value % 1000)};
    QString result;
    for (int g = 0; g < 4; ++g) {
        const int t = groups[g];
        if (t == 0)
            continue;
        if (t / 100 > 0)
            result += words.hundreds[t / 100] + u' ';
        int r = t % 100;
        if (r > 19) {
            result += words.tens[r / 10] + u' ';
            r %= 10;
        }
        if (r > 0) {
            const bool feminine = (g == 2 && words.feminineThousands) || (g == 3 && feminineUnits);
            if (feminine && r == 1 && !words.feminineOne.isEmpty())
                result += words.feminineOne + u' ';
            else if (feminine && r == 2 && !words.feminineTwo.isEmpty())
                result += words.feminineTwo + u' ';
            else
                result += words.units[r] + u' ';
        }
        if (g < 3)
            result += words.scales[g][words.form(t) - 1] + u' ';
    }
    *form = words.form(groups[3]);
    return result;
}

QString starStyle(const SplitAmount &split, bool minorInWords)
{
    static constexpr std::array<QStringView, 10> codes{u"ZER*", u"JED*", u"DWA*", u"TRZ*", u"CZT*",
                                                       u"PIE*", u"SZE*", u"SIE*", u"OSI*", u"DZI*"};
    const auto digitCodes = [](const QString &digits) {
        QString result;
        for (QChar d : digits)
            result += codes[d.digitValue()];
        return result;
    };
    QString result = u"*"_s + digitCodes(QString::number(split.whole)) + u"ZŁ*";
    if (minorInWords)
        result += digitCodes(QString::number(split.hundredths).rightJustified(2, u'0')) + u"GR*";
    else
        result += u"gr. jw.";
    return result;
}

// Whole words, unit name, minor words and minor name, one blank between
// (a group or scale word's own blanks never double one): the shape of
// English and German amounts. A group ending in finalOne takes the scale's
// form of it from oneBeforeScale where that is given.
QString westernAmountWords(Money amount, const QString &unitName, const QString &minorName,
                           QString (*groupWords)(int), const std::array<QStringView, 4> &scales,
                           const std::array<QStringView, 4> &scalesOfOne, QStringView zero,
                           QStringView finalOne, const std::array<QStringView, 4> &oneBeforeScale)
{
    const auto split = splitAmount(amount, kEnglishGermanLimit);
    if (!split)
        return {};
    QString whole;
    const QList<int> groups = SplitThousands(split->whole);
    for (int i = 0; i < groups.size(); ++i) {
        const int t = groups[i];
        if (t == 0)
            continue;
        if (t == 1 && !scalesOfOne[i].isEmpty()) {
            whole.prepend(scalesOfOne[i]);
            continue;
        }
        QString text = groupWords(t).trimmed();
        if (!finalOne.isEmpty() && !oneBeforeScale[i].isEmpty() && text.endsWith(finalOne))
            text = text.chopped(finalOne.size()) + oneBeforeScale[i];
        whole.prepend(text + scales[i]);
    }
    while (whole.endsWith(u' '))
        whole.chop(1);
    if (whole.isEmpty())
        whole = zero.toString();
    return whole + u' ' + unitName + u' ' + groupWords(split->hundredths) + u' ' + minorName;
}

} // namespace

QList<int> SplitThousands(qint64 a)
{
    QList<int> groups;
    for (; a > 0; a /= 1000)
        groups.append(int(a % 1000));
    return groups;
}

QString EnglishGroupWords(int t)
{
    if (t < 0 || t > 999)
        return {};
    const int h = t / 100, c = t / 10 % 10, u = t % 10;
    QString result;
    if (h > 0)
        result += kEnglishUnits[h] + u" hundred ";
    if (c >= 2) {
        result += kEnglishTens[c];
        if (u > 0)
            result += u'-';
    }
    result += kEnglishUnits[c == 1 ? 10 + u : u];
    return result.isEmpty() ? u"zero"_s : result;
}

QString GermanGroupWords(int t)
{
    if (t < 0 || t > 999)
        return {};
    const int h = t / 100, c = t / 10 % 10, u = t % 10;
    QString result;
    if (h > 0)
        result += (h == 1 ? kGermanOneJoined : kGermanUnits[h]) + u"hundert";
    if (c >= 2) {
        if (u > 0)
            result += (u == 1 ? kGermanOneJoined : kGermanUnits[u]) + u"und";
        result += kGermanTens[c];
    } else {
        result += kGermanUnits[c == 1 ? 10 + u : u];
    }
    return result.isEmpty() ? u"null"_s : result;
}

QString PolishAmountWords(bool starStyle, bool minorInWords, const QString &unit1, Money amount,
                          const QString &unit2, const QString &unit3, const QString &minor1,
                          const QString &minor2, const QString &minor3, bool withNames)
{
    const auto split = splitAmount(amount, kPolishUkrainianLimit);
    if (!split)
        return {};
    if (starStyle)
        return tmr::starStyle(*split, minorInWords);

    std::array<QString, 3> units{unit1, unit2, unit3};
    std::array<QString, 3> minors{minor1, minor2, minor3};
    if (QString(unit1 + unit2 + unit3 + minor1 + minor2 + minor3).trimmed().isEmpty()) {
        units = {u"złoty"_s, u"złote"_s, u"złotych"_s};
        minors = {u"grosz"_s, u"grosze"_s, u"groszy"_s};
    }

    int form = 3;
    const QString wholeWords = slavicWords(kPolish, split->whole, false, &form);
    if (!withNames)
        return wholeWords;
    QString result = wholeWords + units[form - 1] + u',';
    if (minorInWords) {
        int minorForm = 3;
        const QString minorWords = slavicWords(kPolish, split->hundredths, false, &minorForm);
        result += u' ' + minorWords + minors[minorForm - 1] + u' ';
    } else {
        result += u" groszy jw.";
    }
    result[result.size() - 1] = u'.';
    return result;
}

QString EnglishAmountWords(const QString &unitName, const QString &minorName, Money amount)
{
    return westernAmountWords(amount, unitName, minorName, &EnglishGroupWords, kEnglishScales,
                              {u"", u"", u"", u""}, u"zero", {}, {});
}

QString GermanAmountWords(const QString &unitName, const QString &minorName, Money amount)
{
    return westernAmountWords(amount, unitName, minorName, &GermanGroupWords, kGermanScales,
                              kGermanScalesOfOne, u"null", kGermanUnits[1], kGermanOneBeforeScale);
}

QString RussianAmountWords(const UkrainianNoun &unit, const UkrainianNoun &minor, Money amount)
{
    const auto split = splitAmount(amount, kPolishUkrainianLimit);
    if (!split)
        return {};
    UkrainianNoun units = unit;
    UkrainianNoun minors = minor;
    if (QString(unit.one + unit.few + unit.many + minor.one + minor.few + minor.many).trimmed().isEmpty()) {
        units = {u"гривня"_s, u"гривні"_s, u"гривень"_s, true};
        minors = {u"копійка"_s, u"копійки"_s, u"копійок"_s, true};
    }
    const auto formOf = [](const UkrainianNoun &noun, int form) {
        const QString &chosen = form == 1 ? noun.one : form == 2 ? noun.few : noun.many;
        return chosen.isEmpty() ? noun.one : chosen;
    };
    int form = 3;
    const QString wholeWords = slavicWords(kUkrainian, split->whole, units.feminine, &form);
    int minorForm = 3;
    const QString minorWords = slavicWords(kUkrainian, split->hundredths, minors.feminine, &minorForm);
    return wholeWords + formOf(units, form) + u", " + minorWords + formOf(minors, minorForm) + u' ';
}

UkrainianNoun UkrainianNounOf(const QString &one, const QString &few, const QString &many)
{
    const QString first = one.trimmed();
    return UkrainianNoun{one, few.isEmpty() ? one : few, many.isEmpty() ? one : many,
                         first.endsWith(u'а') || first.endsWith(u'я')};
}

QString RussianAmountWords(const QString &unitName, const QString &minorName, Money amount)
{
    return RussianAmountWords(UkrainianNounOf(unitName), UkrainianNounOf(minorName), amount);
}

} // namespace tmr
