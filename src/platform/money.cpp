#include "platform/money.h"
#include "platform/error.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// 2^63 as a double: the first value past the range of qint64.
constexpr double kTwoPow63 = 9223372036854775808.0;

[[noreturn]] void throwOutOfRange(const char *operation)
{
    throw Error(u"Wartość liczbowa poza zakresem."_s, QString::fromLatin1(operation));
}

[[noreturn]] void throwNotANumber(const QString &what)
{
    throw Error(u"Nieprawidłowa wartość liczbowa: "_s + what, {});
}

qint64 checkedAdd(qint64 a, qint64 b, const char *operation)
{
    qint64 result = 0;
    if (__builtin_add_overflow(a, b, &result))
        throwOutOfRange(operation);
    return result;
}

qint64 checkedSub(qint64 a, qint64 b, const char *operation)
{
    qint64 result = 0;
    if (__builtin_sub_overflow(a, b, &result))
        throwOutOfRange(operation);
    return result;
}

qint64 checkedMul(qint64 a, qint64 b, const char *operation)
{
    qint64 result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        throwOutOfRange(operation);
    return result;
}

QString describe(const QVariant &value)
{
    return value.toString().left(40);
}

} // namespace

namespace decimal4 {

std::optional<qint64> fromDouble(double value) noexcept
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double product = value * 10000.0;
    if (!(product > -kTwoPow63 && product < kTwoPow63))
        return std::nullopt;
    double rounded = std::nearbyint(product);   // ties to even
    // The product itself was rounded: when it lands exactly on a half, the
    // exact error of the multiplication tells on which side the true value
    // lies (a double such as 0.00005 sits a little above the half).
    if (std::fabs(product - std::trunc(product)) == 0.5) {
        const double error = std::fma(value, 10000.0, -product);
        if (error > 0)
            rounded = std::ceil(product);
        else if (error < 0)
            rounded = std::floor(product);
    }
    if (!(rounded >= -kTwoPow63 && rounded < kTwoPow63))
        return std::nullopt;
    return static_cast<qint64>(rounded);
}

std::optional<qint64> fromText(QStringView text) noexcept
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    auto digitAt = [&t](qsizetype pos) -> int {
        const char16_t c = t[pos].unicode();
        return (c >= u'0' && c <= u'9') ? int(c - u'0') : -1;
    };

    // The whole part may not pass 2^63 / 10000, so the magnitude below fits.
    constexpr quint64 wholeLimit = 922337203685478ULL;
    quint64 whole = 0;
    int digits = 0;
    for (; i < t.size() && digitAt(i) >= 0; ++i, ++digits) {
        whole = whole * 10 + quint64(digitAt(i));
        if (whole > wholeLimit)
            return std::nullopt;
    }

    quint64 fraction = 0;   // the first four decimals
    int roundDigit = 0;     // the fifth decimal
    bool sticky = false;    // any non-zero decimal after the fifth
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        ++i;
        int decimals = 0;
        for (; i < t.size() && digitAt(i) >= 0; ++i, ++decimals, ++digits) {
            const int d = digitAt(i);
            if (decimals < 4)
                fraction = fraction * 10 + quint64(d);
            else if (decimals == 4)
                roundDigit = d;
            else if (d != 0)
                sticky = true;
        }
        for (int k = decimals; k < 4; ++k)
            fraction *= 10;
    }
    if (digits == 0 || i != t.size())
        return std::nullopt;

    quint64 magnitude = whole * 10000 + fraction;
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (magnitude & 1))))
        ++magnitude;
    const quint64 limit = negative ? quint64(kMax) + 1 : quint64(kMax);
    if (magnitude > limit)
        return std::nullopt;
    if (!negative)
        return qint64(magnitude);
    return magnitude == quint64(kMax) + 1 ? kMin : -qint64(magnitude);
}

std::optional<qint64> fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar: {
        qint64 result = 0;
        if (__builtin_mul_overflow(value.toLongLong(), qint64(10000), &result))
            return std::nullopt;
        return result;
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const quint64 whole = value.toULongLong();
        if (whole > quint64(kMax / 10000))
            return std::nullopt;
        return qint64(whole) * 10000;
    }
    case QMetaType::QString:
        return fromText(value.toString());
    case QMetaType::QByteArray:
        return fromText(QString::fromLatin1(value.toByteArray()));
    default:
        return std::nullopt;
    }
}

QString toText(qint64 raw)
{
    const quint64 magnitude = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    const QString whole = QString::number(magnitude / 10000);
    const QString fraction = QString::number(magnitude % 10000).rightJustified(4, u'0');
    return (raw < 0 ? u"-"_s : QString()) + whole + u'.' + fraction;
}

qint64 roundTo2HalfAway(qint64 raw) noexcept
{
    qint64 q = raw / 100;
    const qint64 r = raw % 100;   // same sign as raw
    if (r >= 50)
        ++q;
    else if (r <= -50)
        --q;
    return q * 100;
}

qint64 roundTo2HalfEven(qint64 raw) noexcept
{
    qint64 q = raw / 100;
    const qint64 r = raw % 100;
    const qint64 away = r > 0 ? 1 : -1;
    const qint64 half = r < 0 ? -r : r;
    if (half > 50 || (half == 50 && (q % 2 != 0)))
        q += away;
    return q * 100;
}

} // namespace decimal4

