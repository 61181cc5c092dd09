#include "foundation/ui/text/rtf_text.h"

#include "foundation/text/polish_letters.h"

#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// A byte of a single-byte code page as a character.
QChar decodeByte(unsigned char byte, int codePage)
{
    // Below 0x80 the pages agree with ASCII, and from 0xA0 on 1252 equals Latin-1, so the byte
    // value is the character code. For the higher bytes, each page number other than 1252 ends up
    // being read as 1250.
    if (byte < 0x80 || (codePage == 1252 && byte >= 0xA0))
        return QChar(char16_t(byte));
    // Only 0x80 to 0x9F get here, so the index stays within 0 to 31.
    if (codePage == 1252)
        return QChar(Cp1252High[byte - 0x80]);
    return fromWindows1250(QByteArray(1, char(byte))).at(0);
}

// The code page of a font charset; others (and the default) read in the
// document's code page.
int codePageOfCharset(int charset, int documentCodePage)
{
    // A font without a charset carries 1 and so takes the default branch: its bytes follow the
    // page the document declares.
    switch (charset) {
    case 0: return 1252;
    case 238: return 1250;
    default: return documentCodePage;
    }
}

// The control words of content the subset does not hold.
bool isOutsideSubset(const QString &word)
{
    // These words only mark the result; reading goes on. The text of a table still arrives, with
    // tabs between its cells and a paragraph for each row.
    static const QStringList words{u"pict"_s,  u"object"_s, u"trowd"_s,    u"cell"_s, u"row"_s,
                                   u"intbl"_s, u"shp"_s,    u"shppict"_s,  u"field"_s, u"objdata"_s};
    return words.contains(word);
}

// Destinations whose text is not document text.
bool isSkippedDestination(const QString &word)
{
    // "pict", "object" and "shp" stand in both lists: their content is dropped and the result is
    // marked. Of a field only the instruction is skipped, so its visible result stays in the text.
    static const QStringList words{u"stylesheet"_s, u"info"_s,     u"header"_s,  u"headerl"_s, u"headerr"_s,
                                   u"headerf"_s,    u"footer"_s,   u"footerl"_s, u"footerr"_s, u"footerf"_s,
                                   u"pict"_s,       u"object"_s,   u"fldinst"_s, u"listtable"_s,
                                   u"listoverridetable"_s, u"revtbl"_s, u"rsidtbl"_s, u"generator"_s,
                                   u"xmlnstbl"_s,   u"themedata"_s, u"colorschememapping"_s,
                                   u"latentstyles"_s, u"datastore"_s, u"footnote"_s, u"annotation"_s,
                                   u"shp"_s, u"nonshppict"_s, u"filetbl"_s, u"pn"_s, u"pntext"_s};
    return words.contains(word);
}

enum class Destination { Text, FontTable, ColorTable, Skip };

// What a group may change. It is copied at "{" and put back at "}", so anything that has to
// outlive a group, such as the font and colour tables or the run being gathered, belongs in the
// reader instead.
struct State
{
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // -1 means that no font was chosen, so the document's default font applies.
    int font = -1;
    // Sizes count in half points, so 24 is 12 points.
    int halfPoints = 24;
    int color = 0;
    int unicodeSkip = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct Font
{
    QString name;
    int charset = 1;
};

// Serves a single read(): the position and the tables are never set back. It keeps references to
// the text and the document, so both must outlive it.
class RtfReader
{
public:
    RtfReader(const QString &text, QTextDocument &document) : m_text(text), m_document(document), m_cursor(&document) {}

