#pragma once

// Polish letters in the single-byte codings of printers and files: plain
// letters without marks, Mazovia, code page 852 and Windows-1250, from the
// program's own table (18 letters: ą Ą ć Ć ę Ę ł Ł ó Ó ź Ź ż Ż ń Ń ś Ś).

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tmr {

// Coding numbers of the Polish-letter table.
enum PolishLetterCoding : int {
    PlainLetters = 0,     // the letter without its mark
    MazoviaCoding = 1,
    Cp852Coding = 2,
    Windows1250Coding = 3,
};

// Recodes the Polish letters of a single-byte text. The code is two digits:
// tens the coding the text is in, units the coding wanted (31: Windows-1250
// to Mazovia). Each byte is looked up in the "from" column of the table,
// searching from the last letter (Ś) to the first (ą), and replaced by the
// same letter's byte in the "to" column; other bytes stay. From plain letters
// "z" and "Z" therefore become ż and Ż. A code naming a coding outside 0..3
// leaves the text unchanged.
QByteArray RecodePolishLetters(const QByteArray &text, int code);

// The text in Windows-1250, the single-byte code page of the program's files;
// a character the code page lacks becomes "?".
QByteArray toWindows1250(QStringView text);
// A Windows-1250 text read back (the five unassigned bytes become U+FFFD).
QString fromWindows1250(const QByteArray &bytes);
// A text file's bytes as text: UTF-8 when they are valid UTF-8 (a leading
// byte-order mark dropped), Windows-1250 otherwise.
QString decodeUtf8OrWindows1250(const QByteArray &bytes);

} // namespace tmr
