#pragma once

// Rich texts stored as RTF. The suite keeps formatted texts (printout texts
// of registers, letter bodies) as RTF in text columns, and its printing
// programs read them from there; Qt reads and writes no RTF, so this is our
// own reader and writer of the subset the editor offers, over QTextDocument:
//  - paragraphs with their alignment (left, centre, right, justified), line
//    breaks and tabs;
//  - bold, italic, underline and strike-out; the font family of the font
//    table (with its charset), the size in half-points, the colour of the
//    colour table;
//  - the escapes \'hh (in the font's charset, else the document's code
//    page), \uN with its \ucN fallback, and \\ \{ \}.
// Ignorable destinations ({\*...}) and unknown control words are skipped.
// A table (which the editor does not keep, so the text opens read-only) is
// read as a paragraph per row with a tab between its cells. \binN skips N
// characters of binary data; a negative N, or one past the text's end, ends
// its group as malformed: the reader only ever moves forwards.

#include <QString>

class QTextDocument;

namespace tmr {

// The message of a text holding what the editor cannot keep (pictures,
// tables, embedded objects, fields): it is shown read-only.
inline constexpr char16_t RtfOutsideSubsetText[] =
    u"Tekst zawiera elementy, których edytor nie obsługuje (obrazy, tabele, pola lub obiekty). "
    u"Zostanie otwarty tylko do odczytu, aby ich nie uszkodzić.";

// Whether a stored text is RTF (begins with "{\rtf").
bool IsRtfText(const QString &text);

// What reading a stored text found.
struct RtfReadResult
{
    // Pictures, tables, objects or fields were met: writing the document
    // back would lose them.
    bool outsideSubset = false;
};

// Fills the document from a stored text: RTF by the subset, any other text
// as plain text. A document ending with an empty paragraph (the usual
// final "\par") does not keep it.
RtfReadResult ReadRtf(const QString &stored, QTextDocument &document);

// The document as RTF: "{\rtf1\ansi\ansicpg1250\deff0", a font table of the
// families used (charset 238), a colour table of the colours used, each
// paragraph with its alignment and each run with its attributes in a group
// of its own; a table as an RTF table ("\trowd", "\cellx" per cell over
// equal columns, the cells' paragraphs each ended by "\cell", "\row"). Characters above 127 that Windows-1250 has go out as \'hh,
// the others as \uN?.
QString WriteRtf(const QTextDocument &document);

} // namespace tmr