    RtfReadResult read()
    {
        m_document.clear();
        m_cursor = QTextCursor(&m_document);
        m_cursor.setBlockFormat(blockFormat());
        const qsizetype n = m_text.size();
        while (m_at < n) {
            const QChar c = m_text.at(m_at);
            if (c == u'{') {
                ++m_at;
                // Saved before the destination may change to Skip below, so that the closing brace
                // returns to the outer destination.
                m_stack.append(m_state);
                if (m_at + 1 < n && m_text.at(m_at) == u'\\' && m_text.at(m_at + 1) == u'*') {
                    // An ignorable destination: skipped whole, but a
                    // picture inside still counts.
                    m_at += 2;
                    m_state.destination = Destination::Skip;
                }
            } else if (c == u'}') {
                ++m_at;
                // Must come before the state is put back, because flush takes the paragraph's
                // alignment from the group that is ending.
                endGroup();
                if (m_stack.isEmpty())
                    break; // the document's own group ends
                m_state = m_stack.takeLast();
            } else if (c == u'\\') {
                controlWord();
            } else if (c == u'\r' || c == u'\n') {
                // A bare line break is only layout of the RTF source; one straight after a
                // backslash is a paragraph and is handled in controlSymbol.
                ++m_at;
            } else {
                ++m_at;
                text(c);
            }
        }
        // Text that stops without its closing brace still gets its last run.
        flush();
        // The usual final \par leaves an empty paragraph that is not text.
        if (m_lastWasParagraph && m_document.blockCount() > 1 && m_document.lastBlock().text().isEmpty()) {
            // For "a\par}" the document holds the paragraphs "a" and ""; deleting the character
            // before the end joins them into one.
            QTextCursor last(&m_document);
            last.movePosition(QTextCursor::End);
            last.deletePreviousChar();
        }
        return m_result;
    }

private:
    void endGroup()
    {
        // A font name is normally stored at its ";". This saves one whose group closes without it.
        if (m_state.destination == Destination::FontTable && !m_fontName.isEmpty()) {
            storeFont();
        }
        flush();
    }

    // Moves to the "}" that ends the current group (or the text's end),
    // stepping over escaped braces; the reader only moves forwards.
    void skipRestOfGroup()
    {
        const qsizetype n = m_text.size();
        int depth = 0;
        while (m_at < n) {
            const QChar c = m_text.at(m_at);
            if (c == u'\\') {
                // Steps over the backslash and the character after it, so an escaped brace does
                // not change the depth. At the end of the text this can go one too far, which the
                // assignment after the loop corrects.
                m_at += 2;
                continue;
            }
            if (c == u'{') {
                ++depth;
            } else if (c == u'}') {
                // The brace is left unread, so that read() ends the group in the usual way.
                if (depth == 0)
                    return;
                --depth;
            }
            ++m_at;
        }
        m_at = n;
    }

    void storeFont()
    {
        QString name = m_fontName.trimmed();
        if (name.endsWith(u';'))
            name.chop(1);
        // A number defined twice keeps the later font.
        m_fonts.insert(m_fontNumber, {name.trimmed(), m_fontCharset});
        m_fontName.clear();
        // Back to the default, so that the next font does not inherit this charset when it names
        // none.
        m_fontCharset = 1;
    }

    // Reads a word, an optional number and one delimiting space. In "\fs24 abc" the word is "fs",
    // the number 24, the space is consumed and "abc" is text; a second space would be text as
    // well.
    void controlWord()
    {
        ++m_at; // the backslash
        const qsizetype n = m_text.size();
        if (m_at >= n)
            return;
        const QChar c = m_text.at(m_at);
        if (!c.isLetter()) {
            ++m_at;
            controlSymbol(c);
            return;
        }
        const qsizetype start = m_at;
        // Only ASCII letters form a word, so a Polish letter directly after it ends the word and
        // is read as text.
        while (m_at < n && m_text.at(m_at).isLetter() && m_text.at(m_at).unicode() < 128)
            ++m_at;
        const QString word = m_text.mid(start, m_at - start);
        std::optional<int> parameter;
        const qsizetype numberStart = m_at;
        if (m_at < n && m_text.at(m_at) == u'-')
            ++m_at;
        while (m_at < n && m_text.at(m_at).isDigit())
            ++m_at;
        // A minus sign with no digit after it is not a number; the position then goes back so that
        // the sign is read as text.
        if (m_at > numberStart && !(m_at == numberStart + 1 && m_text.at(numberStart) == u'-'))
            parameter = m_text.mid(numberStart, m_at - numberStart).toInt();
        else
            m_at = numberStart;
        if (m_at < n && m_text.at(m_at) == u' ')
            ++m_at; // the delimiter
        apply(word, parameter);
    }