// Money

std::optional<Money> Money::tryFromDouble(double value) noexcept
{
    if (const auto raw = decimal4::fromDouble(value))
        return Money(*raw);
    return std::nullopt;
}

std::optional<Money> Money::tryFromText(QStringView text) noexcept
{
    if (const auto raw = decimal4::fromText(text))
        return Money(*raw);
    return std::nullopt;
}

std::optional<Money> Money::tryFromVariant(const QVariant &value)
{
    if (const auto raw = decimal4::fromVariant(value))
        return Money(*raw);
    return std::nullopt;
}

std::optional<Money> Money::tryFromWhole(qint64 whole) noexcept
{
    qint64 raw = 0;
    if (__builtin_mul_overflow(whole, Scale, &raw))
        return std::nullopt;
    return Money(raw);
}

Money Money::fromDouble(double value)
{
    if (const auto m = tryFromDouble(value))
        return *m;
    throwNotANumber(QString::number(value));
}

Money Money::fromText(QStringView text)
{
    if (const auto m = tryFromText(text))
        return *m;
    throwNotANumber(text.left(40).toString());
}

Money Money::fromVariant(const QVariant &value)
{
    if (const auto m = tryFromVariant(value))
        return *m;
    throwNotANumber(describe(value));
}

Money Money::fromWhole(qint64 whole)
{
    if (const auto m = tryFromWhole(whole))
        return *m;
    throwOutOfRange("Money::fromWhole");
}

double Money::toDouble() const noexcept
{
    return double(m_raw) / double(Scale);
}

QString Money::toText() const
{
    return decimal4::toText(m_raw);
}

QVariant Money::toVariant() const
{
    return toText();
}

Money Money::operator-() const
{
    return Money(checkedSub(0, m_raw, "Money negation"));
}

Money &Money::operator+=(Money other)
{
    m_raw = checkedAdd(m_raw, other.m_raw, "Money addition");
    return *this;
}

Money &Money::operator-=(Money other)
{
    m_raw = checkedSub(m_raw, other.m_raw, "Money subtraction");
    return *this;
}

Money operator*(Money a, qint64 factor)
{
    return Money(checkedMul(a.m_raw, factor, "Money multiplication"));
}

Money RoundTo2(Money value)
{
    return Money::fromRaw(decimal4::roundTo2HalfAway(value.raw()));
}

Money RoundTo2(double value)
{
    return RoundTo2(Money::fromDouble(value));
}

// Fixed4

std::optional<Fixed4> Fixed4::tryFromDouble(double value) noexcept
{
    if (const auto raw = decimal4::fromDouble(value))
        return Fixed4(*raw);
    return std::nullopt;
}

std::optional<Fixed4> Fixed4::tryFromText(QStringView text) noexcept
{
    if (const auto raw = decimal4::fromText(text))
        return Fixed4(*raw);
    return std::nullopt;
}

std::optional<Fixed4> Fixed4::tryFromVariant(const QVariant &value)
{
    if (const auto raw = decimal4::fromVariant(value))
        return Fixed4(*raw);
    return std::nullopt;
}

Fixed4 Fixed4::fromDouble(double value)
{
    if (const auto f = tryFromDouble(value))
        return *f;
    throwNotANumber(QString::number(value));
}

Fixed4 Fixed4::fromText(QStringView text)
{
    if (const auto f = tryFromText(text))
        return *f;
    throwNotANumber(text.left(40).toString());
}

Fixed4 Fixed4::fromVariant(const QVariant &value)
{
    if (const auto f = tryFromVariant(value))
        return *f;
    throwNotANumber(describe(value));
}

double Fixed4::toDouble() const noexcept
{
    return double(m_raw) / double(Scale);
}

QString Fixed4::toText() const
{
    return decimal4::toText(m_raw);
}

QVariant Fixed4::toVariant() const
{
    return toText();
}

Fixed4 Fixed4::roundedTo2() const
{
    return Fixed4(decimal4::roundTo2HalfEven(m_raw));
}

Fixed4 &Fixed4::operator+=(double value)
{
    // The sum is value × 10000 + sum brought to the nearest integer, halves
    // to even. The sum is whole, so only an exact half of the value rounds
    // differently from the value alone: to the even one of the whole sum.
    const Fixed4 rounded = fromDouble(value);
    const double product = value * 10000.0;
    const double part = product - std::trunc(product);
    if (std::fabs(part) == 0.5 && std::fma(value, 10000.0, -product) == 0) {
        const qint64 whole = static_cast<qint64>(std::trunc(product));
        const qint64 below = checkedAdd(m_raw, whole, "Fixed4 addition");
        m_raw = below % 2 == 0 ? below : checkedAdd(below, part > 0 ? 1 : -1, "Fixed4 addition");
        return *this;
    }
    return *this += rounded;
}

Fixed4 &Fixed4::operator+=(Fixed4 other)
{
    m_raw = checkedAdd(m_raw, other.m_raw, "Fixed4 addition");
    return *this;
}

Fixed4 &Fixed4::operator-=(Fixed4 other)
{
    m_raw = checkedSub(m_raw, other.m_raw, "Fixed4 subtraction");
    return *this;
}

Fixed4 Fixed4::operator-() const
{
    return Fixed4(checkedSub(0, m_raw, "Fixed4 negation"));
}

} // namespace tmr
