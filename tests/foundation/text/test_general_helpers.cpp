/*
 * Checks the helpers for text, rounding, number masks, time ranges, letter codings, colours, font
 * settings and the working date against fixed expected results. Where a helper has many cases, a
 * slot ending in _data fills a table of named rows, and the slot of the same name without that
 * ending runs once per row and fetches the columns by name. The other slots compare directly. Two
 * helpers also depend on the shared record tmr::wSYSTEM, the caption on its slot 16 and the
 * working date on its slot 24, so that record is emptied around every test.
 */
#include "test_main.h"
#include "foundation/text/colors.h"
#include "foundation/data/font_setting.h"
#include "foundation/data/number_mask.h"
#include "foundation/text/polish_letters.h"
#include "foundation/records/records.h"
#include "foundation/text/rounding.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/time_ranges.h"
#include "foundation/data/working_date.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The 18 letters in the order of the program's table, and the same letters in
// each coding (code pages 852 and 1250 as the published tables give them).
const QString kLetters = u"ąĄćĆęĘłŁóÓźŹżŻńŃśŚ"_s;
// The four byte arrays run parallel to kLetters: the byte at index i stands for the letter at
// index i, so a change of order must be made in all of them. Here z and Z occur twice, at 10 and
// 11 for ź and Ź and at 12 and 13 for ż and Ż.
const QByteArray kPlain = QByteArrayLiteral("aAcCeElLoOzZzZnNsS");
const QByteArray kMazovia = QByteArrayLiteral("\x86\x8F\x8D\x95\x91\x90\x92\x9C\xA2\xA3\xA6\xA0\xA7\xA1\xA4\xA5\x9E\x98");
const QByteArray kCp852 = QByteArrayLiteral("\xA5\xA4\x86\x8F\xA9\xA8\x88\x9D\xA2\xE0\xAB\x8D\xBE\xBD\xE4\xE3\x98\x97");
const QByteArray kCp1250 = QByteArrayLiteral("\xB9\xA5\xE6\xC6\xEA\xCA\xB3\xA3\xF3\xD3\x9F\x8F\xBF\xAF\xF1\xD1\x9C\x8C");

// Maps a coding digit to its letters. The digits are those the recoding helper takes in its
// two-digit code, so the test can build the input and the expected output from the same pair of
// numbers. Any digit other than 0, 1 or 2 gives Windows-1250.
QByteArray lettersIn(int coding)
{
    switch (coding) {
    case 0: return kPlain;
    case 1: return kMazovia;
    case 2: return kCp852;
    default: return kCp1250;
    }
}

} // namespace

