/*
 * Exercises the Polish formatting and parsing of dates, times, numbers, hours and money through Qt
 * Test's data-driven tables. A method ending in `_data` fills rows, and the method of the same
 * name without the suffix runs once per row, fetching the columns by name. The formats are
 * installed once before the first test, and the later tests rely on that shared state. In the
 * expected columns an empty text or an invalid date stands for input that yields no text or is
 * refused.
 */
#include "test_main.h"
#include "foundation/records/polish_formats.h"

#include <limits>

using namespace Qt::StringLiterals;

class PolishFormatsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot of this name once before the test functions, so the formats are in
    // place for every row.
    void initTestCase()
    {
        tmr::SetPolishFormats();
    }

    void tableHoldsTheProgramsFormats()
    {
        const tmr::PolishFormats &f = tmr::CurrentFormats();
        QCOMPARE(f.currencySymbol, u"zł"_s);
        QCOMPARE(f.shortDateFormat, u"yyyy-MM-dd"_s);
        QCOMPARE(f.longDateFormat, u"d MMMM yyyy"_s);
        QCOMPARE(f.shortTimeFormat, u"hh:mm"_s);
        QCOMPARE(f.listSeparator, u';');
        // Month names count from 0, so index 9 is October. In the day names Wednesday sits at 3,
        // which fits a week that starts with Sunday at 0.
        QCOMPARE(f.longMonthNames[9], u"październik"_s);
        QCOMPARE(f.shortDayNames[3], u"Śr"_s);
        // A default-constructed QLocale copies the application's default locale, so this checks
        // that the default locale has the decimal comma too, not only the table.
        QCOMPARE(QLocale().decimalPoint(), u","_s);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        const QDate march5(2024, 3, 5);   // a Tuesday
        QTest::newRow("short date") << u"short"_s << march5 << QTime() << u"2024-03-05"_s;
        QTest::newRow("long date") << u"long"_s << march5 << QTime() << u"5 marca 2024"_s;
        // Beside a day number the month takes the genitive: "31 października", where the name
        // table holds "październik".
        QTest::newRow("long date, October") << u"long"_s << QDate(2021, 10, 31) << QTime() << u"31 października 2021"_s;
        QTest::newRow("short time") << u"shorttime"_s << QDate() << QTime(8, 5, 9) << u"08:05"_s;
        QTest::newRow("long time") << u"longtime"_s << QDate() << QTime(8, 5, 9) << u"08:05:09"_s;
        QTest::newRow("day names, Sunday") << u"ddd dddd"_s << QDate(2024, 3, 10) << QTime() << u"N niedziela"_s;
        QTest::newRow("day names, Wednesday") << u"ddd dddd"_s << QDate(2024, 3, 6) << QTime() << u"Śr środa"_s;
        QTest::newRow("month names") << u"MMM MMMM M"_s << QDate(2024, 9, 1) << QTime() << u"wrz wrzesień 9"_s;
        // A day name (ddd or dddd) is no day number, so the month stays in the nominative:
        // "wrzesień", not "września". The next row adds dd and gets the genitive "grudnia".
        QTest::newRow("month beside a day name only") << u"dddd MMMM"_s << QDate(2024, 9, 1) << QTime()
                                                      << u"niedziela wrzesień"_s;
        QTest::newRow("month with the day number") << u"dddd dd MMMM yyyy"_s << QDate(2026, 12, 13) << QTime()
                                                   << u"niedziela 13 grudnia 2026"_s;
        // The d in quotes is literal text and must not trigger the genitive: "maj", not "maja".
        QTest::newRow("quoted d is no day") << u"'d' MMMM"_s << QDate(2024, 5, 1) << QTime() << u"d maj"_s;
        QTest::newRow("two-digit year, quoted text") << u"dd.MM.yy 'r. o' H:mm"_s << march5 << QTime(7, 3)
                                                    << u"05.03.24 r. o 7:03"_s;
        // Two quotes in a row outside quoted text give one literal quote and open no quoted
        // section, so mm after them is still replaced.
        QTest::newRow("quote") << u"hh'' mm"_s << QDate() << QTime(14, 30) << u"14' 30"_s;
        QTest::newRow("invalid date") << u"short"_s << QDate() << QTime() << QString();
        QTest::newRow("invalid time") << u"shorttime"_s << QDate() << QTime() << QString();
    }

    void dates()
    {
        QFETCH(QString, pattern);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QString result;
        // Four words in the pattern column select a function or the long date format; other values
        // go to formatDateTime as patterns.
        if (pattern == u"short"_s)
            result = tmr::formatShortDate(date);
        else if (pattern == u"long"_s)
            result = tmr::formatDateTime(tmr::CurrentFormats().longDateFormat, date);
        else if (pattern == u"shorttime"_s)
            result = tmr::formatShortTime(time);
        else if (pattern == u"longtime"_s)
            result = tmr::formatLongTime(time);
        else
            result = tmr::formatDateTime(pattern, date, time);
        QCOMPARE(result, expected);
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thousands") << 1234.5 << 2 << u"1 234,50"_s;
        QTest::newRow("millions, negative") << -1234567.891 << 2 << u"-1 234 567,89"_s;
        // Rounding comes before grouping: 999.6 becomes 1000, which then needs a thousands
        // separator.
        QTest::newRow("no decimals") << 999.6 << 0 << u"1 000"_s;
        QTest::newRow("small") << 0.5 << 1 << u"0,5"_s;
        // The sign must go when the rounded value is zero, or the text would be "-0,00".
        QTest::newRow("negative rounding to zero") << -0.001 << 2 << u"0,00"_s;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 2 << QString();
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(tmr::formatNumber(value, decimals), expected);
    }

    void hours_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half") << 7.5 << u"7,5"_s;
        QTest::newRow("whole") << 8.0 << u"8"_s;
        // The double sum 0.1 + 0.2 is slightly above 0.3; rounding to two decimals and dropping
        // trailing zeros hides the remainder.
        QTest::newRow("binary remainder of a sum") << 0.1 + 0.2 << u"0,3"_s;
        QTest::newRow("rounded to two decimals") << 1234.256 << u"1 234,26"_s;
        QTest::newRow("negative to zero") << -0.001 << u"0"_s;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QString();
    }

    void hours()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(tmr::formatHours(value), expected);
    }

    // The blank between time and user appears only when both are there; a missing part leaves no
    // stray blank.
    void changeStamp()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(8, 5, 9));
        QCOMPARE(tmr::ChangeStampText(when, u"ANNA"_s), u"2024-03-05 08:05:09 ANNA"_s);
        QCOMPARE(tmr::ChangeStampText(when, QString()), u"2024-03-05 08:05:09"_s);
        QCOMPARE(tmr::ChangeStampText(QDateTime(), u"ANNA"_s), u"ANNA"_s);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");   // invalid: refused
        QTest::newRow("short format") << u"2024-03-05"_s << QDate(2024, 3, 5);
        QTest::newRow("one-digit month and day") << u"2024-3-5"_s << QDate(2024, 3, 5);
        QTest::newRow("blanks around") << u" 2024-12-31 "_s << QDate(2024, 12, 31);
        QTest::newRow("leap day") << u"2024-02-29"_s << QDate(2024, 2, 29);
        // The year needs four digits, so no century is guessed for "24".
        QTest::newRow("two-digit year") << u"24-03-05"_s << QDate();
        QTest::newRow("three-digit year") << u"024-03-05"_s << QDate();
        QTest::newRow("no leap day") << u"2023-02-29"_s << QDate();
        QTest::newRow("month 13") << u"2024-13-01"_s << QDate();
        QTest::newRow("day 0") << u"2024-01-00"_s << QDate();
        QTest::newRow("year 0") << u"0000-01-01"_s << QDate();
        QTest::newRow("other separator") << u"2024.03.05"_s << QDate();
        QTest::newRow("day first") << u"05-03-2024"_s << QDate();
        QTest::newRow("time appended") << u"2024-03-05 10:00"_s << QDate();
        // Each part must be digits alone; "+3" is refused although it has a numeric value.
        QTest::newRow("sign") << u"2024-+3-05"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }

    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const auto date = tmr::parseDate(text);
        // On a wrong refusal value_or supplies an invalid date, so the comparison fails with a
        // message instead of reading an empty optional.
        if (!expected.isValid())
            QVERIFY(!date);
        else
            QCOMPARE(date.value_or(QDate()), expected);
    }

    void parseNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");   // exact money text; empty: refused
        QTest::newRow("comma") << u"1234,5"_s << u"1234.5000"_s;
        QTest::newRow("point") << u"1234.5"_s << u"1234.5000"_s;
        QTest::newRow("thousands") << u"1 234 567,25"_s << u"1234567.2500"_s;
        QTest::newRow("no-break thousands") << u"1\u00A0234,5"_s << u"1234.5000"_s;
        QTest::newRow("negative") << u"-12,75"_s << u"-12.7500"_s;
        QTest::newRow("plus, blanks around") << u" +3 "_s << u"3.0000"_s;
        QTest::newRow("no whole part") << u",5"_s << u"0.5000"_s;
        // Point and comma both mark decimals, so "1.234" is one and a fraction, never 1234.
        QTest::newRow("point means decimals") << u"1.234"_s << u"1.2340"_s;
        // Blanks may only separate full groups: one to three digits first, then exactly three in
        // each further group.
        QTest::newRow("group of two") << u"12 34"_s << QString();
        QTest::newRow("first group of four") << u"1234 567"_s << QString();
        QTest::newRow("blank in decimals") << u"1,2 5"_s << QString();
        QTest::newRow("two separators") << u"1.234,5"_s << QString();
        QTest::newRow("exponent") << u"1e3"_s << QString();
        QTest::newRow("blank after sign") << u"- 5"_s << QString();
        QTest::newRow("letters") << u"12 zł"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("separator only") << u","_s << QString();
    }

    void parseNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto number = tmr::parseNumber(text);
        const auto money = tmr::parseMoney(text);
        // Both parsers get the same text and must agree on whether to refuse it.
        if (expected.isEmpty()) {
            QVERIFY(!number);
            QVERIFY(!money);
        } else {
            QVERIFY(number && money);
            QCOMPARE(money->toText(), expected);
            QCOMPARE(*number, expected.toDouble());
        }
    }

    void parseMoneyIsExactWhereDoublesAreNot()
    {
        // raw() counts ten-thousandths in 64 bits. This value has 18 digits, more than a double
        // keeps exactly, so a detour through double would change the last ones.
        QCOMPARE(tmr::parseMoney(u"92 233 720 368 547,5807"_s)->raw(), Q_INT64_C(922337203685475807));
        // Times 10000 this is 9223372036854780000, just above the 64-bit maximum
        // 9223372036854775807.
        QVERIFY(!tmr::parseMoney(u"922 337 203 685 478"_s));   // out of range
        QVERIFY(tmr::parseNumber(u"922 337 203 685 478"_s));     // a double holds it
    }
};

// The moc output for a Q_OBJECT class defined in a .cpp file needs the full class definition, so
// its include stays below the class.
TMR_TEST_MAIN(PolishFormatsTest)
#include "test_polish_formats.moc"
