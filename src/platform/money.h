#pragma once

// Exact decimal values with four decimals, held as 64-bit counts of
// ten-thousandths:
//  - Money, the currency type of the program (NUMERIC(19,4) in the database);
//  - Fixed4, the fixed-point sums of hours of the month totals.
//
// Three rounding rules meet here and are not interchangeable:
//  - a double becomes Money or Fixed4 by rounding to four decimals, ties to even;
//  - RoundTo2 rounds Money to two decimals, halves away from zero;
//  - Fixed4::roundedTo2 rounds to two decimals, halves to even.
//
// Conversions that can fail come in two forms: try...() returns nullopt, the
// plain form throws tmr::Error. Arithmetic that leaves the 64-bit range throws
// tmr::Error as well; nothing wraps around silently.

#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>

namespace tmr {

// An amount of money in ten-thousandths.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() noexcept = default;
    static constexpr Money fromRaw(qint64 tenThousandths) noexcept { return Money(tenThousandths); }
    constexpr qint64 raw() const noexcept { return m_raw; }

    // The double taken to four decimals, ties to even; nullopt for NaN,
    // infinity or a value out of range.
    static std::optional<Money> tryFromDouble(double value) noexcept;
    // "1234.5", "-1234,50", " +7 ": an optional sign, digits, "." or "," and
    // decimals; more than four decimals are rounded, ties to even. No exponent,
    // no thousands separators (see parseMoney in polish_formats.h for typed input).
    static std::optional<Money> tryFromText(QStringView text) noexcept;
    // A value as read from either database engine: double, integer or text
    // (PostgreSQL NUMERIC may arrive as text). NULL reads as 0, as a currency
    // field of the original did.
    static std::optional<Money> tryFromVariant(const QVariant &value);
    static std::optional<Money> tryFromWhole(qint64 whole) noexcept;

    static Money fromDouble(double value);
    static Money fromText(QStringView text);
    static Money fromVariant(const QVariant &value);
    static Money fromWhole(qint64 whole);

    double toDouble() const noexcept;
    // Always four decimals and "." ("1234.5000", "-0.1250"): exact for SQL.
    QString toText() const;
    // The value for binding to a statement: the exact text.
    QVariant toVariant() const;
    bool isZero() const noexcept { return m_raw == 0; }

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend Money operator*(Money a, qint64 factor);
    friend constexpr auto operator<=>(const Money &, const Money &) noexcept = default;

private:
    constexpr explicit Money(qint64 raw) noexcept : m_raw(raw) {}
    qint64 m_raw = 0;
};

// Two decimals, halves away from zero: 7.125 -> 7.13, -0.125 -> -0.13.
Money RoundTo2(Money value);
// The double is first taken to four decimals (ties to even), as a currency
// argument of the original was; throws tmr::Error for NaN or out of range.
Money RoundTo2(double value);

// A fixed-point sum of hours in ten-thousandths.
class Fixed4
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Fixed4() noexcept = default;
    static constexpr Fixed4 fromRaw(qint64 tenThousandths) noexcept { return Fixed4(tenThousandths); }
    constexpr qint64 raw() const noexcept { return m_raw; }

    // Same rules as for Money.
    static std::optional<Fixed4> tryFromDouble(double value) noexcept;
    static std::optional<Fixed4> tryFromText(QStringView text) noexcept;
    static std::optional<Fixed4> tryFromVariant(const QVariant &value);
    static Fixed4 fromDouble(double value);
    static Fixed4 fromText(QStringView text);
    static Fixed4 fromVariant(const QVariant &value);

    double toDouble() const noexcept;
    QString toText() const;
    QVariant toVariant() const;

    // Two decimals, halves to even: 7.125 -> 7.12, 7.135 -> 7.14.
    Fixed4 roundedTo2() const;

    // Adds v x 10000 brought to the nearest integer, halves to even.
    Fixed4 &operator+=(double value);
    Fixed4 &operator+=(Fixed4 other);
    Fixed4 &operator-=(Fixed4 other);
    Fixed4 operator-() const;
    friend Fixed4 operator+(Fixed4 a, Fixed4 b) { return a += b; }
    friend Fixed4 operator-(Fixed4 a, Fixed4 b) { return a -= b; }
    friend constexpr auto operator<=>(const Fixed4 &, const Fixed4 &) noexcept = default;

private:
    constexpr explicit Fixed4(qint64 raw) noexcept : m_raw(raw) {}
    qint64 m_raw = 0;
};

namespace decimal4 {
// Shared by Money and Fixed4 (and by the parsers of typed numbers).
std::optional<qint64> fromDouble(double value) noexcept;
std::optional<qint64> fromText(QStringView text) noexcept;
std::optional<qint64> fromVariant(const QVariant &value);
QString toText(qint64 raw);
// Rounds to a multiple of 100 (two decimals): halves away from zero or to even.
qint64 roundTo2HalfAway(qint64 raw) noexcept;
qint64 roundTo2HalfEven(qint64 raw) noexcept;
} // namespace decimal4

} // namespace tmr