// Qt Test finds the private slots through the meta-object and calls them, so a new test needs no
// registration beyond its declaration here. As the class is declared in a .cpp file, its moc
// output has to be included at the end of that file.
class GeneralHelpersTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for table tests
    // around each row. A failed check returns from the slot at once, so clearing in cleanup()
    // still happens where a last line in the slot would be skipped.
    void init() { tmr::wSYSTEM.clear(); }
    void cleanup() { tmr::wSYSTEM.clear(); }

    // Text helpers

    void plainTextHelpers()
    {
        // A count of zero or below gives an empty string, not an error.
        QCOMPARE(tmr::RepeatChar(u'x', 3), u"xxx"_s);
        QCOMPARE(tmr::RepeatChar(u'x', 0), QString());
        QCOMPARE(tmr::RepeatChar(u'x', -2), QString());
        QCOMPARE(tmr::RepeatChar(u'-', 255).size(), 255);

        // Just the blank itself is removed: the tab and the line feed stay.
        QCOMPARE(tmr::RemoveSpaces(u" a b\tc \n"_s), u"ab\tc\n"_s);
        // 401 characters with the single blank at index 200. Cut to 255 further down, it keeps the
        // 200 a's, the blank and 54 b's.
        const QString longText = QString(200, u'a') + u' ' + QString(200, u'b');
        QCOMPARE(tmr::RemoveSpaces(longText), QString(200, u'a') + QString(200, u'b'));

        // The result has exactly the width asked for: shorter text is filled with blanks on the
        // right, longer text is cut, and a width of zero or below leaves nothing.
        QCOMPARE(tmr::PadRight(u"abc"_s, 5), u"abc  "_s);
        QCOMPARE(tmr::PadRight(u"abcdef"_s, 3), u"abc"_s);
        QCOMPARE(tmr::PadRight(u"abc"_s, 0), QString());
        QCOMPARE(tmr::PadRight(u"abc"_s, -1), QString());
        QCOMPARE(tmr::PadRight(longText, 255), longText.left(255));
        // The width counts characters, not encoded bytes: ż takes two bytes in UTF-8 and still
        // gets two blanks.
        QCOMPARE(tmr::PadRight(u"ż"_s, 3), u"ż  "_s);
        // An emoji is one character: never split, padded as one.
        QCOMPARE(tmr::PadRight(u"a😀"_s, 3), u"a😀 "_s);
        // The emoji takes two UTF-16 units, so these three characters are four QChars. A plain
        // left(3) would cut the pair in half.
        QCOMPARE(tmr::LeftCharacters(u"ab😀c"_s, 3), u"ab😀"_s);
        QCOMPARE(tmr::LeftCharacters(u"ab😀c"_s, 2), u"ab"_s);
        QCOMPARE(tmr::LeftCharacters(u"ab"_s, 5), u"ab"_s);
        QCOMPARE(tmr::LeftCharacters(u"ab"_s, -1), QString());

        // Only the digits 0 to 9 count. The Arabic-Indic three at the end is dropped, although
        // QChar::isDigit() accepts it.
        QCOMPARE(tmr::KeepDigits(u"NIP 123-45-67 ab٣"_s), u"1234567"_s);
        QCOMPARE(tmr::KeepDigits(u"brak"_s), QString());

        // 80 is the last length shown in full. From 81 on the text is cut to 80 and the ellipsis
        // is added after them, so the excerpt is then 81 long.
        QCOMPARE(tmr::MessageExcerpt(QString(80, u'a')), QString(80, u'a'));
        QCOMPARE(tmr::MessageExcerpt(QString(81, u'a')), QString(80, u'a') + u'…');
        QCOMPARE(tmr::MessageExcerpt(QString(31 * 1024 * 1024, u'a')), QString(80, u'a') + u'…');
        // CR and LF each turn into a blank of their own, which is why the CR LF in the middle
        // leaves two blanks and the lone LF at the end leaves one.
        QCOMPARE(tmr::MessageExcerpt(u"wiersz 1\r\nwiersz 2\n"_s), u"wiersz 1  wiersz 2 "_s);
        // Here the limit counts UTF-16 units. The emoji would fill units 80 and 81 and so straddle
        // the limit; it is left out whole, and 79 letters remain before the ellipsis.
        QCOMPARE(tmr::MessageExcerpt(QString(79, u'a') + u"😀b"_s), QString(79, u'a') + u'…');
        QCOMPARE(tmr::MessageExcerpt(QString()), QString());
    }

    void romanMonth_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("roman");
        const QStringList expected{u"I"_s, u"II"_s, u"III"_s, u"IV"_s, u"V"_s, u"VI"_s,
                                   u"VII"_s, u"VIII"_s, u"IX"_s, u"X"_s, u"XI"_s, u"XII"_s};
        for (int m = 1; m <= 12; ++m)
            QTest::addRow("%d", m) << m << expected[m - 1];
        // Numbers outside 1 to 12 must give an empty string, with no access beyond the names.
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("13") << 13 << QString();
        QTest::newRow("-1") << -1 << QString();
    }

    void romanMonth()
    {
        QFETCH(int, month);
        QFETCH(QString, roman);
        QCOMPARE(tmr::RomanMonth(month), roman);
    }

    void serviceCaption()
    {
        // init() has emptied slot 16, and an empty setting behaves like "0": the caption stays
        // bare. With "1" the module name goes in front in square brackets.
        QCOMPARE(tmr::ServiceCaption(u"Pracownicy"_s, u"TPRACOWF1"_s), u"Pracownicy"_s);
        tmr::wSYSTEM.set(16, u"0"_s);
        QCOMPARE(tmr::ServiceCaption(u"Pracownicy"_s, u"TPRACOWF1"_s), u"Pracownicy"_s);
        tmr::wSYSTEM.set(16, u"1"_s);
        QCOMPARE(tmr::ServiceCaption(u"Pracownicy"_s, u"TPRACOWF1"_s), u"[TPRACOWF1] Pracownicy"_s);

        // A module library before its first export has no record bound.
        TmrRecord *own = tmr::wSYSTEM.data();
        // The record's address is kept in own first, because it has to be bound again: cleanup()
        // and the later tests work on the same wSYSTEM.
        tmr::wSYSTEM.bind(nullptr);
        QCOMPARE(tmr::ServiceCaption(u"Pracownicy"_s, u"TPRACOWF1"_s), u"Pracownicy"_s);
        tmr::wSYSTEM.bind(own);
    }

    void fitSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<QSize>("fitted");
        // The side that needs the stronger reduction sets the scale for both. Here the width needs
        // 200/400 = 0.5 and the height 240/300 = 0.8, so 0.5 applies and 300 becomes 150.
        QTest::newRow("width decides") << QSize(400, 300) << QSize(200, 240) << QSize(200, 150);
        // The width would need 0.67 and the height 240/600 = 0.4, so 0.4 applies and 300 becomes
        // 120.
        QTest::newRow("height decides") << QSize(300, 600) << QSize(200, 240) << QSize(120, 240);
        QTest::newRow("fits: kept") << QSize(100, 50) << QSize(200, 240) << QSize(100, 50);
        QTest::newRow("never enlarged") << QSize(10, 10) << QSize(1000, 1000) << QSize(10, 10);
        // The height comes to 299 * 100 / 301 = 99.3, and the fraction is dropped.
        QTest::newRow("cut, not rounded") << QSize(301, 299) << QSize(100, 1000) << QSize(100, 99);
        QTest::newRow("equal to maximum") << QSize(200, 240) << QSize(200, 240) << QSize(200, 240);
        QTest::newRow("empty size") << QSize(0, 0) << QSize(200, 240) << QSize(0, 0);
        // A maximum below zero counts as no room at all: the result is 0 by 0, never a negative
        // size.
        QTest::newRow("negative maximum") << QSize(0, 10) << QSize(-1, -1) << QSize(0, 0);
    }

    void fitSize()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, maximum);
        QFETCH(QSize, fitted);
        QCOMPARE(tmr::FitSize(size, maximum), fitted);
    }

    void paperSizeCode_data()
    {
        QTest::addColumn<int>("paperSize");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("newPaperSize");
        QTest::addColumn<int>("newCode");
        // A paper size other than 0 is kept and copied over the code, whatever the code was: 9 and
        // 5 become 9 and 9.
        QTest::newRow("paper size wins") << 9 << 5 << 9 << 9;
        QTest::newRow("default, code 0") << 0 << 0 << 0 << 0;
        // With paper size 0 the code decides. A negative code is brought up to 0, so both values
        // end as the default.
        QTest::newRow("default, negative code") << 0 << -3 << 0 << 0;
        QTest::newRow("default, code 1") << 0 << 1 << 1 << 1;
        // 1 to 68 is the range of codes that also serve as a paper size. 68 is therefore copied to
        // the paper size, while 69 and above stay in the code alone and the paper size remains 0.
        QTest::newRow("default, code 68") << 0 << 68 << 68 << 68;
        QTest::newRow("default, code 69") << 0 << 69 << 0 << 69;
        QTest::newRow("default, custom code") << 0 << 256 << 0 << 256;
    }

    void paperSizeCode()
    {
        QFETCH(int, paperSize);
        QFETCH(int, code);
        QFETCH(int, newPaperSize);
        QFETCH(int, newCode);
        // Both arguments are passed by reference and rewritten, so the fetched copies hold the
        // results afterwards.
        tmr::PaperSizeCode(paperSize, code);
        QCOMPARE(paperSize, newPaperSize);
        QCOMPARE(code, newCode);
    }

    void textLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("line");
        // The exists column keeps two cases apart that look the same as text: a line that is there
        // but empty, and a line that is not there.
        QTest::newRow("CR LF is one separator") << u"a\r\nb"_s << 2 << true << u"b"_s;
        QTest::newRow("line 1 before CR LF") << u"a\r\nb"_s << 1 << true << u"a"_s;
        QTest::newRow("after a last separator: empty line") << u"a\r\n"_s << 2 << true << QString();
        QTest::newRow("beyond the last line") << u"a\r\n"_s << 3 << false << QString();
        QTest::newRow("empty text has no line 1") << QString() << 1 << false << QString();
        QTest::newRow("n below 1") << u"a"_s << 0 << true << QString();
        QTest::newRow("n below 1 of an empty text") << QString() << -5 << true << QString();
        // Just CR followed by LF is joined. In the reverse order each ends a line, so the text has
        // the lines "a", "" and "b".
        QTest::newRow("LF CR are two separators") << u"a\n\rb"_s << 2 << true << QString();
        QTest::newRow("third line across LF and CR") << u"a\n\rb"_s << 3 << true << u"b"_s;
        QTest::newRow("CR alone") << u"x\ry\rz"_s << 3 << true << u"z"_s;
        QTest::newRow("empty lines in between") << u"a\n\n\nd"_s << 4 << true << u"d"_s;
        QTest::newRow("one line") << u"tekst"_s << 1 << true << u"tekst"_s;
        QTest::newRow("one line, no second") << u"tekst"_s << 2 << false << QString();
    }

    void textLine()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(bool, exists);
        QFETCH(QString, line);
        const std::optional<QString> result = tmr::TextLine(text, n);
        QCOMPARE(result.has_value(), exists);
        // A missing line is compared as an empty string, which is why rows with exists set to
        // false leave the line column empty.
        QCOMPARE(result.value_or(QString()), line);
    }

    void zeroPadLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("padded");
        QTest::newRow("leading blank") << u" 12"_s << 5 << u"00012"_s;
        // Text that is too long keeps its left part, unlike a number cut from the left.
        QTest::newRow("cut to width") << u"123456"_s << 4 << u"1234"_s;
        QTest::newRow("plain") << u"12"_s << 5 << u"00012"_s;
        QTest::newRow("exact width") << u"12345"_s << 5 << u"12345"_s;
        // Reading stops at a blank inside the text: "1 2" leaves "1", which is then filled up to
        // "00001". A blank in front, as in " 12", does not stop it.
        QTest::newRow("after a blank dropped") << u"1 2"_s << 5 << u"00001"_s;
        QTest::newRow("empty text") << QString() << 3 << u"000"_s;
        QTest::newRow("width 0") << u"12"_s << 0 << QString();
        QTest::newRow("letters stay") << u"AB"_s << 4 << u"00AB"_s;
        QTest::newRow("long text in full") << QString(300, u'7') << 255 << QString(255, u'7');
    }

    void zeroPadLeft()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, padded);
        QCOMPARE(tmr::ZeroPadLeft(text, width), padded);
    }

    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << u"42"_s << true << 42;
        QTest::newRow("blanks around") << u" 8 "_s << true << 8;
        QTest::newRow("sign") << u"-7"_s << true << -7;
        // A leading $ marks hexadecimal digits. Without it, FF is not a number, as the last row
        // shows.
        QTest::newRow("hexadecimal") << u"$FF"_s << true << 255;
        // Hexadecimal text may use all 32 bits. The pattern is kept as it is, so the int comes out
        // negative, here -16777203.
        QTest::newRow("hexadecimal, all bits") << u"$FF00000D"_s << true << int(0xFF00000D);
        QTest::newRow("largest") << u"2147483647"_s << true << std::numeric_limits<int>::max();
        QTest::newRow("smallest") << u"-2147483648"_s << true << std::numeric_limits<int>::min();
        // One above the largest int. Decimal text must fit the signed range and does not wrap
        // around.
        QTest::newRow("too large") << u"2147483648"_s << false << 0;
        QTest::newRow("empty") << QString() << false << 0;
        QTest::newRow("sign alone") << u"-"_s << false << 0;
        QTest::newRow("decimal point") << u"1.5"_s << false << 0;
        QTest::newRow("letters") << u"12a"_s << false << 0;
        QTest::newRow("hex digits without $") << u"FF"_s << false << 0;
    }

    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(int, value);
        const std::optional<int> result = tmr::ReadInteger(text);
        QCOMPARE(result.has_value(), readable);
        // An unreadable text has no value to dereference; the 0 in those rows is just a filler.
        if (readable)
            QCOMPARE(*result, value);
    }

    // Rounding

    void roundHalfAway_data()
    {
        // The columns hold text rather than double, so that Money is built from the decimal digits
        // and a half is exactly a half.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rounded");
        // Halves move away from zero on both sides: 2.5 goes to 3 and -2.5 to -3.
        QTest::newRow("2.5") << u"2.5"_s << u"3"_s;
        QTest::newRow("-2.5") << u"-2.5"_s << u"-3"_s;
        QTest::newRow("2.4999") << u"2.4999"_s << u"2"_s;
        QTest::newRow("-2.4999") << u"-2.4999"_s << u"-2"_s;
        QTest::newRow("0.5") << u"0.5"_s << u"1"_s;
        QTest::newRow("-0.5") << u"-0.5"_s << u"-1"_s;
        QTest::newRow("3.5 (not to even)") << u"3.5"_s << u"4"_s;
        QTest::newRow("whole") << u"7"_s << u"7"_s;
        QTest::newRow("0") << u"0"_s << u"0"_s;
    }

    void roundHalfAway()
    {
        QFETCH(QString, value);
        QFETCH(QString, rounded);
        QCOMPARE(tmr::RoundHalfAway(tmr::Money::fromText(value)), tmr::Money::fromText(rounded));
    }

    void roundHalfAwayOutOfRange()
    {
        // The largest raw value a 64-bit amount can hold. Its rounding must end in tmr::Error and
        // not wrap around to a negative amount.
        const tmr::Money largest = tmr::Money::fromRaw(std::numeric_limits<qint64>::max());
        QVERIFY_THROWS_EXCEPTION(tmr::Error, tmr::RoundHalfAway(largest));
    }

    void roundToStep_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("rounded");
        // The result is a multiple of the step: the value is divided by the step, the quotient
        // rounded half away from zero and multiplied back. For 0.125 and 0.01 that is 12.5, then
        // 13, then 0.13.
        QTest::newRow("2.5 step 1") << 2.5 << 1.0 << 3.0;
        QTest::newRow("-2.5 step 1") << -2.5 << 1.0 << -3.0;
        QTest::newRow("0.0833333 step 0.001") << 0.0833333 << 0.001 << 0.083;
        QTest::newRow("0.125 step 0.01") << 0.125 << 0.01 << 0.13;
        QTest::newRow("-0.125 step 0.01") << -0.125 << 0.01 << -0.13;
        // 1.005 / 0.01 is 100.49999999999999 in binary; taken to four decimals
        // it is the half 100.5 and goes up.
        QTest::newRow("1.005 step 0.01") << 1.005 << 0.01 << 1.01;
        // 7.5 / 5 is 1.5, which goes up to 2 steps, so 10. The next row gives 2.48, so 2 steps of
        // 0.5, and the one after it 4.5, so 5 steps of 0.25.
        QTest::newRow("step 5") << 7.5 << 5.0 << 10.0;
        QTest::newRow("step 0.5") << 1.24 << 0.5 << 1.0;
        QTest::newRow("step 0.25") << 1.125 << 0.25 << 1.25;
        // A step of 0 cannot divide, so the value comes back as given.
        QTest::newRow("step 0: unrounded") << 1.2345 << 0.0 << 1.2345;
        // The quotient would be 1e19, more than a signed 64-bit integer can hold.
        QTest::newRow("quotient out of range: unrounded") << 1e15 << 0.0001 << 1e15;
    }

    void roundToStep()
    {
        QFETCH(double, value);
        QFETCH(double, step);
        QFETCH(double, rounded);
        // QCOMPARE allows doubles a small relative difference, so a product such as 13 * 0.01 need
        // not match 0.13 to the last bit.
        QCOMPARE(tmr::RoundToStep(value, step), rounded);
    }

    void roundTo2()
    {
        // One implementation shared with the money type (platform/money.h).
        QCOMPARE(tmr::RoundTo2(tmr::Money::fromText(u"0.125"_s)), tmr::Money::fromText(u"0.13"_s));
        QCOMPARE(tmr::RoundTo2(tmr::Money::fromText(u"-0.125"_s)), tmr::Money::fromText(u"-0.13"_s));
        // The rounding must be done in one step. Going through three decimals would give 0.125
        // first and then 0.13.
        QCOMPARE(tmr::RoundTo2(tmr::Money::fromText(u"0.1249"_s)), tmr::Money::fromText(u"0.12"_s));
    }

    // Number masks

    void formatByMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The result is as long as the mask. An unused place is blank at # and 0 at 9, and other
        // characters are copied. A group blank in the mask stays where it is.
        QTest::newRow("thousands and decimals") << u"### ###,##"_s << 1234.5 << u"  1 234,50"_s;
        QTest::newRow("leading zeros stay at 9") << u"999"_s << 7.0 << u"007"_s;
        QTest::newRow("overflow") << u"##,#"_s << 12345.0 << u"##,#"_s;
        // 12 does not fit the single place before the comma. Every digit place then shows #,
        // whether it was # or 9, and no part of the number appears.
        QTest::newRow("overflow turns 9 into #") << u"9,99"_s << 12.345 << u"#,##"_s;
        // The minus sign takes up a digit place directly before the first digit, so a mask needs
        // one place more for negative values.
        QTest::newRow("negative") << u"###,##"_s << -1.5 << u" -1,50"_s;
        // The rounding depends on the mask: without decimals a half goes to the even neighbour,
        // with decimals it goes away from zero, so 0.125 shows as 0,13 below.
        QTest::newRow("no decimals: 2.5 to even") << u"###"_s << 2.5 << u"  2"_s;
        QTest::newRow("no decimals: 3.5 to even") << u"###"_s << 3.5 << u"  4"_s;
        QTest::newRow("decimals: half away") << u"999,99"_s << 0.125 << u"000,13"_s;
        QTest::newRow("zero at #") << u"#####9,99"_s << 0.0 << u"     0,00"_s;
        // With # alone a zero leaves all the places blank, also those after the comma. A 9 in the
        // mask, as in the row above, forces the zeros.
        QTest::newRow("zero shows nothing at #") << u"###,##"_s << 0.0 << u"   ,  "_s;
        // The digits 2, 0 and 4 in a mask are ordinary text; 9 is the one digit that marks a
        // place.
        QTest::newRow("literal text kept") << u"Nr ###/2024"_s << 45.0 << u"Nr  45/2024"_s;
        QTest::newRow("point as separator") << u"###.##"_s << 1.5 << u"  1.50"_s;
        QTest::newRow("document number") << u"999999"_s << 7.0 << u"000007"_s;
        QTest::newRow("exactly full") << u"999"_s << 999.0 << u"999"_s;
        // The fit is judged after rounding: 999.5 becomes 1000, which needs four places.
        QTest::newRow("rounding makes it overflow") << u"999"_s << 999.5 << u"###"_s;
        QTest::newRow("more than six decimals: unrounded") << u"9,9999999"_s << 1.2345678 << u"1,2345678"_s;
        // A value with far more digits than the pattern would come out in
        // exponent form, which is short enough to slip into the mask.
        QTest::newRow("huge value overflows") << u"#########"_s << 1e10 << u"#########"_s;
        // NaN has no digits to place, so it is shown like a number that is too large.
        QTest::newRow("not a number overflows") << u"###"_s << std::nan("") << u"###"_s;
        // Without a digit place the mask comes back unchanged and the value plays no part.
        QTest::newRow("no digit places") << u"abc"_s << 5.0 << u"abc"_s;
    }

    void formatByMask()
    {
        QFETCH(QString, mask);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(tmr::FormatByMask(mask, value), text);
    }

    // Times and ranges

    void timeToHours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("hours");
        // Minutes are turned into hours and rounded to thousandths: 20 / 60 gives 0.333, and the 5
        // minutes of 12:05 give 0.083.
        QTest::newRow("7:20") << u"7:20"_s << 7.333;
        QTest::newRow("8") << u"8"_s << 8.0;
        // Hours and minutes are read separately, and a part that cannot be read counts as 0
        // without spoiling the other.
        QTest::newRow("unreadable hours") << u"x:30"_s << 0.5;
        QTest::newRow("empty") << QString() << 0.0;
        // Minutes are not limited to 59: 90 of them add 1.5 hours.
        QTest::newRow("minutes past 59") << u"1:90"_s << 2.5;
        QTest::newRow("12:05") << u"12:05"_s << 12.083;
        QTest::newRow("unreadable") << u"abc"_s << 0.0;
        QTest::newRow("unreadable minutes") << u"7:2x"_s << 7.0;
        QTest::newRow("seconds make minutes unreadable") << u"7:20:15"_s << 7.0;
        QTest::newRow("blanks around") << u" 7:30 "_s << 7.5;
        QTest::newRow("24:00") << u"24:00"_s << 24.0;
    }

    void timeToHours()
    {
        QFETCH(QString, text);
        QFETCH(double, hours);
        QCOMPARE(tmr::TimeToHours(text), hours);
    }

    void sumTimeRanges_data()
    {
        QTest::addColumn<QString>("ranges");
        QTest::addColumn<double>("windowStart");
        QTest::addColumn<double>("windowEnd");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("inWindow");
        // An end before its start lies on the next day: 6:00 counts as 30. The window uses the
        // same scale, so 22 to 30 means 22:00 to 6:00.
        QTest::newRow("night shift") << u"22:00-6:00"_s << 22.0 << 30.0 << 8.0 << 8.0;
        QTest::newRow("night shift in hours") << u"22-6"_s << 22.0 << 30.0 << 8.0 << 8.0;
        QTest::newRow("two ranges, no window") << u"7:00-15:00+16:00-18:00"_s << 0.0 << 0.0 << 10.0 << 0.0;
        QTest::newRow("two day ranges, night window") << u"6-10+11-15"_s << 22.0 << 30.0 << 8.0 << 0.0;
        // An end of 0:00 is not moved to the next day, so the range adds nothing. Midnight as an
        // end has to be written 24:00, as in the next row, where 22 to 24 falls into the window.
        QTest::newRow("ending at 0:00 counts nothing") << u"8:00-0:00"_s << 22.0 << 30.0 << 0.0 << 0.0;
        QTest::newRow("ending at 24:00 counts") << u"16:00-24:00"_s << 22.0 << 30.0 << 8.0 << 2.0;
        // A range early in the day is also compared with the window one day back: 22 to 30 becomes
        // -2 to 6, and 4 to 6 gives 2 hours.
        QTest::newRow("previous night's window") << u"4:00-8:00"_s << 22.0 << 30.0 << 4.0 << 2.0;
        QTest::newRow("after the window") << u"16:00-18:00"_s << 13.0 << 15.0 << 2.0 << 0.0;
        // The common part is 14 to 15, so 1 of the 4 hours counts.
        QTest::newRow("across the window start") << u"14:00-18:00"_s << 13.0 << 15.0 << 4.0 << 1.0;
        // The first range shares 22 to 24 with the window, 2 hours. The second shares 0 to 6 with
        // the window one day back, 6 hours. Together that is 8 of 10.
        QTest::newRow("evening and early morning")
            << u"20:00-24:00+0:00-6:00"_s << 22.0 << 30.0 << 10.0 << 8.0;
        // This range touches both windows, 5 to 6 on the day before's and 22 to 23 on its own, yet
        // 1 hour is counted and not 2.
        QTest::newRow("only one window counts") << u"5:00-23:00"_s << 22.0 << 30.0 << 18.0 << 1.0;
        QTest::newRow("with minutes") << u"7:00-15:30"_s << 0.0 << 0.0 << 8.5 << 0.0;
        QTest::newRow("blanks in the pieces") << u"7:00 - 15:00 + 16:00 - 17:00"_s << 0.0 << 0.0 << 9.0 << 0.0;
        QTest::newRow("only blanks") << u"   "_s << 22.0 << 30.0 << 0.0 << 0.0;
        // A piece without a dash is no range and is skipped, as is an empty piece between two plus
        // signs.
        QTest::newRow("pieces without -") << u"8+9"_s << 22.0 << 30.0 << 0.0 << 0.0;
        QTest::newRow("empty piece") << u"8-10++12-14"_s << 0.0 << 0.0 << 4.0 << 0.0;
        // An end of 0 switches the window off even when a start is given; the total is still
        // summed.
        QTest::newRow("window start only: no window") << u"22-6"_s << 22.0 << 0.0 << 8.0 << 0.0;
        // Minutes in thousandths of an hour leave no binary remainder.
        QTest::newRow("same minutes at both ends") << u"1:07-8:07"_s << 0.0 << 0.0 << 7.0 << 0.0;
        // 20:07 is 20.117 and 22:07 is 22.117. The window starts at 21, so 1.117 of the 2 hours
        // lie in it.
        QTest::newRow("minutes into the window") << u"20:07-22:07"_s << 21.0 << 31.0 << 2.0 << 1.117;
    }

    void sumTimeRanges()
    {
        QFETCH(QString, ranges);
        QFETCH(double, windowStart);
        QFETCH(double, windowEnd);
        QFETCH(double, total);
        QFETCH(double, inWindow);
        const tmr::TimeRangeSum sum = tmr::SumTimeRanges(ranges, windowStart, windowEnd);
        // Exactly: a remainder such as 7.0000000000000009 reads as overtime.
        QVERIFY2(sum.total == total, qPrintable(QString::number(sum.total, 'g', 17)));
        // Seventeen significant digits are enough to tell any two doubles apart, so the failure
        // text shows the remainder.
        QVERIFY2(sum.inWindow == inWindow, qPrintable(QString::number(sum.inWindow, 'g', 17)));
    }

    // Polish letters

    void recodePolishLetters_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The source 0 is left out, as plain letters cannot be recoded back. Rows with equal
        // source and target are included and must leave the text unchanged.
        for (int from = 1; from <= 3; ++from) {
            for (int to = 0; to <= 3; ++to)
                QTest::addRow("%d%d", from, to) << from << to;
        }
    }

    void recodePolishLetters()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        // The plain ASCII around the letters, including a and c, must come through untouched in
        // every pairing.
        const QByteArray text = "<" + lettersIn(from) + " abc 123>";
        // The code is a two-digit number with the source in the tens and the target in the units,
        // so 31 means from Windows-1250 to Mazovia.
        const QByteArray recoded = tmr::RecodePolishLetters(text, from * 10 + to);
        QCOMPARE(recoded, "<" + lettersIn(to) + " abc 123>");
        if (to != 0)   // plain letters cannot tell ź from ż: no way back
            QCOMPARE(tmr::RecodePolishLetters(recoded, to * 10 + from), text);
    }

    void recodeSingleLetters()
    {
        // Line printing to a Mazovia printer: ł of Windows-1250 becomes ł of Mazovia, l stays.
        QCOMPARE(tmr::RecodePolishLetters(QByteArrayLiteral("\xB3l"), 31), QByteArrayLiteral("\x92l"));
        // From plain letters z and Z become ż and Ż (the table is searched from its end).
        QCOMPARE(tmr::RecodePolishLetters("zZ", 3), QByteArrayLiteral("\xBF\xAF"));
        // Code 1 has source 0, plain letters. Each a and s is then replaced, also where the plain
        // letter was meant.
        QCOMPARE(tmr::RecodePolishLetters("as", 1), QByteArrayLiteral("\x86\x9E"));
        // Codes naming no coding leave the text alone.
        const QByteArray text = QByteArrayLiteral("\xB3 z");
        // Both digits must name a coding. 45 fails on both, 34 on the target alone, and a negative
        // code is not read by its digits.
        QCOMPARE(tmr::RecodePolishLetters(text, 45), text);
        QCOMPARE(tmr::RecodePolishLetters(text, 34), text);
        QCOMPARE(tmr::RecodePolishLetters(text, -31), text);
        QCOMPARE(tmr::RecodePolishLetters(QByteArray(), 31), QByteArray());
    }

    void windows1250()
    {
        // The whole-page table agrees with the Polish-letter table.
        QCOMPARE(tmr::toWindows1250(kLetters), kCp1250);
        QCOMPARE(tmr::fromWindows1250(kCp1250), kLetters);
        // The euro sign, the dash and the quotation marks lie outside the Polish letters, so this
        // needs the table of the whole page.
        const QString text = u"Zażółć gęślą jaźń: 12,50 € – „cytat”"_s;
        QCOMPARE(tmr::fromWindows1250(tmr::toWindows1250(text)), text);
        // A character without a place in the code page becomes one question mark, so the loss is
        // visible and the length is kept. In the other direction an undefined byte becomes the
        // replacement character.
        QCOMPARE(tmr::toWindows1250(u"a→b"_s), QByteArray("a?b"));
        QCOMPARE(tmr::fromWindows1250(QByteArrayLiteral("\x81")), QString(QChar(QChar::ReplacementCharacter)));
    }

    // Colours

    void contrastTextColor_data()
    {
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("text");
        // Colour numbers have blue in the high byte and red in the low one, so 0x00FFFF is yellow
        // and 0x800000 is navy.
        QTest::newRow("yellow") << 0x00FFFF << false << tmr::clBlack;
        QTest::newRow("navy") << 0x800000 << false << tmr::clWhite;
        QTest::newRow("white") << 0xFFFFFF << false << tmr::clBlack;
        QTest::newRow("black") << 0x000000 << false << tmr::clWhite;
        QTest::newRow("red") << 0x0000FF << false << tmr::clWhite;
        // The two greys fix the border: 128 takes black text, 127 takes white.
        QTest::newRow("gray 128: above the middle") << 0x808080 << false << tmr::clBlack;
        QTest::newRow("gray 127: below the middle") << 0x7F7F7F << false << tmr::clWhite;
        QTest::newRow("selected flag ignored for plain colours") << 0xFFFFFF << true << tmr::clBlack;
        // The high byte 0xFF marks a system colour. Such a number exceeds the int range, hence the
        // cast. It carries no brightness to judge, so the selected flag chooses the text colour:
        // black without it, white with it.
        QTest::newRow("system colour") << int(0xFF000005) << false << tmr::clBlack;
        QTest::newRow("system colour, selected") << int(0xFF000005) << true << tmr::clWhite;
        QTest::newRow("highlight") << tmr::clHighlight << false << tmr::clWhite;
        QTest::newRow("highlight, selected") << tmr::clHighlight << true << tmr::clWhite;
    }

    void contrastTextColor()
    {
        QFETCH(int, background);
        QFETCH(bool, selected);
        QFETCH(int, text);
        QCOMPARE(tmr::ContrastTextColor(background, selected), text);
    }

    void colorValues()
    {
        // 0x00BBGGRR: red in the lowest byte.
        QCOMPARE(tmr::colorFromRgb(0x12, 0x34, 0x56), 0x563412);
        QCOMPARE(tmr::redOf(0x563412), 0x12);
        QCOMPARE(tmr::greenOf(0x563412), 0x34);
        QCOMPARE(tmr::blueOf(0x563412), 0x56);
        // Each part is limited to 0 to 255 before it is placed: 300 becomes 255 and -5 becomes 0.
        // Otherwise the excess would spill into the neighbouring part.
        QCOMPARE(tmr::colorFromRgb(300, -5, 0), 0x0000FF);
        // The ARGB form has red above blue, so the two change places and the alpha is set to full.
        // The way back drops the alpha, whatever it was.
        QCOMPARE(tmr::toArgb(0x0000FF), 0xFFFF0000u);
        QCOMPARE(tmr::toArgb(0x563412), 0xFF123456u);
        QCOMPARE(tmr::fromArgb(0x80123456u), 0x563412);
        for (int value : {0, 0xFFFFFF, 0x563412, 0x00FF00})
            QCOMPARE(tmr::fromArgb(tmr::toArgb(value)), value);
        QVERIFY(tmr::isSystemColor(tmr::clHighlight));
        QVERIFY(!tmr::isSystemColor(tmr::clWhite));
        QCOMPARE(tmr::systemColorOf(tmr::clHighlight), tmr::SystemColor::Highlight);
    }

    // Font setting

    void parseFontSetting()
    {
        const auto full = tmr::ParseFontSetting(
            u"name=\"Arial\";size=\"12\";color=\"$000000FF\";style=\"[fsBold,fsItalic]\";"_s);
        // This has to come before the fields are read: a failed QVERIFY leaves the slot, so an
        // empty optional is not dereferenced.
        QVERIFY(full);
        QCOMPARE(full->name, u"Arial"_s);
        QCOMPARE(full->size, 12);
        QCOMPARE(full->color, 0x0000FF);
        QVERIFY(full->bold && full->italic && !full->underline && !full->strikeOut);

        // Any order; decimal colour; a style item with the other two flags.
        const auto reordered = tmr::ParseFontSetting(
            u"style=\"[fsUnderline,fsStrikeOut]\";color=\"255\";size=\"9\";name=\"DejaVu Sans\";"_s);
        QVERIFY(reordered);
        QCOMPARE(reordered->name, u"DejaVu Sans"_s);
        QCOMPARE(reordered->size, 9);
        QCOMPARE(reordered->color, 255);
        QVERIFY(!reordered->bold && !reordered->italic && reordered->underline && reordered->strikeOut);

        // An empty text gives no setting at all, which differs from a setting whose items are all
        // missing.
        QVERIFY(!tmr::ParseFontSetting(QString()));
    }

    void parseFontSettingBadItems()
    {
        // Missing items change nothing but the style, which is always replaced.
        const auto sizeOnly = tmr::ParseFontSetting(u"size=\"10\";"_s);
        QVERIFY(sizeOnly);
        QVERIFY(!sizeOnly->name && !sizeOnly->color);
        QCOMPARE(sizeOnly->size, 10);
        QVERIFY(!sizeOnly->bold && !sizeOnly->italic && !sizeOnly->underline && !sizeOnly->strikeOut);

        // Unreadable numbers are ignored; an empty name is not set.
        const auto unreadable = tmr::ParseFontSetting(u"name=\"\";size=\"duży\";color=\"$GG\";"_s);
        QVERIFY(unreadable);
        QVERIFY(!unreadable->name && !unreadable->size && !unreadable->color);

        // A value runs to the next closing pair, wherever that is.
        const auto unclosed = tmr::ParseFontSetting(u"name=\"Arial;size=\"11\";"_s);
        QVERIFY(unclosed);
        // The first quote followed by a semicolon comes after 11, since Arial is followed by a
        // semicolon alone. The whole size item thus becomes part of the name.
        QCOMPARE(unclosed->name, u"Arial;size=\"11"_s);
        // A value without a closing pair is empty.
        const auto noPair = tmr::ParseFontSetting(u"name=\"Arial"_s);
        QVERIFY(noPair && !noPair->name);

        // The closing pair must lie within 100 characters of the key.
        const QString longName = QString(92, u'a');
        // The key with its opening quote takes 6 characters, the name 92 and the closing pair 2,
        // exactly 100. One more letter puts the pair out of reach, and the name stays unset.
        const auto within = tmr::ParseFontSetting(u"name=\""_s + longName + u"\";"_s);
        QCOMPARE(within->name, longName);
        const auto beyond = tmr::ParseFontSetting(u"name=\""_s + longName + u"a\";"_s);
        QVERIFY(beyond && !beyond->name);
    }

    // Working date

    void workingDate()
    {
        // Counts the calls of the lambda, which stands in for the server and returns a fixed time.
        int asked = 0;
        const tmr::ServerClock server = [&asked] {
            ++asked;
            return QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30));
        };

        // An empty slot takes the server's date.
        QCOMPARE(tmr::WorkingDate(server), QDate(2024, 3, 5));
        // The date is written back in ISO form, so the next call finds the slot filled.
        QCOMPARE(tmr::wSYSTEM.get(24), u"2024-03-05"_s);

        // A set slot is used without asking the server.
        tmr::wSYSTEM.set(24, u"2023-12-31"_s);
        // The count starts again, because the first call above did ask the server.
        asked = 0;
        QCOMPARE(tmr::WorkingDate(server), QDate(2023, 12, 31));
        QCOMPARE(asked, 0);

        // A slot that is no date gives the server's date and stays as it is.
        for (const QString &bad : {u"2024-02-30"_s, u"2024-3-5"_s, u"abcd-ef-gh"_s, u"-001-03-05"_s}) {
            // A day that does not exist, a month and day without leading zeros, letters in the
            // right pattern, and a signed year. Three of them have the length and dashes of a
            // date, so checking the shape alone would not do.
            tmr::wSYSTEM.set(24, bad);
            QCOMPARE(tmr::WorkingDate(server), QDate(2024, 3, 5));
            QCOMPARE(tmr::wSYSTEM.get(24), bad);
        }
    }

    void workingDateWithoutServer()
    {
        // The server's time could not be read: the workstation's date stands in.
        tmr::FixedClock clock(QDateTime(QDate(2025, 1, 2), QTime(8, 0)));
        // An invalid QDateTime is how the server function reports failure. The substitute date is
        // stored in the slot like a server date.
        QCOMPARE(tmr::WorkingDate([] { return QDateTime(); }), QDate(2025, 1, 2));
        QCOMPARE(tmr::wSYSTEM.get(24), u"2025-01-02"_s);
        // Slot 24 is filled by now, so this default-constructed clock gives the same date.
        QCOMPARE(tmr::WorkingDate(tmr::ServerClock()), QDate(2025, 1, 2));
    }
};

TMR_TEST_MAIN(GeneralHelpersTest)
#include "test_general_helpers.moc"
