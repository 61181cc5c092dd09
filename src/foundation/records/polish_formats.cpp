/*
 * Writes and reads dates, times, numbers and amounts in Polish notation. The separators, names and
 * short patterns come from one table shared by the whole process, built on first use and put back
 * to its initial values by SetPolishFormats. Dates and times are written by the pattern walker
 * formatDateTime, grouped numbers by formatNumber. The readers of numbers and amounts share
 * normaliseNumber, which checks the typed text and turns it into plain "-1234.5" form before each
 * converts it to its own type. Text that cannot be read gives an empty optional, and a date, time
 * or number that cannot be written gives an empty text.
 */
#include "foundation/records/polish_formats.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

PolishFormats polishTable()
{
    PolishFormats f;
    f.currencySymbol = u"zł"_s;
    f.currencyDecimals = 2;
    f.thousandsSeparator = u' ';
    f.decimalSeparator = u',';
    f.dateSeparator = u'-';
    f.timeSeparator = u':';
    f.listSeparator = u';';
    f.shortDateFormat = u"yyyy-MM-dd"_s;
    f.longDateFormat = u"d MMMM yyyy"_s;
    f.amMarker = u" "_s;
    f.pmMarker = u" "_s;
    f.shortTimeFormat = u"hh:mm"_s;
    f.longTimeFormat = u"hh:mm:ss"_s;
    f.shortMonthNames = {u"sty"_s, u"lut"_s, u"mar"_s, u"kwi"_s, u"maj"_s, u"cze"_s,
                         u"lip"_s, u"sie"_s, u"wrz"_s, u"paź"_s, u"lis"_s, u"gru"_s};
    f.longMonthNames = {u"styczeń"_s, u"luty"_s, u"marzec"_s, u"kwiecień"_s,
                        u"maj"_s, u"czerwiec"_s, u"lipiec"_s, u"sierpień"_s,
                        u"wrzesień"_s, u"październik"_s, u"listopad"_s, u"grudzień"_s};
    // Both day lists start with Sunday and both month lists with January; formatDateTime indexes
    // them by that order.
    f.shortDayNames = {u"N"_s, u"Pn"_s, u"Wt"_s, u"Śr"_s, u"Cz"_s, u"Pt"_s, u"So"_s};
    f.longDayNames = {u"niedziela"_s, u"poniedziałek"_s, u"wtorek"_s, u"środa"_s,
                      u"czwartek"_s, u"piątek"_s, u"sobota"_s};
    f.twoDigitYearCenturyWindow = 47823;
    return f;
}

// "stycznia" to "grudnia": the long month name beside a day number
// ("13 grudnia 2026").
const std::array<QString, 12> &genitiveMonthNames()
{
    static const std::array<QString, 12> names = {
        u"stycznia"_s, u"lutego"_s, u"marca"_s, u"kwietnia"_s, u"maja"_s, u"czerwca"_s,
        u"lipca"_s, u"sierpnia"_s, u"września"_s, u"października"_s, u"listopada"_s, u"grudnia"_s};
    return names;
}

// The first call builds the table, which the language makes thread-safe. The later assignment in
// SetPolishFormats has no lock, so it belongs before other threads start formatting. References
// handed out by CurrentFormats stay valid and show the new values.
PolishFormats &table()
{
    static PolishFormats formats = polishTable();
    return formats;
}

// Only fills up with zeros: 7 in width 2 is "07", while a longer number is written in full.
QString padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// Length of the run of the character at `pos`, at most `max`.
int runLength(const QString &pattern, qsizetype pos, int max)
{
    // Letters past the maximum start a new run: five "d" with a maximum of 4 are read as "dddd"
    // and then "d".
    int n = 1;
    while (n < max && pos + n < pattern.size() && pattern[pos + n] == pattern[pos])
        ++n;
    return n;
}

// "1234567" -> "1 234 567"
QString groupThousands(const QString &digits, QChar separator)
{
    QString result;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes where the digits left are a multiple of three: in "1234567" before the
        // 2 (six left) and the 5 (three left). The input must be bare digits, since a sign would
        // be counted as one and "-123" would become "- 123".
        if (i > 0 && (n - i) % 3 == 0)
            result += separator;
        result += digits[i];
    }
    return result;
}