    void controlSymbol(QChar c)
    {
        switch (c.unicode()) {
        case u'\'': {
            bool ok = false;
            const int byte = m_text.mid(m_at, 2).toInt(&ok, 16);
            // Both places are consumed even when they are not hexadecimal, so a damaged escape
            // leaves no digits behind in the text.
            m_at += 2;
            if (!ok)
                return;
            if (m_pendingSkip > 0) {
                --m_pendingSkip;
                return;
            }
            // The fallback was dealt with just above, so the character is passed as not literal
            // and text() does not count it again.
            text(decodeByte((unsigned char)byte, currentCodePage()), false);
            return;
        }
        case u'\\':
        case u'{':
        case u'}':
            text(c);
            return;
        case u'~':
            text(QChar(0x00A0));
            return;
        case u'_':
            text(QChar(0x2011));
            return;
        case u'\r':
        case u'\n':
            paragraph(); // "\" at the end of a line is a paragraph
            return;
        default:
            return; // \- and others
        }
    }

    void apply(const QString &word, std::optional<int> parameter)
    {
        // A word without a number counts as 1, so "\b" turns bold on just as "\b1" does, and "\b0"
        // turns it off.
        const int value = parameter.value_or(1);
        // Tested before the return for skipped destinations, so a picture inside a skipped group
        // is noticed too.
        if (isOutsideSubset(word))
            m_result.outsideSubset = true;
        // Comes before the tests of the destination: even in a skipped group the raw data may hold
        // braces or backslashes, which would upset the nesting if they were read as RTF.
        if (word == u"bin"_s) {
            // Binary data of the given length; a negative length, or one
            // past the end of the text, ends the group as malformed.
            if (value < 0 || value > m_text.size() - m_at) {
                m_result.outsideSubset = true;
                skipRestOfGroup();
            } else {
                m_at += value;
            }
            return;
        }
        if (word == u"u"_s) {
            if (m_state.destination == Destination::Text) {
                int code = value;
                // Codes above 32767 are written as negative numbers: -1279 + 65536 gives 64257, or
                // 0xFB01. A character beyond 0xFFFF comes as two such words, each adding one half
                // of the pair to the run.
                if (code < 0)
                    code += 65536;
                text(QChar(char16_t(code)), false);
            }
            // Set in other destinations as well, so that the fallback does not end up in a font
            // name.
            m_pendingSkip = m_state.unicodeSkip;
            return;
        }
        // A control word ends the fallback of a \u.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            if (word != u"uc"_s)
                return;
        }
        if (word == u"fonttbl"_s) {
            m_state.destination = Destination::FontTable;
            return;
        }
        if (word == u"colortbl"_s) {
            m_state.destination = Destination::ColorTable;
            m_colors.clear();
            m_red = m_green = m_blue = 0;
            // An entry that reaches its ";" with this still false has no colour of its own.
            m_colorSet = false;
            return;
        }
        if (isSkippedDestination(word)) {
            m_state.destination = Destination::Skip;
            return;
        }
        if (m_state.destination == Destination::FontTable) {
            if (word == u"f"_s) {
                // A new font number while a name is still pending means that the previous entry
                // lacked its ";", so it is stored first under the old number.
                if (!m_fontName.isEmpty())
                    storeFont();
                m_fontNumber = value;
            } else if (word == u"fcharset"_s) {
                m_fontCharset = value;
            }
            // Other words in a font entry are ignored here, so they cannot change the formatting
            // of the text.
            return;
        }
        if (m_state.destination == Destination::ColorTable) {
            if (word == u"red"_s)
                m_red = value, m_colorSet = true;
            else if (word == u"green"_s)
                m_green = value, m_colorSet = true;
            else if (word == u"blue"_s)
                m_blue = value, m_colorSet = true;
            return;
        }
        if (m_state.destination == Destination::Skip)
            return;

