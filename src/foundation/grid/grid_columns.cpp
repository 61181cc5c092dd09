/*
 * Turns stored grid values into display text and maps check box and pick list choices to stored
 * values. For a cell, FormatGridValue handles null first, then a pick list with texts, then
 * numbers and dates by kind. Numbers with a format go to FormatGridNumber, which picks a section
 * by sign and lets formatSection lay out the magnitude; dates with a format go through
 * dateTimePattern. GridValueText needs no column specification and also serves as the fallback for
 * unformatted dates. The separators are read from CurrentFormats at each call, so a change there
 * shows in the next text.
 */
#include "foundation/grid/grid_columns.h"

#include "db/query.h"
#include "foundation/records/polish_formats.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The sections of a format separated by ";" outside quotes.
QStringList formatSections(const QString &format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(current);
            current.clear();
            continue;
        }
        // Quote marks stay in the section, because formatSection still needs them to tell literal
        // text from digit places. So 0.00;'a;b' gives the two sections 0.00 and 'a;b'.
        current += c;
    }
    // The last section has no ";" after it and is added here, so the list holds at least one entry
    // and at(0) is valid.
    sections.append(current);
    return sections;
}

// Literal text of a format: quotes removed around their contents.
QString literalText(const QString &text)
{
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

bool isDigitPlace(QChar c)
{
    return c == u'0' || c == u'#';
}

// One section applied to a value that is not negative (the caller writes the sign).
QString formatSection(double value, const QString &section)
{
    // The number's pattern runs from the first digit place or decimal sign to
    // the last digit place; what is around it is copied.
    qsizetype first = -1;
    qsizetype last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        // Quoted text is skipped while searching, so a 0 or # inside quotes is not taken for a
        // digit place.
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        // A point starts the pattern only when no digit place came before it, as in ".00"; a later
        // one lies inside the pattern anyway.
        if (isDigitPlace(c) || (c == u'.' && first < 0)) {
            if (first < 0)
                first = i;
            if (isDigitPlace(c))
                last = i;
        }
    }
    // Without a digit place the section is plain text, for instance a word shown in place of zero.
    if (first < 0 || last < 0)
        return literalText(section);

    const QString pattern = section.mid(first, last - first + 1);
    const qsizetype point = pattern.indexOf(u'.');
    const QString wholePattern = point < 0 ? pattern : pattern.left(point);
    const QString fractionPattern = point < 0 ? QString() : pattern.mid(point + 1);
    const bool thousands = wholePattern.contains(u',') || wholePattern.contains(u' ');
    // Each 0 is a digit that must appear, each # one that may. "##0.0##" gives at least one whole
    // digit and between one and three decimals.
    const int minWhole = int(wholePattern.count(u'0'));
    const int minFraction = int(fractionPattern.count(u'0'));
    const int maxFraction = minFraction + int(fractionPattern.count(u'#'));

    const PolishFormats &formats = CurrentFormats();
    const QString rounded = formatNumber(value, maxFraction);
    QString whole = rounded;
    QString fraction;
    if (const qsizetype sep = rounded.indexOf(formats.decimalSeparator); sep >= 0) {
        whole = rounded.left(sep);
        fraction = rounded.mid(sep + 1);
    }
    // Leaves bare digits, so that the length checks and the grouping below count digits only.
    whole.remove(formats.thousandsSeparator);
    // Drops trailing zeros down to the required decimals: with "0.0##", 2.5 is rounded as 2.500
    // and ends with the single decimal 5.
    while (fraction.size() > minFraction && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With no 0 before the point, a zero whole part disappears, so "#.##" shows 0.5 starting with
    // the decimal sign.
    if (whole == u"0"_s && minWhole == 0)
        whole.clear();
    if (whole.size() < minWhole)
        whole = QString(minWhole - whole.size(), u'0') + whole;
    // Separators go in from the right, so an insertion does not shift the places still to come:
    // 1234567 is split before 567, then before 234.
    if (thousands) {
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, formats.thousandsSeparator);
    }
    QString number = whole;
    if (!fraction.isEmpty())
        number += formats.decimalSeparator + fraction;
    return literalText(section.left(first)) + number + literalText(section.mid(last + 1));
}

QString shortestNumber(double value)
{
    return formatPlainNumber(value);
}

