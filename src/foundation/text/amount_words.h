#pragma once

// Amounts written out in words for printed documents: Polish, English, German
// and Ukrainian. The functions keep no state and touch no database; the
// currency's unit names come from the caller.
//
// Every function first rounds the amount to two decimals, halves away from
// zero (RoundTo2), so the minor part is always 0 to 99. A negative amount, or
// a whole part beyond what the language's function writes (2,147,483,647 for
// English and German, 999,999,999,999 for Polish and Ukrainian), gives an
// empty text. The results keep their own blanks and punctuation: callers
// print them as they stand.

#include "platform/money.h"

#include <QList>
#include <QString>

namespace tmr {

// The groups of three decimal digits of a, lowest group first: 1234567 gives
// 567, 234, 1; 0 (or a negative number) gives no groups.
QList<int> SplitThousands(qint64 a);

// The words of one group of 0 to 999: "one hundred fifteen", "twenty-one",
// "zero" for 0. A value outside 0 to 999 gives an empty text.
QString EnglishGroupWords(int t);

// The words of one group of 0 to 999, units before tens, written as one word:
// "einundzwanzig", "einhunderteins", "eins", "null" for 0. A value outside 0
// to 999 gives an empty text.
QString GermanGroupWords(int t);

// The Polish amount with the unit forms for 1, for 2 to 4 and for 5 or more
// (unit1..unit3, minor1..minor3). When the six forms hold nothing but blanks,
// "złoty" / "złote" / "złotych" and "grosz" / "grosze" / "groszy" are used;
// otherwise the six forms as given, empty ones included.
//  - starStyle: digit codes, "*JED*DWA*ZŁ*ZER*PIE*GR*" for 12.05 (with
//    minorInWords) or "*JED*DWA*ZŁ*gr. jw." (without);
//  - word style with names: "dwa złote, pięć groszy." (the last character
//    becomes "."), or without minorInWords "dwa złote, groszy jw.";
//  - word style without names: the words of the whole part alone, "dwa ".
QString PolishAmountWords(bool starStyle, bool minorInWords, const QString &unit1, Money amount,
                          const QString &unit2, const QString &unit3, const QString &minor1,
                          const QString &minor2, const QString &minor3, bool withNames);

// "one thousand two hundred thirty-four dollar fifty-six cent": the whole
// words, the unit name, the minor words and the minor name, one blank between.
QString EnglishAmountWords(const QString &unitName, const QString &minorName, Money amount);

// "eintausendzweihundertvierunddreißig Euro sechsundfünfzig Cent", as English.
QString GermanAmountWords(const QString &unitName, const QString &minorName, Money amount);

// A Ukrainian noun in the three forms a count takes: after a number ending
// in 1 (not 11), after one ending in 2 to 4 (not 12 to 14), and otherwise
// (0 and 5 to 20 included), with its gender: the words one and two agree
// with a feminine noun ("одна гривня", "дві копійки").
struct UkrainianNoun
{
    QString one;
    QString few;
    QString many;
    bool feminine = false;
};

// The amount in Ukrainian words (the suite calls the language by this name):
// "двадцять одна гривня, п’ять копійок ": whole words, unit form, ", ",
// minor words, minor form, ending with a blank. The form follows the
// number, one and two agree with the noun's gender, and zero is "нуль".
// When the six forms hold nothing but blanks, гривня / гривні / гривень
// and копійка / копійки / копійок are used; an empty second or third form
// takes the first.
QString RussianAmountWords(const UkrainianNoun &unit, const UkrainianNoun &minor, Money amount);

// The noun of three forms (an empty second or third form takes the first);
// it counts as feminine when its first form ends in "а" or "я".
UkrainianNoun UkrainianNounOf(const QString &one, const QString &few = {}, const QString &many = {});

// The simple form: one unit name and one minor name for every count
// (UkrainianNounOf of each name).
QString RussianAmountWords(const QString &unitName, const QString &minorName, Money amount);

} // namespace tmr
