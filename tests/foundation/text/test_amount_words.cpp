/*
 * Table-driven Qt tests for number-to-words functions. Each method whose name ends in _data fills
 * a table of inputs and expected texts, and Qt Test then runs the slot of the matching name once
 * per row, reading the columns back with QFETCH. The slots climb from the building blocks (cutting
 * a number into groups of three digits, wording one group) to whole amounts in Polish, English,
 * German and Ukrainian. Amounts enter as decimal text through Money::fromText, so a tie such as
 * 0.125 does not pass through a floating-point literal here. The slots share no data and can run
 * in any order.
 */
#include "test_main.h"
#include "foundation/text/amount_words.h"

using namespace Qt::StringLiterals;

// Amounts in words in the four languages: the exact texts callers print,
// blanks and punctuation included; amounts with more than two decimals are
// rounded (halves away from zero) before they are split; amounts outside
// the functions' range give an empty text.
class AmountWordsTest : public QObject
{
    Q_OBJECT

    static tmr::Money money(const char *text) { return tmr::Money::fromText(QString::fromLatin1(text)); }

private slots:
    // Groups come lowest first, so the index is the power of a thousand: 1234567 gives 567 at
    // index 0, 234 at 1 and 1 at 2. Zero and negative values both give an empty list, so a caller
    // cannot tell them apart by the groups and has to word a zero amount by other means.
    void splitThousands_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QList<int>>("groups");
        QTest::newRow("0: no groups") << qint64(0) << QList<int>{};
        QTest::newRow("negative: no groups") << qint64(-5) << QList<int>{};
        QTest::newRow("999") << qint64(999) << QList<int>{999};
        // The empty lower group stays in the list as 0. Dropping it would move the 1 to index 0
        // and turn one thousand into one.
        QTest::newRow("1000") << qint64(1000) << QList<int>{0, 1};
        QTest::newRow("1234567") << qint64(1234567) << QList<int>{567, 234, 1};
    }

    // QFETCH finds a column by its name and type at run time, so both must match the addColumn
    // call exactly; a mismatch shows up when the test runs, not when it compiles.
    void splitThousands()
    {
        QFETCH(qint64, value);
        QFETCH(QList<int>, groups);
        QCOMPARE(tmr::SplitThousands(value), groups);
    }

    // One group covers 0 to 999, and a value on either side of that gives an empty text. Zero has
    // a word of its own here, which whole amounts need for "zero cent" or "null Cent".
    void groupWords_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        QTest::newRow("0") << 0 << u"zero"_s << u"null"_s;
        QTest::newRow("1") << 1 << u"one"_s << u"eins"_s;
        QTest::newRow("10") << 10 << u"ten"_s << u"zehn"_s;
        QTest::newRow("19") << 19 << u"nineteen"_s << u"neunzehn"_s;
        QTest::newRow("21") << 21 << u"twenty-one"_s << u"einundzwanzig"_s;
        QTest::newRow("30") << 30 << u"thirty"_s << u"dreißig"_s;
        // A round hundred in English ends with a blank, in German it does not. The full amount for
        // 100 still expects a single blank before the unit, so code that joins groups must not add
        // a second one.
        QTest::newRow("100") << 100 << u"one hundred "_s << u"einhundert"_s;
        QTest::newRow("101") << 101 << u"one hundred one"_s << u"einhunderteins"_s;
        QTest::newRow("115") << 115 << u"one hundred fifteen"_s << u"einhundertfünfzehn"_s;
        QTest::newRow("999") << 999 << u"nine hundred ninety-nine"_s << u"neunhundertneunundneunzig"_s;
        // QString() equals any empty string in QCOMPARE, so these rows accept a null or an empty
        // result alike.
        QTest::newRow("1000: out of range") << 1000 << QString() << QString();
        QTest::newRow("-1: out of range") << -1 << QString() << QString();
    }

    void groupWords()
    {
        QFETCH(int, group);
        QFETCH(QString, english);
        QFETCH(QString, german);
        QCOMPARE(tmr::EnglishGroupWords(group), english);
        QCOMPARE(tmr::GermanGroupWords(group), german);
    }

    // Default forms, with names, minor unit in words: the callers' way.
    void polishWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // The amount text serves both as the row's name and as its input, so a failure report
        // shows which amount went wrong.
        const auto row = [](const char *amount, const QString &words) {
            QTest::newRow(amount) << QString::fromLatin1(amount) << words;
        };
        // The noun follows the count: 1 takes "złoty", counts ending in 2 to 4 take "złote", and
        // 0, 5 and the like take "złotych". The minor unit follows the same pattern by its own
        // count, here 56 with "groszy".
        row("1234.56", u"jeden tysiąc dwieście trzydzieści cztery złote, pięćdziesiąt sześć groszy."_s);
        row("0.05", u"zero złotych, pięć groszy."_s);
        row("0", u"zero złotych, zero groszy."_s);
        row("0.01", u"zero złotych, jeden grosz."_s);
        row("0.24", u"zero złotych, dwadzieścia cztery grosze."_s);
        row("1", u"jeden złoty, zero groszy."_s);
        row("2", u"dwa złote, zero groszy."_s);
        row("5", u"pięć złotych, zero groszy."_s);
        // The teens break the last-digit rule: 12 ends in 2 but takes "złotych", and so does 112
        // below, while 22 takes "złote". The choice therefore needs the last two digits, not just
        // the last one.
        row("12", u"dwanaście złotych, zero groszy."_s);
        row("19", u"dziewiętnaście złotych, zero groszy."_s);
        row("22", u"dwadzieścia dwa złote, zero groszy."_s);
        row("112", u"sto dwanaście złotych, zero groszy."_s);
        // Two nouns are chosen apart from each other: the thousands group 2 gives "tysiące", while
        // the lowest group 0 gives "złotych".
        row("2000", u"dwa tysiące złotych, zero groszy."_s);
        row("15000", u"piętnaście tysięcy złotych, zero groszy."_s);
        row("1000000", u"jeden milion złotych, zero groszy."_s);
        row("2000000000", u"dwa miliardy złotych, zero groszy."_s);
        // The largest amount accepted: twelve whole digits, four full groups, and 99 in the minor
        // unit.
        row("999999999999.99",
            u"dziewięćset dziewięćdziesiąt dziewięć miliardów dziewięćset dziewięćdziesiąt dziewięć "
            "milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy dziewięćset dziewięćdziesiąt "
            "dziewięć złotych, dziewięćdziesiąt dziewięć groszy."_s);
        // More than two decimals: rounded first, a rounded-up fraction carries.
        row("0.995", u"jeden złoty, zero groszy."_s);
        // Rounding gives 1235.00, which changes the noun as well as the digit: 1234 would take
        // "złote", 1235 takes "złotych". Choosing the noun before rounding would break this row.
        row("1234.999", u"jeden tysiąc dwieście trzydzieści pięć złotych, zero groszy."_s);
        // 0.125 is an exact half and goes up to 13, while 0.1249 in the next row stays at 12.
        // Together they tell rounding from both cutting off and rounding halves to even.
        row("0.125", u"zero złotych, trzynaście groszy."_s);
        row("0.1249", u"zero złotych, dwanaście groszy."_s);
        // Beyond the range, or negative: no words at all.
        row("1000000000000", QString());
        // This is below the limit as written but rounds to 1000000000000.00, so the range has to
        // be tested on the rounded amount.
        row("999999999999.995", QString());
        row("-1", QString());
    }

    // The null string stands for all six noun forms, which selects the built-in ones. The first
    // flag picks the plain style over the star style, the second asks for the minor unit in words,
    // and the last one asks for unit names.
    void polishWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        const QString none;
        QCOMPARE(tmr::PolishAmountWords(false, true, none, tmr::Money::fromText(amount), none, none,
                                        none, none, none, true),
                 words);
    }

    // One major form stands before the amount and two after it, followed by the three minor forms.
    // The defaults apply to the six as a set: with "zł" given and the minor forms empty, 50 yields
    // "pięćdziesiąt" with a blank and nothing but the full stop after it.
    void polishForms()
    {
        const QString none;
        // Forms holding only blanks take the defaults.
        QCOMPARE(tmr::PolishAmountWords(false, true, u"  "_s, money("2.02"), u" "_s, none, none, none,
                                        u" "_s, true),
                 u"dwa złote, dwa grosze."_s);
        // Any form given: all six as given, empty ones included.
        QCOMPARE(tmr::PolishAmountWords(false, true, u"zł"_s, money("1.50"), u"zł"_s, u"zł"_s, none,
                                        none, none, true),
                 u"jeden zł, pięćdziesiąt ."_s);
        // The minor count 1 picks the first of its three forms, "cent"; the major forms are all
        // alike, so 3 reads "euro" whichever is picked.
        QCOMPARE(tmr::PolishAmountWords(false, true, u"euro"_s, money("3.01"), u"euro"_s, u"euro"_s,
                                        u"cent"_s, u"centy"_s, u"centów"_s, true),
                 u"trzy euro, jeden cent."_s);
        // Without names: the whole part's words alone, trailing blank kept.
        QCOMPARE(tmr::PolishAmountWords(false, true, none, money("1234.56"), none, none, none, none,
                                        none, false),
                 u"jeden tysiąc dwieście trzydzieści cztery "_s);
        // A whole part of zero still gives a word, though splitting it gives no groups. The 40 in
        // the minor unit is left out because names are off.
        QCOMPARE(tmr::PolishAmountWords(false, true, none, money("0.40"), none, none, none, none,
                                        none, false),
                 u"zero "_s);
        // With names, minor unit not in words.
        QCOMPARE(tmr::PolishAmountWords(false, false, none, money("2.50"), none, none, none, none,
                                        none, true),
                 u"dwa złote, groszy jw."_s);
    }

    // The star style spells digits, not numbers: each digit becomes a three-letter code between
    // stars, read left to right. The minor unit takes two digits, so 12.05 ends in ZER and PIE.
    // Without minor words the text closes with "gr. jw." and has no final star.
    void polishStarStyle_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("minorInWords");
        QTest::addColumn<QString>("words");
        QTest::newRow("12.05") << u"12.05"_s << true << u"*JED*DWA*ZŁ*ZER*PIE*GR*"_s;
        QTest::newRow("12.05, minor not in words") << u"12.05"_s << false << u"*JED*DWA*ZŁ*gr. jw."_s;
        QTest::newRow("0") << u"0"_s << true << u"*ZER*ZŁ*ZER*ZER*GR*"_s;
        // 12.999 becomes 13.00 before the digits are taken, hence JED, TRZ and two zeros.
        QTest::newRow("12.999 rounds up") << u"12.999"_s << true << u"*JED*TRZ*ZŁ*ZER*ZER*GR*"_s;
        // One decimal is padded to two: 907.1 gives JED and ZER for 10, not a lone JED. The zero
        // inside 907 is spelled as well.
        QTest::newRow("907.10") << u"907.1"_s << true << u"*DZI*ZER*SIE*ZŁ*JED*ZER*GR*"_s;
        QTest::newRow("beyond the range") << u"1000000000000"_s << true << QString();
    }

    void polishStarStyle()
    {
        QFETCH(QString, amount);
        QFETCH(bool, minorInWords);
        QFETCH(QString, words);
        const QString none;
        QCOMPARE(tmr::PolishAmountWords(true, minorInWords, none, tmr::Money::fromText(amount), none,
                                        none, none, none, none, true),
                 words);
    }

    // Unit names are used as given, without a plural: "two million dollar". No comma or "and"
    // joins the parts.
    void englishWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("1000") << u"1000"_s << u"one thousand dollar zero cent"_s;
        QTest::newRow("100") << u"100"_s << u"one hundred dollar zero cent"_s;
        QTest::newRow("100000") << u"100000"_s << u"one hundred thousand dollar zero cent"_s;
        QTest::newRow("2000000") << u"2000000"_s << u"two million dollar zero cent"_s;
        QTest::newRow("300000000.05") << u"300000000.05"_s << u"three hundred million dollar five cent"_s;
        QTest::newRow("1000000000") << u"1000000000"_s << u"one billion dollar zero cent"_s;
        // Both groups are 100, whose words end in a blank, yet the expected text has single blanks
        // before "thousand" and before "dollar".
        QTest::newRow("100100") << u"100100"_s << u"one hundred thousand one hundred dollar zero cent"_s;
        QTest::newRow("21") << u"21"_s << u"twenty-one dollar zero cent"_s;
        QTest::newRow("115") << u"115"_s << u"one hundred fifteen dollar zero cent"_s;
        QTest::newRow("1234.56") << u"1234.56"_s
                                 << u"one thousand two hundred thirty-four dollar fifty-six cent"_s;
        // The thousands group is 0 and is passed over, so no "zero thousand" appears between the
        // million and the one.
        QTest::newRow("1000001") << u"1000001"_s << u"one million one dollar zero cent"_s;
        QTest::newRow("0") << u"0"_s << u"zero dollar zero cent"_s;
        QTest::newRow("0.125 rounds away from zero") << u"0.125"_s << u"zero dollar thirteen cent"_s;
        QTest::newRow("0.995 carries") << u"0.995"_s << u"one dollar zero cent"_s;
        // 2147483647 is the largest signed 32-bit integer; the next row, one higher, gives an
        // empty text. The Polish function reaches twelve whole digits.
        QTest::newRow("largest") << u"2147483647"_s
                                 << u"two billion one hundred forty-seven million four hundred "
                                    "eighty-three thousand six hundred forty-seven dollar zero cent"_s;
        QTest::newRow("beyond the range") << u"2147483648"_s << QString();
        // The whole part of -0.01 is zero, so a sign test on the whole part alone would miss it.
        QTest::newRow("negative") << u"-0.01"_s << QString();
    }

    void englishWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(tmr::EnglishAmountWords(u"dollar"_s, u"cent"_s, tmr::Money::fromText(amount)), words);
    }

    // German one has three shapes: "eins" at the end of a number, "ein" before "hundert" and
    // "tausend", and "eine" before "Million" and "Milliarde". Thousands and below are written as
    // one word, while millions and billions stand apart.
    void germanWords_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("21") << u"21"_s << u"einundzwanzig Euro null Cent"_s;
        QTest::newRow("101") << u"101"_s << u"einhunderteins Euro null Cent"_s;
        QTest::newRow("1") << u"1"_s << u"eins Euro null Cent"_s;
        QTest::newRow("0.01") << u"0.01"_s << u"null Euro eins Cent"_s;
        QTest::newRow("1000") << u"1000"_s << u"eintausend Euro null Cent"_s;
        // The group 101 reads "einhunderteins" alone but loses its final s before "tausend".
        QTest::newRow("101000") << u"101000"_s << u"einhunderteintausend Euro null Cent"_s;
        QTest::newRow("21000") << u"21000"_s << u"einundzwanzigtausend Euro null Cent"_s;
        QTest::newRow("1234.56") << u"1234.56"_s
                                 << u"eintausendzweihundertvierunddreißig Euro sechsundfünfzig Cent"_s;
        QTest::newRow("1000000") << u"1000000"_s << u"eine Million Euro null Cent"_s;
        QTest::newRow("1001001") << u"1001001"_s << u"eine Million eintausendeins Euro null Cent"_s;
        QTest::newRow("2000000") << u"2000000"_s << u"zwei Millionen Euro null Cent"_s;
        QTest::newRow("1000000000") << u"1000000000"_s << u"eine Milliarde Euro null Cent"_s;
        // The singular "Million" is for a group of exactly 1. 101 ends in one and so takes "eine",
        // but its noun is the plural "Millionen".
        QTest::newRow("101000000") << u"101000000"_s << u"einhunderteine Millionen Euro null Cent"_s;
        QTest::newRow("21000000") << u"21000000"_s << u"einundzwanzig Millionen Euro null Cent"_s;
        // Each group picks its own singular or plural: 1 and 1 here give two singulars, 2 and 1 in
        // the next row give "Milliarden" beside "Million".
        QTest::newRow("1001000000") << u"1001000000"_s << u"eine Milliarde eine Million Euro null Cent"_s;
        QTest::newRow("2001000000") << u"2001000000"_s << u"zwei Milliarden eine Million Euro null Cent"_s;
        QTest::newRow("0.125") << u"0.125"_s << u"null Euro dreizehn Cent"_s;
        QTest::newRow("beyond the range") << u"2147483648"_s << QString();
    }

    void germanWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(tmr::GermanAmountWords(u"Euro"_s, u"Cent"_s, tmr::Money::fromText(amount)), words);
    }

    // The amount with the three forms of hryvnia and kopeck (the defaults
    // of blank forms) and with the callers' one name for every count.
    void ukrainianWords_data()
    {
        // In both text columns the number words agree in gender with a feminine unit. The "simple"
        // column differs just in the unit name, which stays the same for every count, as in "дві
        // гривня". Both end with a blank.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("simple");
        QTest::newRow("2000") << u"2000"_s << u"дві тисячі гривень, нуль копійок "_s
                              << u"дві тисячі гривня, нуль копійка "_s;
        // "тисяча" is feminine, so its counts read "одна" and "дві". The lowest group is 0, which
        // gives "гривень" whatever the thousands are.
        QTest::newRow("1000") << u"1000"_s << u"одна тисяча гривень, нуль копійок "_s
                              << u"одна тисяча гривня, нуль копійка "_s;
        QTest::newRow("5000") << u"5000"_s << u"п’ять тисяч гривень, нуль копійок "_s
                              << u"п’ять тисяч гривня, нуль копійка "_s;
        // 11 ends in 1 but takes "тисяч" as a teen, while 21 in the next row goes back to "одна
        // тисяча".
        QTest::newRow("11000") << u"11000"_s << u"одинадцять тисяч гривень, нуль копійок "_s
                               << u"одинадцять тисяч гривня, нуль копійка "_s;
        QTest::newRow("21000") << u"21000"_s << u"двадцять одна тисяча гривень, нуль копійок "_s
                               << u"двадцять одна тисяча гривня, нуль копійка "_s;
        QTest::newRow("22000") << u"22000"_s << u"двадцять дві тисячі гривень, нуль копійок "_s
                               << u"двадцять дві тисячі гривня, нуль копійка "_s;
        QTest::newRow("21000000") << u"21000000"_s << u"двадцять один мільйон гривень, нуль копійок "_s
                                  << u"двадцять один мільйон гривня, нуль копійка "_s;
        QTest::newRow("101000000") << u"101000000"_s << u"сто один мільйон гривень, нуль копійок "_s
                                   << u"сто один мільйон гривня, нуль копійка "_s;
        // Gender changes within one amount: "мільйон" is masculine and takes "один", the hryvnia
        // is feminine and takes "одна".
        QTest::newRow("1000001") << u"1000001"_s << u"один мільйон одна гривня, нуль копійок "_s
                                 << u"один мільйон одна гривня, нуль копійка "_s;
        QTest::newRow("2000002") << u"2000002"_s << u"два мільйони дві гривні, нуль копійок "_s
                                 << u"два мільйони дві гривня, нуль копійка "_s;
        // This lies above the 32-bit limit of the English and German functions; here an amount of
        // 1000000000000 is the one that gives an empty text.
        QTest::newRow("31000000000") << u"31000000000"_s << u"тридцять один мільярд гривень, нуль копійок "_s
                                     << u"тридцять один мільярд гривня, нуль копійка "_s;
        QTest::newRow("0.05") << u"0.05"_s << u"нуль гривень, п’ять копійок "_s
                              << u"нуль гривня, п’ять копійка "_s;
        QTest::newRow("1.01") << u"1.01"_s << u"одна гривня, одна копійка "_s
                              << u"одна гривня, одна копійка "_s;
        QTest::newRow("2.02") << u"2.02"_s << u"дві гривні, дві копійки "_s << u"дві гривня, дві копійка "_s;
        QTest::newRow("5.05") << u"5.05"_s << u"п’ять гривень, п’ять копійок "_s
                              << u"п’ять гривня, п’ять копійка "_s;
        QTest::newRow("11.11") << u"11.11"_s << u"одинадцять гривень, одинадцять копійок "_s
                               << u"одинадцять гривня, одинадцять копійка "_s;
        QTest::newRow("22.22") << u"22.22"_s << u"двадцять дві гривні, двадцять дві копійки "_s
                               << u"двадцять дві гривня, двадцять дві копійка "_s;
        // Major and minor forms are chosen separately: 21 takes the singular "гривня", 5 takes
        // "копійок".
        QTest::newRow("21.05") << u"21.05"_s << u"двадцять одна гривня, п’ять копійок "_s
                               << u"двадцять одна гривня, п’ять копійка "_s;
        QTest::newRow("0.99") << u"0.99"_s << u"нуль гривень, дев’яносто дев’ять копійок "_s
                              << u"нуль гривня, дев’яносто дев’ять копійка "_s;
        QTest::newRow("beyond the range") << u"1000000000000"_s << QString() << QString();
    }

    // Two overloads are checked on one parsed amount. Two identical default-built nouns yield
    // different words, so the default depends on position: hryvnia in the first place, kopeck in
    // the second.
    void ukrainianWords()
    {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QFETCH(QString, simple);
        const tmr::Money money = tmr::Money::fromText(amount);
        QCOMPARE(tmr::RussianAmountWords(tmr::UkrainianNoun(), tmr::UkrainianNoun(), money), words);
        QCOMPARE(tmr::RussianAmountWords(u"гривня"_s, u"копійка"_s, money), simple);
    }

    // A masculine unit (its one and two stay "один", "два") with forms of
    // its own; an empty form takes the first.
    void ukrainianMasculineUnit()
    {
        // The forms are given in the order for one, for two to four, and for five and more. The
        // cent leaves out the last one, which shows below in "п’ять цент", where the first form
        // steps in.
        const tmr::UkrainianNoun dollar = tmr::UkrainianNounOf(u"долар"_s, u"долари"_s, u"доларів"_s);
        const tmr::UkrainianNoun cent = tmr::UkrainianNounOf(u"цент"_s, u"центи"_s);
        // Nouns built without stating a gender must come out masculine, since the texts below rely
        // on "один" and "два".
        QVERIFY(!dollar.feminine);
        // 21 takes the form for one and 22 the form for two to four, so the last digit decides
        // outside the teens.
        QCOMPARE(tmr::RussianAmountWords(dollar, cent, tmr::Money::fromText(u"21.22"_s)),
                 u"двадцять один долар, двадцять два центи "_s);
        QCOMPARE(tmr::RussianAmountWords(dollar, cent, tmr::Money::fromText(u"2.05"_s)),
                 u"два долари, п’ять цент "_s);
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the moc output has to be included here, after
// the class definition; without it the meta-object code is not built and linking fails.
TMR_TEST_MAIN(AmountWordsTest)
#include "test_amount_words.moc"