// Only 0 to 9; QChar's own test also accepts the digits of other scripts.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The ordinary blank, the no-break space and the narrow no-break space, all of them in use as
// thousands separators.
bool isNumberBlank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// Reads the typed-number grammar (see parseNumber) into "-1234.5" form.
std::optional<QString> normaliseNumber(QStringView text)
{
    const QStringView t = text.trimmed();
    QString out;
    qsizetype i = 0;
    // A "+" is accepted and dropped. The sign must touch the number: in "- 5" the blank comes
    // while the group is still empty, and the text is refused.
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        if (t[i] == u'-')
            out += u'-';
        ++i;
    }
    int digits = 0;
    int group = 0;          // digits in the current group of the whole part
    bool grouped = false;   // a thousands blank was seen
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            out += c;
            ++digits;
            ++group;
        } else if (isNumberBlank(c)) {
            // A blank separates groups: the first of one to three digits,
            // every later one of exactly three.
            if (group == 0 || (grouped ? group != 3 : group > 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    // The last group has no blank after it to check it. "1 234,50" passes and becomes "1234.50";
    // "12 34" stops here with a group of two, and "1234 567" was already refused at its blank.
    if (grouped && group != 3)
        return std::nullopt;
    // Comma and point are both taken, whatever the table's decimal separator is. Digits may be
    // missing on one side, so ",5" and "5," pass, but a lone "," has no digit and is refused
    // below.
    if (i < t.size() && (t[i] == u',' || t[i] == u'.')) {
        out += u'.';
        for (++i; i < t.size() && isDigit(t[i]); ++i, ++digits)
            out += t[i];
    }
    if (digits == 0 || i != t.size())
        return std::nullopt;
    return out;
}

// Whether the pattern shows the day's number ("d" or "dd" outside quotes).
bool showsDayNumber(const QString &pattern)
{
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        if (pattern[i] == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        // Runs are cut at four as in formatDateTime, so both agree on what is a day number; "ddd"
        // and "dddd" are weekday names and do not count.
        const int n = pattern[i] == u'd' && !quoted ? runLength(pattern, i, 4) : 1;
        if (pattern[i] == u'd' && !quoted && n <= 2)
            return true;
        i += n;
    }
    return false;
}

} // namespace

void SetPolishFormats()
{
    table() = polishTable();
    // Reaches code that makes a default QLocale from now on; QLocale objects that already exist
    // keep their own locale.
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

const PolishFormats &CurrentFormats()
{
    return table();
}

// Goes through the pattern once, one run of equal letters at a time. Letters of an invalid date or
// time write nothing, but the characters between them are still written, so callers that want an
// empty text must test the value first.
QString formatDateTime(const QString &pattern, const QDate &date, const QTime &time)
{
    const PolishFormats &f = table();
    // MMMM beside the day's number is the genitive name.
    const auto &monthNames = showsDayNumber(pattern) ? genitiveMonthNames() : f.longMonthNames;
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Quoted text; '' inside or outside quotes is one quote.
            qsizetype j = i + 1;
            if (j < pattern.size() && pattern[j] == u'\'') {
                out += u'\'';
                i = j + 1;
                continue;
            }
            // Inside quotes a doubled quote is written as one and the text goes on, so 'o''clock'
            // gives o'clock.
            while (j < pattern.size()) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
                        out += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += pattern[j++];
            }
            // Steps over the closing quote. Without one, j is already at the end and the rest of
            // the pattern has been taken as quoted text.
            i = j + 1;
            continue;
        }
        int n = 1;
        switch (c.unicode()) {
        case u'd':
            n = runLength(pattern, i, 4);
            if (date.isValid()) {
                // Qt numbers the days from Monday = 1 to Sunday = 7; the remainder turns 7 into 0,
                // where the name lists have Sunday.
                const int weekday = date.dayOfWeek() % 7;   // Sunday = 0
                out += n == 1 ? QString::number(date.day())
                     : n == 2 ? padded(date.day(), 2)
                     : n == 3 ? f.shortDayNames[weekday]
                              : f.longDayNames[weekday];
            }
            break;
        case u'M':
            n = runLength(pattern, i, 4);
            if (date.isValid()) {
                const int month = date.month() - 1;
                out += n == 1 ? QString::number(date.month())
                     : n == 2 ? padded(date.month(), 2)
                     : n == 3 ? f.shortMonthNames[month]
                              : monthNames[month];
            }
            break;
        case u'y':
            n = runLength(pattern, i, 4);
            if (n == 1 || n == 3) {
                // "y" and "yyy" are no year pattern; the letters stand as typed.
                out += QString(n, c);
            } else if (date.isValid()) {
                // The two-digit form takes the last two digits without a sign: 2026 gives "26".
                out += n == 2 ? padded(qAbs(date.year()) % 100, 2) : padded(date.year(), 4);
            }
            break;
        // Both letters write the 24-hour clock. No pattern letter stands for the am and pm
        // markers; an "a" is copied like any other character.
        case u'h':
        case u'H':
            n = runLength(pattern, i, 2);
            if (time.isValid())
                out += n == 1 ? QString::number(time.hour()) : padded(time.hour(), 2);
            break;
        case u'm':
            n = runLength(pattern, i, 2);
            if (time.isValid())
                out += n == 1 ? QString::number(time.minute()) : padded(time.minute(), 2);
            break;
        case u's':
            n = runLength(pattern, i, 2);
            if (time.isValid())
                out += n == 1 ? QString::number(time.second()) : padded(time.second(), 2);
            break;
        // 7 milliseconds are "007" for "zzz" and "7" for one or two letters.
        case u'z':
            n = runLength(pattern, i, 3);
            if (time.isValid())
                out += n == 3 ? padded(time.msec(), 3) : QString::number(time.msec());
            break;
        // Separators come from the pattern as typed; the table's dateSeparator and timeSeparator
        // are not put in their place.
        default:
            out += c;
            break;
        }
        // n is the length of the run just handled, or 1 for a copied character.
        i += n;
    }
    return out;
}