// A date-time format of the program's notation as a pattern of formatDateTime.
QString dateTimePattern(const QString &format)
{
    QString out;
    // True from an hour run until the next field letter. Punctuation leaves it set, so the m in
    // "h:mm" still follows the hour.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            const QString text = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += u'\'' + QString(text).replace(u"'"_s, u"''"_s) + u'\'';
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n).toLower() == lower)
            ++n;
        switch (lower.unicode()) {
        case u'y':
            out += QString(n >= 3 ? 4 : 2, u'y');
            afterHour = false;
            break;
        case u'm':
            // A short m run right after the hour means minutes; elsewhere, or from three letters
            // up, it means the month. An n run is minutes wherever it stands.
            if (afterHour && n <= 2)
                out += QString(n, u'm');
            else
                out += QString(qMin<qsizetype>(n, 4), u'M');
            afterHour = false;
            break;
        case u'n':
            out += QString(qMin<qsizetype>(n, 2), u'm');
            afterHour = false;
            break;
        case u'd':
            out += QString(qMin<qsizetype>(n, 4), u'd');
            afterHour = false;
            break;
        case u'h':
            out += QString(qMin<qsizetype>(n, 2), u'h');
            afterHour = true;
            break;
        case u's':
            out += QString(qMin<qsizetype>(n, 2), u's');
            afterHour = false;
            break;
        case u'z':
            out += QString(n >= 3 ? 3 : 1, u'z');
            afterHour = false;
            break;
        case u'/':
            // The date separator of the program's formats.
            out += u'\'' + QString(n, CurrentFormats().dateSeparator) + u'\'';
            break;
        default:
            // Letters without a meaning here are quoted, or formatDateTime could read them as
            // pattern letters.
            if (c.isLetter())
                out += u'\'' + QString(n, c) + u'\'';
            else
                out += QString(n, c);
            break;
        }
        i += n;
    }
    return out;
}

// Callers must check ok: text that is no number sets it to false, and they then show the stored
// text unchanged.
double numberOf(const QVariant &value, bool *ok)
{
    // NUMERIC comes as exact text from PostgreSQL; C-locale text either way.
    return value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(ok) : value.toDouble(ok);
}

} // namespace

bool isNumericKind(GridFieldKind kind)
{
    return kind == GridFieldKind::Integer || kind == GridFieldKind::Float;
}

bool isTextKind(GridFieldKind kind)
{
    return kind == GridFieldKind::Text || kind == GridFieldKind::Memo;
}

bool isDateKind(GridFieldKind kind)
{
    return kind == GridFieldKind::Date || kind == GridFieldKind::DateTime || kind == GridFieldKind::Time;
}

// Reads "checked;unchecked", so "1;0" gives 1 and 0, and anything after a second ";" is ignored.
// If either part is missing, the default pair is returned whole, never half replaced.
CheckBoxValues CheckBoxValues::parse(const QString &text)
{
    CheckBoxValues values;
    const qsizetype sep = text.indexOf(u';');
    if (sep <= 0 || sep == text.size() - 1)
        return values;
    const QString checked = text.left(sep);
    QString unchecked = text.mid(sep + 1);
    if (const qsizetype end = unchecked.indexOf(u';'); end >= 0)
        unchecked = unchecked.left(end);
    if (unchecked.isEmpty())
        return values;
    values.checked = checked;
    values.unchecked = unchecked;
    return values;
}

bool CheckBoxValues::isChecked(const QVariant &value) const
{
    if (value.isNull())
        return false;
    // A bool is compared with whether the checked text stands for true; with "0" as the checked
    // text, false is the checked state.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() == (checked == u"1"_s || checked.compare(u"true"_s, Qt::CaseInsensitive) == 0);
    QString text = value.toString().trimmed();
    // A whole floating-point value is written as an integer before comparing, so 1.0 matches "1".
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && number == std::floor(number))
            text = QString::number(qint64(number));
    }
    return text == checked.trimmed();
}

PickList::Mode PickList::mode() const
{
    if (!values.isEmpty() && !texts.isEmpty())
        return Mode::ValuesAndTexts;
    if (!values.isEmpty())
        return Mode::ValuesOnly;
    if (!texts.isEmpty())
        return Mode::TextsOnly;
    return Mode::None;
}

QStringList PickList::offered() const
{
    switch (mode()) {
    case Mode::ValuesAndTexts:
    case Mode::TextsOnly:
        return texts;
    case Mode::ValuesOnly:
        return values;
    case Mode::None:
        break;
    }
    return {};
}

// Values and texts are paired by position. A value not listed, or without a text at its position,
// is shown as stored.
QString PickList::displayText(const QVariant &stored) const
{
    const QString value = stored.toString();
    if (mode() != Mode::ValuesAndTexts)
        return value;
    const qsizetype index = values.indexOf(value);
    if (index < 0 || index >= texts.size())
        return value;
    return texts.at(index);
}

