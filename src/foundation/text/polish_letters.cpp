/*
 * Recodes Polish letters between single-byte codings and converts text to and from Windows-1250,
 * driven by two constant tables. RecodePolishLetters works on bytes alone through the 18-letter
 * table, while toWindows1250 and fromWindows1250 use the upper half of the code page in opposite
 * directions. decodeUtf8OrWindows1250 tries UTF-8 first and falls back to fromWindows1250.
 */
#include "foundation/text/polish_letters.h"

#include <QStringDecoder>

#include <array>

namespace tmr {

namespace {

// One row per letter, in the table's order (ą Ą ć Ć ę Ę ł Ł ó Ó ź Ź ż Ż ń Ń
// ś Ś); columns: plain, Mazovia, code page 852, Windows-1250.
constexpr std::array<std::array<unsigned char, 4>, 18> kPolishLetters = {{
    {'a', 0x86, 0xA5, 0xB9},   // ą
    {'A', 0x8F, 0xA4, 0xA5},   // Ą
    {'c', 0x8D, 0x86, 0xE6},   // ć
    {'C', 0x95, 0x8F, 0xC6},   // Ć
    {'e', 0x91, 0xA9, 0xEA},   // ę
    {'E', 0x90, 0xA8, 0xCA},   // Ę
    {'l', 0x92, 0x88, 0xB3},   // ł
    {'L', 0x9C, 0x9D, 0xA3},   // Ł
    {'o', 0xA2, 0xA2, 0xF3},   // ó
    {'O', 0xA3, 0xE0, 0xD3},   // Ó
    {'z', 0xA6, 0xAB, 0x9F},   // ź
    {'Z', 0xA0, 0x8D, 0x8F},   // Ź
    {'z', 0xA7, 0xBE, 0xBF},   // ż
    {'Z', 0xA1, 0xBD, 0xAF},   // Ż
    {'n', 0xA4, 0xE4, 0xF1},   // ń
    {'N', 0xA5, 0xE3, 0xD1},   // Ń
    {'s', 0x9E, 0x98, 0x9C},   // ś
    {'S', 0x98, 0x97, 0x8C},   // Ś
}};

// Unicode of the Windows-1250 bytes 0x80 to 0xFF; 0 marks an unassigned byte.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

} // namespace

QByteArray RecodePolishLetters(const QByteArray &text, int code)
{
    // The digits serve directly as column numbers of the table: 31 reads column 3 and writes
    // column 1, so 0xB9 (ą) becomes 0x86.
    const int from = code / 10;
    const int to = code % 10;
    // The sign needs its own test: -5 gives a tens digit of 0 but a units digit of -5, which would
    // index outside the row.
    if (code < 0 || from > Windows1250Coding || to > Windows1250Coding)
        return text;
    QByteArray result = text;
    for (char &byte : result) {
        const auto value = static_cast<unsigned char>(byte);
        // The direction matters because plain "z" and "Z" each stand in two rows. Going backwards
        // meets ż before ź, and the break keeps that first match. With plain letters as the
        // source, each "a" of the text turns into ą, whether or not a mark was meant.
        for (auto row = kPolishLetters.rbegin(); row != kPolishLetters.rend(); ++row) {
            if ((*row)[size_t(from)] == value) {
                byte = static_cast<char>((*row)[size_t(to)]);
                break;
            }
        }
    }
    return result;
}

QByteArray toWindows1250(QStringView text)
{
    QByteArray result;
    result.reserve(text.size());
    // Works on UTF-16 units, so a character stored as a surrogate pair, such as an emoji, comes
    // out as two "?".
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            result += char(u);
            continue;
        }
        char byte = '?';
        // The position in the table gives the byte: ą (U+0105) stands at 0x39, so it becomes 0xB9.
        // The zeros of unassigned bytes cannot match, as U+0000 was already handled with the ASCII
        // characters.
        for (size_t i = 0; i < kWindows1250High.size(); ++i) {
            if (kWindows1250High[i] == u) {
                byte = static_cast<char>(0x80 + i);
                break;
            }
        }
        result += byte;
    }
    return result;
}

QString fromWindows1250(const QByteArray &bytes)
{
    QString result;
    result.reserve(bytes.size());
    for (char byte : bytes) {
        // Where char is signed, a byte such as 0xB9 is negative and would pass the ASCII test
        // below without this cast.
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80)
            result += QChar(char16_t(value));
        else if (const char16_t u = kWindows1250High[value - 0x80]; u != 0)
            result += QChar(u);
        else
            result += QChar(QChar::ReplacementCharacter);
    }
    return result;
}

QString decodeUtf8OrWindows1250(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return fromWindows1250(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace tmr
