#include "test_main.h"
#include "platform/error.h"
#include "platform/money.h"

#include <limits>

using namespace Qt::StringLiterals;
using tmr::Fixed4;
using tmr::Money;

class MoneyTest : public QObject
{
    Q_OBJECT

private slots:
    // The three rounding rules side by side: the same halves go different ways.
    void roundingRules_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        // A double becomes money at four decimals, ties to even. 0.03125 and
        // 0.09375 are exact halves in binary; 0.00005 lies a little above one.
        QTest::newRow("double 0.03125") << u"double"_s << u"0.03125"_s << u"0.0312"_s;
        QTest::newRow("double 0.09375") << u"double"_s << u"0.09375"_s << u"0.0938"_s;
        QTest::newRow("double -0.03125") << u"double"_s << u"-0.03125"_s << u"-0.0312"_s;
        QTest::newRow("double -0.09375") << u"double"_s << u"-0.09375"_s << u"-0.0938"_s;
        QTest::newRow("double 0.00005") << u"double"_s << u"0.00005"_s << u"0.0001"_s;
        QTest::newRow("double 1234.56789") << u"double"_s << u"1234.56789"_s << u"1234.5679"_s;
        QTest::newRow("double 2.675") << u"double"_s << u"2.675"_s << u"2.6750"_s;

        // RoundTo2: two decimals, halves away from zero.
        QTest::newRow("RoundTo2 7.125") << u"RoundTo2"_s << u"7.125"_s << u"7.1300"_s;
        QTest::newRow("RoundTo2 0.125") << u"RoundTo2"_s << u"0.125"_s << u"0.1300"_s;
        QTest::newRow("RoundTo2 -0.125") << u"RoundTo2"_s << u"-0.125"_s << u"-0.1300"_s;
        QTest::newRow("RoundTo2 7.135") << u"RoundTo2"_s << u"7.135"_s << u"7.1400"_s;
        QTest::newRow("RoundTo2 7.1249") << u"RoundTo2"_s << u"7.1249"_s << u"7.1200"_s;
        QTest::newRow("RoundTo2 -7.1251") << u"RoundTo2"_s << u"-7.1251"_s << u"-7.1300"_s;
        QTest::newRow("RoundTo2 -0.0049") << u"RoundTo2"_s << u"-0.0049"_s << u"0.0000"_s;
        // A double argument is money first: 2.675 and 1.005 are stored a
        // little below the half, yet round up as the currency value does.
        QTest::newRow("RoundTo2 double 2.675") << u"RoundTo2 double"_s << u"2.675"_s << u"2.6800"_s;
        QTest::newRow("RoundTo2 double 1.005") << u"RoundTo2 double"_s << u"1.005"_s << u"1.0100"_s;

