#include "test_main.h"

#include "foundation/ui/text/rtf_text.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The runs of a document: text and format, paragraph by paragraph.
QList<QTextFragment> fragments(const QTextDocument &document)
{
    QList<QTextFragment> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            result.append(it.fragment());
    return result;
}

QString golden(const QString &name)
{
    QFile file(QStringLiteral(TMR_RTF_GOLDEN_DIR) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

// The sample document of the round trip: a bold word, an italic word, an
// underlined and struck-out word, a word in DejaVu Sans 14 points, a red
// word, and a right-aligned second paragraph with Polish and other letters.
void buildSample(QTextDocument &document)
{
    document.setDefaultFont(QFont(u"Arial"_s, 10));
    QTextCursor cursor(&document);
    auto run = [&](const QString &text, auto change) {
        QTextCharFormat format;
        change(format);
        cursor.insertText(text, format);
    };
    run(u"gruby"_s, [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
    run(u" "_s, [](QTextCharFormat &) {});
    run(u"pochyły"_s, [](QTextCharFormat &f) { f.setFontItalic(true); });
    run(u" "_s, [](QTextCharFormat &) {});
    run(u"podkreślony"_s, [](QTextCharFormat &f) {
        f.setFontUnderline(true);
        f.setFontStrikeOut(true);
    });
    run(u" "_s, [](QTextCharFormat &) {});
    run(u"DejaVu"_s, [](QTextCharFormat &f) {
        f.setFontFamilies({u"DejaVu Sans"_s});
        f.setFontPointSize(14);
    });
    run(u" "_s, [](QTextCharFormat &) {});
    run(u"czerwony"_s, [](QTextCharFormat &f) { f.setForeground(QColor(255, 0, 0)); });
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    run(u"Zażółć {\\} Жук\tkoniec"_s, [](QTextCharFormat &) {});
}

} // namespace

// Rich texts stored as RTF: the reader of the subset, the writer, and what
// neither may lose.
class RtfTextTest : public QObject
{
    Q_OBJECT

private slots:
    void readsText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("Polish letters in the font's charset")
            << uR"({\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fnil\fcharset238 Arial;}}\pard\qc\b\f0\fs24 Za\'bf\'f3\'b3\'e6\b0  g\'ea\'9cl\'b9 ja\'9f\'f1\par})"_s
            << u"Zażółć gęślą jaźń"_s;
        QTest::newRow("unicode with its fallback") << uR"({\rtf1\ansi \u261?\u-10179?\u-8704?x\par})"_s
                                                   << u"ą\U0001F600x"_s;
        QTest::newRow("a longer fallback") << uR"({\rtf1\ansi\uc2 \u261\'b9\'b9x})"_s << u"ąx"_s;
        QTest::newRow("western charset")
            << uR"({\rtf1\ansi\ansicpg1250{\fonttbl{\f0\fcharset0 Arial;}}\f0 \'e9\'80})"_s << u"é€"_s;
        QTest::newRow("escaped braces and tabs") << uR"({\rtf1 a\{b\}\\c\tab d\line e})"_s
                                                 << u"a{b}\\c\td\ne"_s;
        QTest::newRow("skipped destinations and words")
            << uR"({\rtf1{\*\generator Riched20;}{\info{\title T}}\nieznane5 tekst{\*\zzz ukryty}\par})"_s
            << u"tekst"_s;
        QTest::newRow("paragraphs") << uR"({\rtf1 jeden\par dwa\par\par trzy})"_s << u"jeden\ndwa\n\ntrzy"_s;
        QTest::newRow("plain text") << u"tekst bez formatowania"_s << u"tekst bez formatowania"_s;
    }

    void readsText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QTextDocument document;
        const RtfReadResult result = ReadRtf(stored, document);
        QCOMPARE(document.toPlainText(), text);
        QVERIFY(!result.outsideSubset);
    }

    void readsSampleFormatting()
    {
        QTextDocument document;
        ReadRtf(uR"({\rtf1\ansi\ansicpg1250\deff0{\fonttbl{\f0\fnil\fcharset238 Arial;}}\pard\qc\b\f0\fs24 Za\'bf\'f3\'b3\'e6\b0  g\'ea\'9cl\'b9 ja\'9f\'f1\par})"_s,
                document);
        QCOMPARE(document.blockCount(), 1);
        QVERIFY(document.begin().blockFormat().alignment() & Qt::AlignHCenter);
        const QList<QTextFragment> runs = fragments(document);
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].text(), u"Zażółć"_s);
        QCOMPARE(runs[0].charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(runs[0].charFormat().fontPointSize(), 12.0);
        QCOMPARE(runs[0].charFormat().fontFamilies().toStringList(), QStringList{u"Arial"_s});
        QCOMPARE(runs[1].charFormat().fontWeight(), int(QFont::Normal));
    }

    void writesGolden()
    {
        QTextDocument document;
        buildSample(document);
        const QString rtf = WriteRtf(document);
        QCOMPARE(rtf, golden(u"sample.rtf"_s));
        // Only characters of the 7-bit set go out.
        for (QChar c : rtf)
            QVERIFY(c.unicode() < 128);
    }

    void roundTripKeepsAttributes()
    {
        QTextDocument written;
        buildSample(written);
        QTextDocument read;
        read.setDefaultFont(QFont(u"Arial"_s, 10));
        QVERIFY(!ReadRtf(WriteRtf(written), read).outsideSubset);
        QCOMPARE(read.toPlainText(), written.toPlainText());
        QCOMPARE(read.blockCount(), 2);
        QVERIFY(read.lastBlock().blockFormat().alignment() & Qt::AlignRight);
        QVERIFY(read.begin().blockFormat().alignment() & Qt::AlignLeft);
        const QList<QTextFragment> runs = fragments(read);
        auto run = [&](const QString &text) {
            for (const QTextFragment &f : runs)
                if (f.text() == text)
                    return f.charFormat();
            return QTextCharFormat();
        };
        QCOMPARE(run(u"gruby"_s).fontWeight(), int(QFont::Bold));
        QVERIFY(!run(u"gruby"_s).fontItalic());
        QVERIFY(run(u"pochyły"_s).fontItalic());
        QCOMPARE(run(u"pochyły"_s).fontWeight(), int(QFont::Normal));
        QVERIFY(run(u"podkreślony"_s).fontUnderline());
        QVERIFY(run(u"podkreślony"_s).fontStrikeOut());
        QCOMPARE(run(u"DejaVu"_s).fontFamilies().toStringList(), QStringList{u"DejaVu Sans"_s});
        QCOMPARE(run(u"DejaVu"_s).fontPointSize(), 14.0);
        QCOMPARE(run(u"gruby"_s).fontPointSize(), 10.0);
        QCOMPARE(run(u"czerwony"_s).foreground().color(), QColor(255, 0, 0));
        QVERIFY(!run(u"gruby"_s).hasProperty(QTextFormat::ForegroundBrush));
        // Written again, the text is the same.
        QCOMPARE(WriteRtf(read), WriteRtf(written));
    }

    void contentOutsideTheSubsetIsReported_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("picture") << uR"({\rtf1 tekst{\pict\pngblip 89504e47}\par})"_s;
        QTest::newRow("picture in an ignorable group")
            << uR"({\rtf1 tekst{\*\shppict{\pict\pngblip 89504e47}}\par})"_s;
        QTest::newRow("table") << uR"({\rtf1\trowd\cellx1000 a\cell\row})"_s;
        QTest::newRow("object") << uR"({\rtf1{\object\objemb{\*\objdata 0102}}})"_s;
    }

    void contentOutsideTheSubsetIsReported()
    {
        QFETCH(QString, stored);
        QTextDocument document;
        QVERIFY(ReadRtf(stored, document).outsideSubset);
        QVERIFY(!document.toPlainText().contains(u"89504e47"_s));
    }

    // A table as LibreOffice writes it: each row a paragraph of its cells
    // with a tab between them (an empty cell keeps its tab), and the
    // paragraph after the table on its own.
    void tableKeepsCellsAndRowsApart()
    {
        QFile file(qEnvironmentVariable("TMR_TEST_DATA") + u"/rtf/libreoffice_table.rtf"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        QVERIFY(ReadRtf(QString::fromLatin1(file.readAll()), document).outsideSubset);
        QCOMPARE(document.toPlainText().split(u'\n'),
                 (QStringList{u"Przed tabelą"_s, u"Komórka A\tKomórka B"_s, u"\tKomórka ĄŹ"_s, u"Po tabeli ł"_s}));
    }

    // A table of the editor's document is written as an RTF table and read
    // back with its cells.
    void tableWrittenAndReadBack()
    {
        QTextDocument written;
        QTextCursor cursor(&written);
        cursor.insertText(u"Przed"_s);
        QTextTable *table = cursor.insertTable(2, 2);
        const QStringList cells{u"A"_s, u"Bą"_s, u"C"_s, u"D"_s};
        for (int i = 0; i < cells.size(); ++i)
            table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(cells.at(i));
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(u"Po"_s);

        const QString rtf = WriteRtf(written);
        QCOMPARE(rtf.count(u"\\trowd"_s), 2);
        QCOMPARE(rtf.count(u"\\cell\r\n"_s), 4);
        QCOMPARE(rtf.count(u"\\row"_s), 2);
        QTextDocument read;
        QVERIFY(ReadRtf(rtf, read).outsideSubset);
        QCOMPARE(read.toPlainText().split(u'\n'), (QStringList{u"Przed"_s, u"A\tBą"_s, u"C\tD"_s, u"Po"_s}));
    }
};

TMR_TEST_MAIN(RtfTextTest)
#include "test_rtf_text.moc"