        // The code page and the default font belong to the whole document, so they are kept in the
        // reader and not lost at the end of a group.
        if (word == u"ansicpg"_s)
            m_codePage = value;
        else if (word == u"deff"_s)
            m_defaultFont = value;
        else if (word == u"uc"_s)
            m_state.unicodeSkip = qMax(0, value);
        else if (word == u"par"_s)
            paragraph();
        else if (word == u"cell"_s || word == u"nestcell"_s)
            ++m_pendingCells; // a tab before the next cell's text
        else if (word == u"row"_s || word == u"nestrow"_s) {
            // Drops the tab owed by the last cell. A row of the cells A and B gives "A", then a
            // tab and "B" once B's text arrives, then a paragraph with no tab at its end.
            m_pendingCells = 0;
            paragraph(); // a paragraph per table row
        } else if (word == u"line"_s)
            text(QChar(QChar::LineSeparator));
        else if (word == u"tab"_s)
            text(u'\t');
        else if (word == u"pard"_s)
            m_state.alignment = Qt::AlignLeft;
        else if (word == u"ql"_s)
            m_state.alignment = Qt::AlignLeft;
        else if (word == u"qc"_s)
            m_state.alignment = Qt::AlignHCenter;
        else if (word == u"qr"_s)
            m_state.alignment = Qt::AlignRight;
        else if (word == u"qj"_s)
            m_state.alignment = Qt::AlignJustify;
        else if (word == u"plain"_s) {
            // Resets the character formatting only; the alignment stays, just as \pard resets the
            // alignment and leaves the characters alone.
            m_state.bold = m_state.italic = m_state.underline = m_state.strike = false;
            m_state.font = -1;
            m_state.halfPoints = 24;
            m_state.color = 0;
        } else if (word == u"b"_s)
            m_state.bold = value != 0;
        else if (word == u"i"_s)
            m_state.italic = value != 0;
        else if (word == u"ul"_s)
            m_state.underline = value != 0;
        else if (word == u"ulnone"_s)
            m_state.underline = false;
        else if (word == u"strike"_s)
            m_state.strike = value != 0;
        else if (word == u"f"_s)
            m_state.font = value;
        else if (word == u"fs"_s)
            m_state.halfPoints = value > 0 ? value : 24;
        else if (word == u"cf"_s)
            m_state.color = value;
        else if (word == u"emdash"_s)
            text(QChar(0x2014));
        else if (word == u"endash"_s)
            text(QChar(0x2013));
        else if (word == u"bullet"_s)
            text(QChar(0x2022));
        else if (word == u"lquote"_s)
            text(QChar(0x2018));
        else if (word == u"rquote"_s)
            text(QChar(0x2019));
        else if (word == u"ldblquote"_s)
            text(QChar(0x201C));
        else if (word == u"rdblquote"_s)
            text(QChar(0x201D));
    }

    int currentCodePage() const
    {
        // The font decides how \' bytes are read. Without a chosen font the default one counts,
        // and a number missing from the font table falls back to the document's code page.
        const int font = m_state.font >= 0 ? m_state.font : m_defaultFont;
        const auto it = m_fonts.constFind(font);
        return codePageOfCharset(it == m_fonts.cend() ? 1 : it->charset, m_codePage);
    }