QString formatShortDate(const QDate &date)
{
    // Without this test an invalid date would come out as "--", the pattern's separators alone.
    // The two time functions below test for the same reason.
    return date.isValid() ? formatDateTime(table().shortDateFormat, date) : QString();
}

QString formatShortTime(const QTime &time)
{
    return time.isValid() ? formatDateTime(table().shortTimeFormat, {}, time) : QString();
}

QString formatLongTime(const QTime &time)
{
    return time.isValid() ? formatDateTime(table().longTimeFormat, {}, time) : QString();
}

QString formatPlainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 is written "0,3".
    // Thousands are not grouped, and very large or small values take the exponent form.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', table().decimalSeparator);
    return text;
}

QString formatNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = qBound(0, decimals, 15);
    QString text = QString::number(value, 'f', decimals);
    // The sign is set aside so that groupThousands gets digits only and so that it can still be
    // dropped: -0.004 with two decimals is "-0.00" at first and ends as "0,00".
    bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // A value that rounds to zero has no sign.
    if (negative && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        negative = false;
    const PolishFormats &f = table();
    // -1234567.891 with two decimals arrives as "1234567" and "89" and leaves as "-1 234 567,89".
    QString result = groupThousands(whole, f.thousandsSeparator);
    if (!fraction.isEmpty())
        result += f.decimalSeparator + fraction;
    return negative ? u'-' + result : result;
}

std::optional<QDate> parseDate(QStringView text)
{
    const QStringView t = text.trimmed();
    const QChar separator = table().dateSeparator;
    const QList<QStringView> parts = t.split(separator);
    if (parts.size() != 3)
        return std::nullopt;
    // Returns -1 for a part that is no number of the allowed length; as only digits pass, no real
    // value can be negative. The upper length also keeps toInt from overflowing.
    auto number = [](QStringView part, int minDigits, int maxDigits) -> int {
        if (part.size() < minDigits || part.size() > maxDigits)
            return -1;
        for (QChar c : part)
            if (!isDigit(c))
                return -1;
        return part.toInt();
    };
    // The year needs all four digits, while month and day may have one: "2026-1-5" is read,
    // "26-01-05" is not.
    const int year = number(parts[0], 4, 4);
    const int month = number(parts[1], 1, 2);
    const int day = number(parts[2], 1, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // QDate knows the calendar, so "2026-02-30" is refused here although each part is a number.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<double> parseNumber(QStringView text)
{
    const auto normal = normaliseNumber(text);
    if (!normal)
        return std::nullopt;
    bool ok = false;
    const double value = normal->toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseWholeNumber(QStringView text)
{
    const auto normal = normaliseNumber(text);
    if (!normal)
        return std::nullopt;
    const qsizetype point = normal->indexOf(u'.');
    // A fraction of zeros is still a whole number: "12,00" gives 12 and "12,5" is refused. Without
    // a point the loop does not run.
    for (qsizetype i = point + 1; point >= 0 && i < normal->size(); ++i) {
        if (normal->at(i) != u'0')
            return std::nullopt;
    }
    bool ok = false;
    // Read straight as an integer and not through a double, which would lose digits above 2^53. A
    // number too large for 64 bits clears ok and is refused.
    const qint64 n = QStringView(*normal).left(point >= 0 ? point : normal->size()).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<Money> parseMoney(QStringView text)
{
    const auto normal = normaliseNumber(text);
    if (!normal)
        return std::nullopt;
    // The amount is passed on as text, so it does not go through a double here.
    return Money::tryFromText(*normal);
}

QString invalidDateText(const QString &text)
{
    return u"„"_s + text + u"” nie jest poprawną datą."_s;
}

QString formatShortNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // 15 digits, as the double reads back; -0 is written as 0.
    QString text = QString::number(value == 0 ? 0.0 : value, 'g', 15);
    text.replace(u'.', CurrentFormats().decimalSeparator);
    return text;
}

QString formatHours(double value)
{
    QString text = formatNumber(value, 2);
    // Zeros are cut only behind a separator: "7,50" becomes "7,5" and "10,00" becomes "10", as the
    // loop stops at the comma and the zero of 10 stays. A value that is not finite arrives as an
    // empty text and stays empty.
    if (text.contains(table().decimalSeparator)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(table().decimalSeparator))
            text.chop(1);
    }
    return text;
}

QString ChangeStampText(const QDateTime &when, const QString &nick)
{
    const QString time = when.isValid() ? formatShortDate(when.date()) + u' ' + formatLongTime(when.time()) : QString();
    // Trimming removes the joining blank when the time is invalid or the nick is empty, which
    // leaves the other part alone.
    return QString(time + u' ' + nick).trimmed();
}

QString invalidIntegerText(const QString &text)
{
    return u"„"_s + text + u"” nie jest poprawną liczbą całkowitą."_s;
}

QString invalidNumberText(const QString &text)
{
    return u"„"_s + text + u"” nie jest poprawną liczbą."_s;
}

} // namespace tmr
