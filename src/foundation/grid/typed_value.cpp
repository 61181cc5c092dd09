#include "foundation/grid/typed_value.h"

#include "db/query.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// "29.02.2028", "1.3.2024": day, month and a four-digit year with dots.
std::optional<QDate> parseDottedDate(const QString &text)
{
    static const QRegularExpression form(u"^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QDate> parseTypedDate(const QString &text)
{
    if (const std::optional<QDate> date = parseDate(text))
        return date;
    return parseDottedDate(text);
}

// "8:05", "22:30", "06:00:15", "23:59:59.999" (the milliseconds the engines
// hand back and the program shows).
std::optional<QTime> parseTypedTime(const QString &text)
{
    static const QRegularExpression form(u"^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,3}))?)?$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // ".5" is half a second: the fraction is read as its digits stand.
    const QString fraction = match.captured(4).leftJustified(3, u'0');
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).isEmpty() ? 0 : match.captured(3).toInt(), fraction.toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// A date, or a date and a time after blanks or one "T" (ISO 8601, as
// QVariant::toString writes a date-time). A local time the clock skips at
// the spring change ("2028-03-26 02:30" in Warsaw) is no moment at all: it is
// refused rather than moved to another hour. A date alone is its day's first
// moment, which is not midnight where the clock changes at midnight.
std::optional<QDateTime> parseTypedDateTime(const QString &text)
{
    static const QRegularExpression split(u"^([^\\sT]+)(?:(?:\\s+|T)(\\S+))?$"_s);
    const QRegularExpressionMatch match = split.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const std::optional<QDate> date = parseTypedDate(match.captured(1));
    if (!date)
        return std::nullopt;
    if (match.captured(2).isEmpty())
        return date->startOfDay();
    const std::optional<QTime> time = parseTypedTime(match.captured(2));
    if (!time)
        return std::nullopt;
    const QDateTime moment(*date, *time);
    if (!moment.isValid() || moment.date() != *date || moment.time() != *time)
        return std::nullopt;
    return moment;
}


// Hours as a number ("7,5") or as hours and minutes ("22:30", "7:45").
std::optional<double> parseHours(const QString &text)
{
    static const QRegularExpression form(u"^(\\d{1,4}):(\\d{2})$"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (match.hasMatch()) {
        const int minutes = match.captured(2).toInt();
        if (minutes >= 60)
            return std::nullopt;
        return match.captured(1).toInt() + minutes / 60.0;
    }
    return parseNumber(text);
}

} // namespace

TypedKind typedKindOf(const db::Column &column)
{
    switch (column.type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Identity:
    case db::ColumnType::Flag:
        return TypedKind::Integer;
    case db::ColumnType::Double:
        switch (column.form) {
        case db::DecimalForm::Hours:
            return TypedKind::Hours;
        case db::DecimalForm::Percent:
            return TypedKind::Percent;
        case db::DecimalForm::Number:
            break;
        }
        return TypedKind::Number;
    case db::ColumnType::Money:
        return TypedKind::Money;
    case db::ColumnType::Varchar:
    case db::ColumnType::FixedChar:
        return TypedKind::Text;
    case db::ColumnType::Memo:
        return TypedKind::Memo;
    case db::ColumnType::Date:
        return TypedKind::Date;
    case db::ColumnType::DateTime:
        return TypedKind::DateTime;
    case db::ColumnType::Blob:
        return TypedKind::Other;
    }
    return TypedKind::Other;
}

TypedKind typedKindOf(GridFieldKind kind, bool money)
{
    switch (kind) {
    case GridFieldKind::Integer:
    case GridFieldKind::Boolean:
        return TypedKind::Integer;
    case GridFieldKind::Float:
        // A computed column the catalogue does not know: hours are what the
        // program's grids compute, and "7:30" is read as 7,5 there.
        return money ? TypedKind::Money : TypedKind::Hours;
    case GridFieldKind::Memo:
        return TypedKind::Memo;
    case GridFieldKind::Date:
        return TypedKind::Date;
    case GridFieldKind::DateTime:
        return TypedKind::DateTime;
    case GridFieldKind::Time:
        return TypedKind::Time;
    case GridFieldKind::Binary:
        return TypedKind::Other;
    case GridFieldKind::Text:
    case GridFieldKind::Unknown:
        return TypedKind::Text;
    }
    return TypedKind::Text;
}

std::optional<db::Column> catalogueColumnOf(const QString &field)
{
    for (const db::TableDef &table : db::catalogue().tables()) {
        if (const db::Column *column = table.findColumn(field))
            return *column;
    }
    return std::nullopt;
}

QString oneLineText(const QString &text)
{
    QString line = text;
    line.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : line) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return line;
}

std::optional<QVariant> typedValue(TypedKind kind, const QString &text, int width)
{
    if (kind == TypedKind::Memo)
        return QVariant(text.isNull() ? u""_s : text);
    if (kind == TypedKind::Text) {
        const QString line = oneLineText(text.isNull() ? u""_s : text);
        return QVariant(width > 0 ? LeftCharacters(line, width) : line);
    }
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    switch (kind) {
    case TypedKind::Integer: {
        const std::optional<qint64> n = parseWholeNumber(t);
        if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max())
            return std::nullopt;
        return QVariant(int(*n));
    }
    case TypedKind::Number: {
        const std::optional<double> n = parseNumber(t);
        return n ? std::optional<QVariant>(*n) : std::nullopt;
    }
    case TypedKind::Percent: {
        const std::optional<double> n = parseNumber(t);
        return n && *n >= 0 && *n <= 100 ? std::optional<QVariant>(*n) : std::nullopt;
    }
    case TypedKind::Hours: {
        const std::optional<double> n = parseHours(t);
        return n ? std::optional<QVariant>(*n) : std::nullopt;
    }
    case TypedKind::Money: {
        const std::optional<Money> m = parseMoney(t);
        return m ? std::optional<QVariant>(m->toVariant()) : std::nullopt;
    }
    case TypedKind::Date: {
        if (const std::optional<QDate> d = parseTypedDate(t))
            return QVariant(*d);
        // A date and time as the engines write it: its day.
        const std::optional<QDateTime> d = parseTypedDateTime(t);
        return d ? std::optional<QVariant>(d->date()) : std::nullopt;
    }
    case TypedKind::DateTime: {
        const std::optional<QDateTime> d = parseTypedDateTime(t);
        return d ? std::optional<QVariant>(*d) : std::nullopt;
    }
    case TypedKind::Time: {
        const std::optional<QTime> time = parseTypedTime(t);
        return time ? std::optional<QVariant>(*time) : std::nullopt;
    }
    case TypedKind::Other:
    case TypedKind::Text:
    case TypedKind::Memo:
        break;
    }
    return std::nullopt;
}

QString typedText(TypedKind kind, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (kind) {
    case TypedKind::Integer:
        return QString::number(value.toLongLong());
    case TypedKind::Number:
    case TypedKind::Hours:
    case TypedKind::Percent: {
        const std::optional<double> n = value.typeId() == QMetaType::QString ? parseNumber(value.toString())
                                                                             : std::optional<double>(value.toDouble());
        return n ? formatPlainNumber(*n) : value.toString();
    }
    case TypedKind::Money: {
        const std::optional<Money> m = Money::tryFromVariant(value);
        if (!m)
            return value.toString();
        // Every decimal kept, at least two: "4321,12", "4,1235".
        QString text = m->toText();
        while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 3)
            text.chop(1);
        text.replace(u'.', CurrentFormats().decimalSeparator);
        return text;
    }
    case TypedKind::Date:
        return formatShortDate(db::toDate(value));
    case TypedKind::DateTime: {
        const QDateTime dt = db::toDateTime(value);
        if (!dt.isValid())
            return {};
        // A day without its time reads back as the same value; milliseconds
        // are shown where there are any, so a retyped value keeps them.
        if (dt == dt.date().startOfDay())
            return formatShortDate(dt.date());
        return formatShortDate(dt.date()) + u' ' + formatLongTime(dt.time())
            + (dt.time().msec() != 0 ? u'.' + QString::number(dt.time().msec()).rightJustified(3, u'0') : QString());
    }
    case TypedKind::Time: {
        const QTime time = value.typeId() == QMetaType::QTime ? value.toTime()
                                                              : QTime::fromString(value.toString(), Qt::ISODate);
        if (!time.isValid())
            return value.toString();
        if (time.msec() != 0)
            return formatLongTime(time) + u'.' + QString::number(time.msec()).rightJustified(3, u'0');
        return time.second() != 0 ? formatLongTime(time) : formatShortTime(time);
    }
    case TypedKind::Text:
    case TypedKind::Memo:
    case TypedKind::Other:
        break;
    }
    return value.toString();
}

QString refusedTypedText(TypedKind kind, const QString &caption, const QString &text)
{
    const QString shown = text.trimmed();
    switch (kind) {
    case TypedKind::Date:
        return u"Niepoprawna data w polu „"_s + caption + u"”: "_s + shown;
    case TypedKind::DateTime:
        return u"Niepoprawna data lub godzina w polu „"_s + caption + u"”: "_s + shown;
    case TypedKind::Time:
        return u"Niepoprawna godzina w polu „"_s + caption + u"”: "_s + shown;
    case TypedKind::Percent:
        return u"Niepoprawna wartość procentowa (od 0 do 100) w polu „"_s + caption + u"”: "_s + shown;
    case TypedKind::Integer:
    case TypedKind::Number:
    case TypedKind::Hours:
    case TypedKind::Money:
        return u"Niepoprawna liczba w polu „"_s + caption + u"”: "_s + shown;
    case TypedKind::Text:
    case TypedKind::Memo:
    case TypedKind::Other:
        break;
    }
    return u"Niepoprawna wartość pola „"_s + caption + u"”."_s;
}

} // namespace tmr