    // A character of the current destination; a literal one ends a \u
    // fallback first.
    void text(QChar c, bool literal = true)
    {
        if (literal && m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        switch (m_state.destination) {
        case Destination::Text: {
            const QTextCharFormat format = charFormat();
            // A run holds characters of one format; the first character of another format sends
            // the gathered ones to the document.
            if (!m_run.isEmpty() && m_runFormat != format)
                flush();
            if (m_run.isEmpty())
                m_runFormat = format;
            // Tabs owed by ended cells are added only now that text follows, so an empty cell
            // between A and C gives two tabs before C.
            if (m_pendingCells > 0) {
                m_run.append(QString(m_pendingCells, u'\t'));
                m_pendingCells = 0;
            }
            m_run.append(c);
            m_lastWasParagraph = false;
            return;
        }
        case Destination::FontTable:
            if (c == u';') {
                storeFont();
            } else {
                m_fontName.append(c);
            }
            return;
        case Destination::ColorTable:
            if (c == u';') {
                // An entry without any component is stored empty and means the automatic colour.
                // In "{\colortbl ;\red255\green0\blue0;}" entry 0 is empty and entry 1 is red,
                // which is what \cf1 selects.
                m_colors.append(m_colorSet ? std::optional<QColor>(QColor(m_red, m_green, m_blue)) : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            return;
        case Destination::Skip:
            return;
        }
    }

    void paragraph()
    {
        // A paragraph word inside a skipped group or a table of the header must not break the
        // document's text.
        if (m_state.destination != Destination::Text)
            return;
        flush();
        // Repeated although flush sets it too: an empty paragraph has no run to flush and would
        // otherwise miss its alignment.
        m_cursor.setBlockFormat(blockFormat());
        m_cursor.insertBlock(blockFormat(), charFormat());
        m_lastWasParagraph = true;
    }

    void flush()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.setBlockFormat(blockFormat());
        // Uses the format stored when the run began, since the current state may already describe
        // the text that follows.
        m_cursor.insertText(m_run, m_runFormat);
        m_run.clear();
    }

    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat format;
        format.setAlignment(m_state.alignment);
        return format;
    }

    QTextCharFormat charFormat() const
    {
        QTextCharFormat format;
        format.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(m_state.italic);
        format.setFontUnderline(m_state.underline);
        format.setFontStrikeOut(m_state.strike);
        // The division keeps half points: 21 gives 10.5.
        format.setFontPointSize(m_state.halfPoints / 2.0);
        const int font = m_state.font >= 0 ? m_state.font : m_defaultFont;
        const auto it = m_fonts.constFind(font);
        // Without a named entry no family is set, and the document's default font shows.
        if (it != m_fonts.cend() && !it->name.isEmpty())
            format.setFontFamilies(QStringList{it->name});
        // An index past the table, or an entry without a colour, leaves the foreground unset, so
        // the text keeps the default colour.
        if (m_state.color > 0 && m_state.color < m_colors.size() && m_colors.at(m_state.color))
            format.setForeground(*m_colors.at(m_state.color));
        return format;
    }

    const QString &m_text;
    QTextDocument &m_document;
    QTextCursor m_cursor;
    qsizetype m_at = 0;
    State m_state;
    QList<State> m_stack;
    QHash<int, Font> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    int m_fontCharset = 1;
    QList<std::optional<QColor>> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    // Used until the document names its own page.
    int m_codePage = 1250;
    int m_defaultFont = 0;
    int m_pendingSkip = 0;
    int m_pendingCells = 0; // cells of the row ended since its last text
    QString m_run;
    QTextCharFormat m_runFormat;
    bool m_lastWasParagraph = false;
    RtfReadResult m_result;
};

// Text of a run, escaped for RTF.
QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These three characters are RTF syntax; unescaped, they would start a word or unbalance
        // the groups.
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            // The space ends the word and is consumed by the reader; without it a following letter
            // would become part of the word.
            out += u"\\tab "_s;
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += u"\\line "_s;
        } else if (u < 0x80) {
            out += c;
        } else {
            const QByteArray byte = toWindows1250(QStringView(&c, 1));
            // The character here is never a real question mark, as that is below 0x80, so "?" is
            // taken to mean that the code page lacks it.
            if (byte.size() == 1 && byte.at(0) != '?') {
                out += u"\\'"_s + QString::number((unsigned char)byte.at(0), 16).rightJustified(2, u'0');
            } else {
                out += u"\\u"_s + QString::number(qint16(u)) + u'?';
            }
        }
    }
    return out;
}

} // namespace

