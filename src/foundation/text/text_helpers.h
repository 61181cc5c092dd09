#pragma once

// Small text and size helpers every window and calculation uses. None keeps
// state or reads the shared records.

#include <QSize>
#include <QString>
#include <QStringView>
#include <optional>

namespace tmr {

// count copies of the character; a count of 0 or less gives an empty text.
QString RepeatChar(QChar character, int count);

// The text without any blank (U+0020); tabs and other white space stay.
QString RemoveSpaces(const QString &text);

// The first `count` characters of the text, counted as the engines count a
// column's width (a letter outside the basic plane, an emoji, is one): a cut
// never splits a surrogate pair. A count of 0 or less gives an empty text.
QString LeftCharacters(const QString &text, int count);

// Exactly `width` characters: the text cut to width, or followed by blanks up
// to width. A negative width counts as 0.
QString PadRight(const QString &text, int width);

// A text read from a file as a message quotes it: at most the first 80
// characters, followed by "…" when there were more, its line breaks shown as
// blanks, so a message stays a few lines however large the value.
QString MessageExcerpt(const QString &text);

// Only the characters "0" to "9" of the text, in their order.
QString KeepDigits(const QString &text);

// "I" to "XII" for months 1 to 12; empty text for any other number.
QString RomanMonth(int month);

// Scales a size down to fit within a maximum, keeping its proportions: both
// sides are multiplied by the smaller of the two factors maximum/side (each 1
// when that side does not exceed its maximum) and cut to whole numbers. Never
// enlarges: 400 x 300 within 200 x 240 gives 200 x 150, 100 x 50 stays.
QSize FitSize(QSize size, QSize maximum);

// Reconciles a report's paper size (0 = printer default, 1 to 68) with a
// Windows paper code. A paper size other than 0 sets the code to it. With
// paper size 0: a code of 0 or less sets both to 0, a code 1 to 68 becomes
// the paper size too, a larger code leaves the paper size 0.
void PaperSizeCode(int &paperSize, int &paperCode);

// Line n (from 1) of a text whose lines are separated by CR, LF or CR LF.
// nullopt when the text has fewer than n lines (an empty text has none); the
// last line runs to the end and may be empty ("a\r\n" has the lines "a" and
// ""). An n below 1 gives an empty line.
std::optional<QString> TextLine(const QString &text, int n);

// Exactly `width` characters of digits-style text: the text is cut or padded
// with blanks to width, its leading blanks become "0", and the run of
// non-blank characters from the start is right-aligned with "0" in front;
// whatever follows the first blank after that run is dropped.
// " 12" width 5 gives "00012"; "123456" width 4 gives "1234".
QString ZeroPadLeft(const QString &text, int width);

// A whole number as the program reads typed or stored integers: optional
// blanks around it, an optional sign, then decimal digits or "$" and
// hexadecimal digits; it must fit in 32 bits. nullopt for anything else.
std::optional<int> ReadInteger(QStringView text);

} // namespace tmr