// The reverse of displayText. With both lists present, a text that has no paired value gives
// nullopt; otherwise the chosen text is itself the stored value.
std::optional<QString> PickList::storedValue(const QString &chosen) const
{
    switch (mode()) {
    case Mode::ValuesAndTexts: {
        const qsizetype index = texts.indexOf(chosen);
        if (index < 0 || index >= values.size())
            return std::nullopt;
        return values.at(index);
    }
    case Mode::ValuesOnly:
    case Mode::TextsOnly:
        return chosen;
    case Mode::None:
        break;
    }
    return chosen;
}

QString FormatGridNumber(double value, const QString &format)
{
    if (!std::isfinite(value))
        return {};
    if (format == u"%n"_s)
        return formatNumber(value, 2);
    if (format.isEmpty())
        return shortestNumber(value);
    const QStringList sections = formatSections(format);
    // The second section writes its own sign, so it gets the magnitude: -5 with "0;(0)" gives (5).
    // An empty section falls through to the first one.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return formatSection(-value, sections.at(1));
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return formatSection(0, sections.at(2));
    const QString text = formatSection(std::fabs(value), sections.at(0));
    // A value that rounds to zero carries no sign.
    const bool significant = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return value < 0 && significant ? u'-' + text : text;
}

QString FormatGridDateTime(const QDateTime &value, const QString &format)
{
    if (!value.isValid())
        return {};
    return formatDateTime(dateTimePattern(format), value.date(), value.time());
}

QString FormatGridValue(const QVariant &value, GridFieldKind kind, const GridColumnSpec &spec)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Comes before the kind checks, so a coded number or date shows its text and not a formatted
    // code.
    if (spec.pickList.mode() == PickList::Mode::ValuesAndTexts)
        return spec.pickList.displayText(value);
    if (isNumericKind(kind)) {
        bool ok = false;
        const double number = numberOf(value, &ok);
        if (!ok)
            return value.toString();
        // The money flag wins over a display format.
        if (spec.money)
            return formatNumber(number, 2);
        if (!spec.displayFormat.isEmpty())
            return FormatGridNumber(number, spec.displayFormat);
        // An integer keeps its own text, since a double cannot hold every large whole number
        // exactly.
        return kind == GridFieldKind::Integer ? value.toString() : shortestNumber(number);
    }
    if (isDateKind(kind)) {
        if (kind == GridFieldKind::Time) {
            const QTime time = value.typeId() == QMetaType::QTime ? value.toTime()
                                                                   : QTime::fromString(value.toString(), Qt::ISODate);
            // FormatGridDateTime takes a QDateTime, so the time is given a fixed day; it shows
            // only if the format has date parts.
            return spec.displayFormat.isEmpty() ? formatLongTime(time)
                                                : FormatGridDateTime(QDateTime(QDate(1899, 12, 30), time), spec.displayFormat);
        }
        const QDateTime dateTime = db::toDateTime(value);
        if (!spec.displayFormat.isEmpty())
            return FormatGridDateTime(dateTime, spec.displayFormat);
        return GridValueText(value, kind);
    }
    return value.toString();
}

// Totals ignore the pick list and the display format: money gets two decimals, the rest
// totalFormat, or plain number text when that is empty.
QString FormatGridTotal(const QVariant &total, const GridColumnSpec &spec)
{
    if (total.isNull() || !total.isValid())
        return {};
    bool ok = false;
    const double number = numberOf(total, &ok);
    if (!ok)
        return total.toString();
    if (spec.money)
        return FormatGridNumber(number, u"%n"_s);
    return FormatGridNumber(number, spec.totalFormat);
}

QString GridValueText(const QVariant &value, GridFieldKind kind)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind) {
    case GridFieldKind::Date:
        return formatShortDate(db::toDate(value));
    case GridFieldKind::DateTime: {
        const QDateTime dateTime = db::toDateTime(value);
        if (!dateTime.isValid())
            return value.toString();
        return formatShortDate(dateTime.date()) + u' ' + formatLongTime(dateTime.time());
    }
    case GridFieldKind::Time:
        return value.typeId() == QMetaType::QTime ? formatLongTime(value.toTime()) : value.toString();
    case GridFieldKind::Float: {
        bool ok = false;
        const double number = numberOf(value, &ok);
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads 0.3.
        // QString::number writes a point whatever the program's decimal separator is.
        return ok ? QString::number(number, 'g', 15) : value.toString();
    }
    default:
        return value.toString();
    }
}

} // namespace tmr