        // Month sums of hours: two decimals, halves to even.
        QTest::newRow("hours 7.125") << u"hours"_s << u"7.125"_s << u"7.1200"_s;
        QTest::newRow("hours 7.135") << u"hours"_s << u"7.135"_s << u"7.1400"_s;
        QTest::newRow("hours -7.125") << u"hours"_s << u"-7.125"_s << u"-7.1200"_s;
        QTest::newRow("hours -7.135") << u"hours"_s << u"-7.135"_s << u"-7.1400"_s;
        QTest::newRow("hours 7.1251") << u"hours"_s << u"7.1251"_s << u"7.1300"_s;
        QTest::newRow("hours 0.015") << u"hours"_s << u"0.015"_s << u"0.0200"_s;
        QTest::newRow("hours 0.025") << u"hours"_s << u"0.025"_s << u"0.0200"_s;
    }

    void roundingRules()
    {
        QFETCH(QString, rule);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QString result;
        if (rule == u"double"_s)
            result = Money::fromDouble(input.toDouble()).toText();
        else if (rule == u"RoundTo2"_s)
            result = tmr::RoundTo2(Money::fromText(input)).toText();
        else if (rule == u"RoundTo2 double"_s)
            result = tmr::RoundTo2(input.toDouble()).toText();
        else
            result = Fixed4::fromText(input).roundedTo2().toText();
        QCOMPARE(result, expected);
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");   // empty: refused
        QTest::newRow("point") << u"1234.5"_s << u"1234.5000"_s;
        QTest::newRow("comma") << u"1234,50"_s << u"1234.5000"_s;
        QTest::newRow("blanks and sign") << u" -0,5 "_s << u"-0.5000"_s;
        QTest::newRow("plus") << u"+7"_s << u"7.0000"_s;
        QTest::newRow("no whole part") << u".5"_s << u"0.5000"_s;
        QTest::newRow("no decimals after point") << u"5."_s << u"5.0000"_s;
        QTest::newRow("postgres numeric") << u"-1234.5000"_s << u"-1234.5000"_s;
        QTest::newRow("fifth decimal half, even stays") << u"1.23465"_s << u"1.2346"_s;
        QTest::newRow("fifth decimal half, odd goes up") << u"1.23455"_s << u"1.2346"_s;
        QTest::newRow("more than half") << u"1.234651"_s << u"1.2347"_s;
        QTest::newRow("largest") << u"922337203685477.5807"_s << u"922337203685477.5807"_s;
        QTest::newRow("smallest") << u"-922337203685477.5808"_s << u"-922337203685477.5808"_s;
        QTest::newRow("past the largest") << u"922337203685477.5808"_s << QString();
        QTest::newRow("rounded past the largest") << u"922337203685477.58075"_s << QString();
        QTest::newRow("huge") << u"99999999999999999999999"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("sign only") << u"-"_s << QString();
        QTest::newRow("point only") << u"."_s << QString();
        QTest::newRow("exponent") << u"1e5"_s << QString();
        QTest::newRow("letters") << u"12a"_s << QString();
        QTest::newRow("thousands blank") << u"1 234"_s << QString();
        QTest::newRow("two separators") << u"1,2.3"_s << QString();
        QTest::newRow("double sign") << u"--1"_s << QString();
        QTest::newRow("other digits") << u"\u0661\u0662"_s << QString();
        QTest::newRow("nan") << u"NaN"_s << QString();
    }

    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto money = Money::tryFromText(text);
        if (expected.isEmpty()) {
            QVERIFY(!money);
            QVERIFY_THROWS_EXCEPTION(tmr::Error, Money::fromText(text));
        } else {
            QVERIFY(money);
            QCOMPARE(money->toText(), expected);
        }
    }

    // Values as the two engines deliver them.
    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");   // empty: refused
        QTest::newRow("double") << QVariant(1234.5) << u"1234.5000"_s;
        QTest::newRow("integer") << QVariant(qlonglong(12)) << u"12.0000"_s;
        QTest::newRow("int") << QVariant(-3) << u"-3.0000"_s;
        QTest::newRow("text") << QVariant(u"1234.5000"_s) << u"1234.5000"_s;
        QTest::newRow("bytes") << QVariant(QByteArray("0.1")) << u"0.1000"_s;
        QTest::newRow("NULL double") << QVariant(QMetaType::fromType<double>()) << u"0.0000"_s;
        QTest::newRow("NULL text") << QVariant(QMetaType::fromType<QString>()) << u"0.0000"_s;
        QTest::newRow("invalid") << QVariant() << u"0.0000"_s;
        QTest::newRow("empty text") << QVariant(u""_s) << QString();
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << QString();
        QTest::newRow("nan") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QString();
        QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << QString();
        QTest::newRow("double too large") << QVariant(1e300) << QString();
        QTest::newRow("integer too large") << QVariant(std::numeric_limits<qlonglong>::max()) << QString();
        QTest::newRow("unsigned too large") << QVariant(std::numeric_limits<qulonglong>::max()) << QString();
    }

    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        const auto money = Money::tryFromVariant(value);
        const auto hours = Fixed4::tryFromVariant(value);
        if (expected.isEmpty()) {
            QVERIFY(!money);
            QVERIFY(!hours);
            QVERIFY_THROWS_EXCEPTION(tmr::Error, Money::fromVariant(value));
        } else {
            QVERIFY(money && hours);
            QCOMPARE(money->toText(), expected);
            QCOMPARE(hours->toText(), expected);
        }
    }

    void bindsAsExactText()
    {
        const QVariant bound = Money::fromText(u"-1234567890123.4567"_s).toVariant();
        QCOMPARE(bound.typeId(), int(QMetaType::QString));
        QCOMPARE(bound.toString(), u"-1234567890123.4567"_s);
        QCOMPARE(Money::fromVariant(bound), Money::fromText(u"-1234567890123.4567"_s));
        QCOMPARE(Money::fromText(u"0,1"_s).toDouble(), 0.1);
    }

    void arithmeticOutOfRangeThrows()
    {
        const Money largest = Money::fromRaw(std::numeric_limits<qint64>::max());
        const Money smallest = Money::fromRaw(std::numeric_limits<qint64>::min());
        const Money cent = Money::fromText(u"0.01"_s);
        QVERIFY_THROWS_EXCEPTION(tmr::Error, largest + cent);
        QVERIFY_THROWS_EXCEPTION(tmr::Error, smallest - cent);
        QVERIFY_THROWS_EXCEPTION(tmr::Error, -smallest);
        QVERIFY_THROWS_EXCEPTION(tmr::Error, largest * 2);
        QVERIFY_THROWS_EXCEPTION(tmr::Error, Money::fromWhole(std::numeric_limits<qint64>::max() / 1000));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, Money::fromDouble(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(tmr::Error, tmr::RoundTo2(1e300));
        // Rounding at the ends of the range stays inside it.
        QCOMPARE(tmr::RoundTo2(largest).raw(), std::numeric_limits<qint64>::max() - 7);
        QCOMPARE(tmr::RoundTo2(smallest).raw(), std::numeric_limits<qint64>::min() + 8);

        Fixed4 sum = Fixed4::fromRaw(std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(tmr::Error, sum += 1.0);
        QCOMPARE(sum.raw(), std::numeric_limits<qint64>::max());   // unchanged after the failure

        QCOMPARE(Money::fromText(u"10.5"_s) - Money::fromText(u"0.25"_s) + Money::fromWhole(2),
                 Money::fromText(u"12.25"_s));
        QCOMPARE(Money::fromText(u"1.0001"_s) * -3, Money::fromText(u"-3.0003"_s));
        QVERIFY(Money::fromText(u"-0.0001"_s) < Money());
    }

    // Each added double is brought to four decimals with the sum, so tenths
    // add up exactly where doubles drift; an exact half of the last digit
    // rounds to even on the whole sum.
    void hoursSumAddsInFixedPoint()
    {
        Fixed4 sum;
        double drift = 0;
        for (int i = 0; i < 10; ++i) {
            sum += 0.1;
            drift += 0.1;
        }
        QVERIFY(drift != 1.0);
        QCOMPARE(sum.toText(), u"1.0000"_s);
        sum += 0.00005;   // a little above half a ten-thousandth: +0.0001
        sum += -0.96875;  // an exact half: 1.0001 - 0.96875 = 0.03135, to even
        QCOMPARE(sum.toText(), u"0.0314"_s);
        QCOMPARE(sum.toDouble(), 0.0314);
        sum += 0.03125;   // 0.06265: to even downwards
        QCOMPARE(sum.toText(), u"0.0626"_s);

        Fixed4 hours = Fixed4::fromText(u"0.0037"_s);
        hours += 0.03125;  // 0.03495 → 0.0350, where the value alone gives 0.0349
        QCOMPARE(hours.toText(), u"0.0350"_s);
        hours += -0.03125; // 0.00375 → 0.0038
        QCOMPARE(hours.toText(), u"0.0038"_s);
    }
};

TMR_TEST_MAIN(MoneyTest)
#include "test_money.moc"
