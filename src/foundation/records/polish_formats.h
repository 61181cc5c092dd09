#pragma once

// The program's number, currency, date and time formats. Qt has no
// process-wide format settings, so the table lives here, set by
// SetPolishFormats, and every window formats and reads values through the
// functions below. Month and day names are the program's own (nominative, as
// in "5 marzec 2024"), not QLocale's.

#include "platform/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <array>
#include <optional>

namespace tmr {

// The process-wide format table.
struct PolishFormats
{
    QString currencySymbol;
    int currencyDecimals = 2;
    QChar thousandsSeparator;
    QChar decimalSeparator;
    QChar dateSeparator;
    QChar timeSeparator;
    QChar listSeparator;
    QString shortDateFormat;
    QString longDateFormat;
    QString amMarker;
    QString pmMarker;
    QString shortTimeFormat;
    QString longTimeFormat;
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    std::array<QString, 7> shortDayNames;   // Sunday first
    std::array<QString, 7> longDayNames;    // Sunday first
    // Two-digit years do not convert: typed dates always carry four digits.
    int twoDigitYearCenturyWindow = 0;
};

// Sets the table to the program's Polish formats (and makes Polish the
// default QLocale, so spin boxes and the like read "," as the decimal sign).
void SetPolishFormats();

// The table in force. It holds the Polish formats from the start.
const PolishFormats &CurrentFormats();

// Format patterns: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, m mm,
// s ss, z zzz; text in single quotes is copied; any other character stands
// for itself. Names come from the table.
QString formatDateTime(const QString &pattern, const QDate &date, const QTime &time = {});

QString formatShortDate(const QDate &date);     // "2024-03-05"
QString formatShortTime(const QTime &time);     // "08:05"
QString formatLongTime(const QTime &time);      // "08:05:09"

// "1 234,50" with the given number of decimals (0 to 15), blank thousands,
// "-" for a negative value. The double's exact value is rounded, an exact
// half away from zero. NaN and infinity give an empty text.
QString formatNumber(double value, int decimals);
// "1234,5", "43,12", "84": the shortest text that reads back as the value,
// with the decimal separator and no thousands separators (a number as its
// plain text). NaN and infinity give an empty text.
QString formatPlainNumber(double value);
// A number as the program writes it into text files: the decimal sign,
// no thousands separator, no trailing zeros, at most 15 significant
// digits ("22", "176", "7,5", "0,1"). NaN and infinity give an empty text.
QString formatShortNumber(double value);
// Hours as the program shows and prints them: at most two decimals (halves
// away from zero), no trailing zeros, blank thousands ("7,5", "8",
// "1 234,25"). NaN and infinity give an empty text.
QString formatHours(double value);

// A change or approval stamp as the cards show it: the date and time with
// seconds and the user's nick, one blank between ("2024-03-05 08:05:09
// ANNA"); an empty time leaves the nick alone.
QString ChangeStampText(const QDateTime &when, const QString &nick);

// A typed date in the short format: four-digit year, "-", month and day of
// one or two digits ("2024-03-05", "2024-3-5"). Two-digit years ("24-03-05"),
// other separators and dates that do not exist are refused.
std::optional<QDate> parseDate(QStringView text);

// A typed number: optional sign, digits with optional blank thousands
// separators in groups of three ("1 234"), and a decimal part after "," or
// ".". The point is accepted as well as the comma because the numeric
// keypad types it; since the thousands separator is a blank, "1.234" can
// only mean one and a fraction. No exponent, no second separator.
std::optional<double> parseNumber(QStringView text);
// The same grammar read as a whole number from its digits, never through a
// double: a decimal part of zeros only ("12,00"); "0,99999999999999999" and
// a number beyond 64 bits are refused.
std::optional<qint64> parseWholeNumber(QStringView text);
// The same grammar read exactly into Money (more than four decimals are
// rounded, ties to even).
std::optional<Money> parseMoney(QStringView text);

// The messages for a typed text that is no date, no whole number or no number.
QString invalidDateText(const QString &text);
QString invalidIntegerText(const QString &text);
QString invalidNumberText(const QString &text);

} // namespace tmr