bool IsRtfText(const QString &text)
{
    // Only an exact start counts; with so much as a blank before the brace the text is taken as
    // plain.
    return text.startsWith(u"{\\rtf"_s);
}

RtfReadResult ReadRtf(const QString &stored, QTextDocument &document)
{
    if (!IsRtfText(stored)) {
        // Like the reader, this replaces whatever the document held before.
        document.setPlainText(stored);
        return {};
    }
    return RtfReader(stored, document).read();
}

QString WriteRtf(const QTextDocument &document)
{
    const QFont base = document.defaultFont();
    QStringList fonts;
    QList<QColor> colors;
    auto familyOf = [&](const QTextCharFormat &format) {
        const QStringList families = format.fontFamilies().toStringList();
        return families.isEmpty() || families.first().isEmpty() ? base.family() : families.first();
    };
    // Numbers the fonts in order of first use. The number is the position in the list, which is
    // also the number given in the font table, so the list must only grow while the body is
    // written.
    auto fontIndex = [&](const QString &family) {
        qsizetype at = fonts.indexOf(family);
        if (at < 0) {
            fonts.append(family);
            at = fonts.size() - 1;
        }
        return int(at);
    };
    auto colorIndex = [&](const QColor &color) {
        qsizetype at = colors.indexOf(color);
        if (at < 0) {
            colors.append(color);
            at = colors.size() - 1;
        }
        return int(at) + 1; // entry 0 is the automatic colour
    };

    // A paragraph: its alignment, then each run in a group of its own.
    auto writeBlock = [&](const QTextBlock &block, bool inTable) {
        // Starting with \pard keeps the alignment of the previous paragraph from carrying over.
        QString out = inTable ? u"\\pard\\intbl"_s : u"\\pard"_s;
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            out += u"\\qc"_s;
        else if (alignment & Qt::AlignRight)
            out += u"\\qr"_s;
        else if (alignment & Qt::AlignJustify)
            out += u"\\qj"_s;
        else
            out += u"\\ql"_s;
        out += u' ';
        // Each fragment stands in braces, so its formatting ends with it and no words are needed
        // to turn bold or colour off again.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            QString words = u"\\f"_s + QString::number(fontIndex(familyOf(format)));
            // A fragment without a point size takes the document's; a default font set in pixels
            // reports a negative one, and then 12 is used.
            double points = format.fontPointSize() > 0 ? format.fontPointSize() : base.pointSizeF();
            if (points <= 0)
                points = 12;
            // Half points: 10.5 becomes \fs21.
            words += u"\\fs"_s + QString::number(qRound(points * 2));
            if (format.fontWeight() >= QFont::Bold)
                words += u"\\b"_s;
            if (format.fontItalic())
                words += u"\\i"_s;
            if (format.fontUnderline())
                words += u"\\ul"_s;
            if (format.fontStrikeOut())
                words += u"\\strike"_s;
            // Only a colour that was set explicitly is written, so other text keeps the automatic
            // colour of the program that shows it.
            if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
                words += u"\\cf"_s + QString::number(colorIndex(format.foreground().color()));
            out += u'{' + words + u' ' + escaped(fragment.text()) + u'}';
        }
        return out;
    };

    // The paragraphs of a frame in order, "\par" between them (a nested
    // frame's paragraphs among them).
    std::function<QString(QTextFrame *, bool)> writeFrame;
    // A table row by row: "\trowd", the cells' right edges (equal columns
    // over the text width, a vertically merged cell marked), then each
    // cell's paragraphs ended by "\cell", and "\row".
    auto writeTable = [&](QTextTable *table) {
        constexpr int textWidth = 9638; // twips
        const int columns = std::max(1, table->columns());
        QString out;
        for (int r = 0; r < table->rows(); ++r) {
            QString edges = u"\\trowd\\trgaph108"_s;
            QString cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // cellAt returns the same cell for each place it covers, so a cell spanning
                // columns is written once, at its first column.
                if (cell.column() != c)
                    continue; // inside a cell spanning columns
                if (cell.row() != r)
                    edges += u"\\clvmrg"_s;
                else if (cell.rowSpan() > 1)
                    edges += u"\\clvmgf"_s;
                // The right edge counts from the left of the table: three equal columns give 3212,
                // 6425 and 9638, and a cell spanning the first two gives 6425 alone.
                edges += u"\\cellx"_s + QString::number(textWidth * (c + cell.columnSpan()) / columns);
                if (cell.row() == r) {
                    QString text;
                    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                        if (!text.isEmpty())
                            text += u"\\par\r\n"_s;
                        if (it.currentFrame())
                            text += writeFrame(it.currentFrame(), true);
                        else
                            text += writeBlock(it.currentBlock(), true);
                    }
                    cells += text.isEmpty() ? u"\\pard\\intbl "_s : text;
                } else {
                    // The continuation of a vertically merged cell is written empty: each edge
                    // declared for the row needs a \cell of its own, or the later cells would move
                    // into the wrong columns.
                    cells += u"\\pard\\intbl "_s;
                }
                cells += u"\\cell\r\n"_s;
            }
            out += edges + u"\r\n"_s + cells + u"\\row\r\n"_s;
        }
        return out;
    };
    // Held in a std::function declared before writeTable, because the two call each other: a frame
    // may hold tables, and a cell may hold frames.
    writeFrame = [&](QTextFrame *frame, bool inTable) {
        QString out;
        bool paragraphOpen = false;
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            // The separator goes before the next item and not after each one, so the text does not
            // end with a \par that would read back as an extra paragraph.
            if (paragraphOpen)
                out += u"\\par\r\n"_s;
            if (QTextTable *table = qobject_cast<QTextTable *>(it.currentFrame())) {
                out += writeTable(table);
                paragraphOpen = false; // "\row" ends the paragraph
            } else if (it.currentFrame()) {
                out += writeFrame(it.currentFrame(), inTable);
                paragraphOpen = true;
            } else {
                out += writeBlock(it.currentBlock(), inTable);
                paragraphOpen = true;
            }
        }
        return out;
    };
    // Must run before the header is put together, since it fills the font and colour lists that
    // the header writes out.
    const QString body = writeFrame(document.rootFrame(), false);

    QString rtf = u"{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1{\\fonttbl"_s;
    // \deff0 refers to font 0, so a document without any text still needs one entry.
    if (fonts.isEmpty())
        fonts.append(base.family());
    // Charset 238 makes a reader decode the \' bytes as Windows-1250, the page in which escaped()
    // wrote them.
    for (qsizetype i = 0; i < fonts.size(); ++i)
        rtf += u"{\\f"_s + QString::number(i) + u"\\fnil\\fcharset238 "_s + escaped(fonts.at(i)) + u";}"_s;
    rtf += u'}';
    if (!colors.isEmpty()) {
        // The leading ";" is the empty entry 0, which is why colorIndex starts at 1.
        rtf += u"{\\colortbl ;"_s;
        for (const QColor &color : std::as_const(colors))
            rtf += u"\\red"_s + QString::number(color.red()) + u"\\green"_s + QString::number(color.green())
                + u"\\blue"_s + QString::number(color.blue()) + u';';
        rtf += u'}';
    }
    rtf += u"\r\n"_s + body + u"}"_s;
    return rtf;
}

} // namespace tmr
