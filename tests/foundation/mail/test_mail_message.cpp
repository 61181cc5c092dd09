/*
 * Checks the text of outgoing mail by taking it apart again with small readers of its own, not
 * with the code under test. decodeHeader undoes encoded words, splitParts cuts a message at its
 * boundary, headAndBody separates the headers of a part from its content, and onlyCrlf checks the
 * line ends. The first tests cover single pieces such as header texts, mailboxes and base64 lines;
 * the later ones build whole messages. A fixed boundary is passed where a message is split, so
 * that the expected text is known beforehand.
 */
#include "test_main.h"

#include "foundation/mail/mail_message.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The texts of the encoded words of a header value, decoded and joined;
// the value itself when it holds none.
QString decodeHeader(const QByteArray &value)
{
    // The base64 group may be empty. Whatever stands between the words, such as the line break and
    // blank of a fold, is not captured and so drops out of the result.
    static const QRegularExpression word(u"=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="_s);
    QByteArray bytes;
    bool any = false;
    for (const QRegularExpressionMatch &m : word.globalMatch(QString::fromLatin1(value))) {
        // The bytes of all words are joined before they are read as UTF-8, so this function would
        // not notice a character cut between two words; headerTexts checks each word alone for
        // that.
        bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
        any = true;
    }
    return any ? QString::fromUtf8(bytes) : QString::fromLatin1(value);
}

// A message split at its boundary: [0] the headers (and nothing else),
// then each part with its own headers.
QList<QByteArray> splitParts(const QByteArray &message, const QByteArray &boundary)
{
    // For "H--B\r\nP--B--\r\n" and boundary B the result is "H" and "P": each piece is what stands
    // before a mark, and the "--" after the last mark ends the loop. A message with n parts
    // therefore gives n + 1 pieces, and one without a mark gives none. The boundary="B" in the
    // headers does not count, since it lacks the leading dashes.
    QList<QByteArray> pieces;
    const QByteArray mark = "--" + boundary;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = message.indexOf(mark, from);
        if (at < 0)
            break;
        pieces << message.mid(from, at - from);
        from = at + mark.size();
        if (message.mid(from, 2) == "--")
            break;
        from += 2; // CRLF after the boundary line
    }
    return pieces;
}

// The header block and the body of one part.
std::pair<QByteArray, QByteArray> headAndBody(const QByteArray &part)
{
    // The first empty line ends the headers; its four bytes belong to neither half, so the last
    // header comes without its CRLF. The part must contain such a line.
    const qsizetype end = part.indexOf("\r\n\r\n");
    return {part.left(end), part.mid(end + 4)};
}

// Every line of a text ends with CRLF: no bare LF and no bare CR.
bool onlyCrlf(const QByteArray &text)
{
    // Each LF looks back and each CR looks ahead, with the ends of the text checked first: a
    // leading LF or a final CR fails. "a\r\n" passes, "a\r\r\n" fails at the first CR, and an
    // empty text passes.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
            return false;
    }
    return true;
}

QByteArray allBytes()
{
    // 768 bytes, the 256 byte values three times over: enough for several base64 lines, with zero
    // bytes and bare line ends among them.
    QByteArray data;
    for (int i = 0; i < 256; ++i)
        data += char(i);
    return data.repeated(3);
}

} // namespace

// The MIME text of outgoing mail, built by the program itself.
class MailMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void headerTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("encoded");
        QTest::newRow("ascii") << u"Raport dzienny (v2)"_s << false;
        QTest::newRow("polish") << u"Zażółć gęślą jaźń"_s << true;
        // 280 characters, far more than one encoded word can hold, so the text has to be spread
        // over several folded words.
        QTest::newRow("long polish") << u"Karta czasu pracy – wrzesień, ŻÓŁW "_s.repeated(8) << true;
        // Each emoji takes four bytes in UTF-8 and two code units in UTF-16, so a split that
        // counted bytes or code units without regard to characters could cut one in half.
        QTest::newRow("emoji") << u"Plan \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 \U0001F600 koniec"_s << true;
        // Plain ASCII, yet it has to be encoded: sent as it stands, a mail program would decode it
        // and show something else.
        QTest::newRow("encoded-word look-alike") << u"=?UTF-8?B?abc?="_s << true;
    }

    // A header text comes back whole from its encoded words, each word at
    // most 75 characters and made of whole characters.
    void headerTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, encoded);
        const QByteArray value = encodeHeaderText(text);
        QCOMPARE(value.startsWith("=?UTF-8?B?"), encoded);
        if (!encoded) {
            QCOMPARE(QString::fromLatin1(value), text);
            return;
        }
        QCOMPARE(decodeHeader(value), text);
        // Splitting at LF leaves the CR at the end of a word and the fold's blank at the start of
        // the next; trimmed removes both before the length is measured.
        const QList<QByteArray> words = value.split('\n');
        for (QByteArray word : words) {
            word = word.trimmed();
            QVERIFY2(word.size() <= 75, word.constData());
            QVERIFY(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
            // Each word alone is valid UTF-8.
            const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
            // Invalid bytes would decode to U+FFFD and come back as different bytes, so an
            // unchanged round trip means that no character was cut.
            QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
            QVERIFY(!QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
        }
        // Folding only: every line break is CRLF followed by a blank.
        QCOMPARE(value.count('\n'), value.count("\r\n "));
    }

    // A line break in a subject can never start a header of its own.
    void headerTextCannotInjectHeaders()
    {
        const QByteArray value = encodeHeaderText(u"Raport\r\nBcc: obcy@example.com"_s);
        QVERIFY(!value.contains('\r'));
        QVERIFY(!value.contains('\n'));
        // CR and LF each become one blank, which is why two stand before "Bcc". The rest stays
        // readable ASCII in the same header line.
        QCOMPARE(QString::fromLatin1(value), u"Raport  Bcc: obcy@example.com"_s);
    }

    void mailboxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"Firma"_s << u"biuro@firma.pl"_s << u"\"Firma\" <biuro@firma.pl>"_s;
        // A quote or backslash would end or distort the quoted name, so each gets a backslash in
        // front.
        QTest::newRow("quotes escaped") << u"Jan \"Szef\" \\ Nowak"_s << u"jan@firma.pl"_s
                                        << u"\"Jan \\\"Szef\\\" \\\\ Nowak\" <jan@firma.pl>"_s;
        QTest::newRow("no name") << QString() << u" biuro@firma.pl "_s << u"biuro@firma.pl"_s;
        // Blanks and line breaks are removed from inside the address as well as around it, so an
        // address cannot start a new header line either.
        QTest::newRow("address cleaned") << u"Firma"_s << u"bi uro@fir\r\nma.pl"_s << u"\"Firma\" <biuro@firma.pl>"_s;
    }

    void mailboxes()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromLatin1(formatMailbox(name, address)), expected);
    }

    void polishSenderNameIsEncoded()
    {
        const QByteArray mailbox = formatMailbox(u"Zakład Łódź"_s, u"biuro@firma.pl"_s);
        QVERIFY(mailbox.endsWith(" <biuro@firma.pl>"));
        // Base64 holds neither a blank nor "<", so the first " <" is where the address begins and
        // everything before it is the encoded name.
        QCOMPARE(decodeHeader(mailbox.left(mailbox.indexOf(" <"))), u"Zakład Łódź"_s);
    }

    void base64InLinesOf76()
    {
        const QByteArray data = allBytes();
        const QByteArray text = base64Lines(data);
        QVERIFY(onlyCrlf(text));
        const QList<QByteArray> lines = text.split('\n');
        QCOMPARE(lines.last(), QByteArray()); // ends with CRLF
        // 768 bytes make 1024 base64 characters: 13 lines of 76 and one of 36. Splitting at LF
        // leaves the CR on each line, hence 77, and an empty last entry, which the loop skips.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY(lines[i].size() <= 77); // 76 + CR
        QCOMPARE(lines.first().size(), 77);
        // The text is copied first because replace changes the array it is called on.
        QCOMPARE(QByteArray::fromBase64(QByteArray(text).replace("\r\n", "")), data);
        // Empty data gives no text at all, not a lone line break.
        QCOMPARE(base64Lines({}), QByteArray());
    }

    // The whole message: headers, the text part and the attachments, CRLF
    // throughout and every part base64.
    void wholeMessage()
    {
        MailMessage message;
        message.senderName = u"Kadry"_s;
        message.senderAddress = u"kadry@firma.pl"_s;
        message.to = {u"anna@firma.pl"_s, u"jan@firma.pl"_s};
        message.subject = u"Karta czasu pracy – wrzesień"_s;
        // One bare LF and one CRLF on purpose: both must arrive as a single CRLF, without a
        // doubled CR.
        message.body = u"Dzień dobry,\nw załączniku raport.\r\nPozdrawiam"_s;
        message.extraHeaders = standardMailHeaders(false);
        // A fixed time with an offset of 3600 seconds, which the Date header has to show as +0100
        // whatever the time zone of the machine.
        message.date = QDateTime(QDate(2024, 3, 5), QTime(10, 15, 30), Qt::OffsetFromUTC, 3600);
        // The first attachment gives no content type, so application/pdf has to come from the file
        // name; the second brings its own.
        message.attachments << MailAttachment{u"Raport.pdf"_s, allBytes(), {}}
                            << MailAttachment{u"Lista obecności ż.txt"_s, "abc\n", u"text/plain"_s};

        const QByteArray text = buildMimeMessage(message, "BOUNDARY42");
        QVERIFY(onlyCrlf(text));

        const QList<QByteArray> parts = splitParts(text, "BOUNDARY42");
        // The headers, the text and two attachments. The indexes used below rely on this count.
        QCOMPARE(parts.size(), 4);
        const QByteArray headers = parts[0];
        QVERIFY(headers.startsWith("From: \"Kadry\" <kadry@firma.pl>\r\n"));
        QVERIFY(headers.contains("\r\nTo: anna@firma.pl, jan@firma.pl\r\n"));
        QVERIFY(headers.contains("\r\nDate: Tue, 05 Mar 2024 10:15:30 +0100\r\n"));
        QVERIFY(headers.contains("\r\nMIME-Version: 1.0\r\n"));
        QVERIFY(headers.contains("\r\nMessage-ID: <"));
        QVERIFY(headers.contains("@firma.pl>\r\n"));
        QVERIFY(headers.contains("\r\nX-Priority: 3\r\nX-MSMail-Priority: Normal\r\nImportance: Normal\r\n"));
        QVERIFY(!headers.contains("X-Unsent"));
        QVERIFY(headers.contains("Content-Type: multipart/mixed; charset=UTF-8;\r\n\tboundary=\"BOUNDARY42\"\r\n"));
        // 11 is the length of "\r\nSubject: ". The value is cut at the Date header and not at the
        // first line break, because a long subject is folded over several lines.
        const qsizetype subjectAt = headers.indexOf("\r\nSubject: ") + 11;
        QByteArray subject = headers.mid(subjectAt, headers.indexOf("\r\nDate:") - subjectAt);
        QCOMPARE(decodeHeader(subject), message.subject);

        const auto [textHead, textBody] = headAndBody(parts[1]);
        QVERIFY(textHead.contains("Content-Type: text/plain; charset=UTF-8"));
        QVERIFY(textHead.contains("Content-Transfer-Encoding: base64"));
        // fromBase64 skips characters outside its alphabet, so the line breaks within the body
        // need not be removed first.
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(textBody)),
                 u"Dzień dobry,\r\nw załączniku raport.\r\nPozdrawiam"_s);

        const auto [pdfHead, pdfBody] = headAndBody(parts[2]);
        QVERIFY(pdfHead.contains("Content-Type: application/pdf;\r\n\tname=\"Raport.pdf\""));
        QVERIFY(pdfHead.contains("Content-Disposition: attachment;\r\n\tfilename=\"Raport.pdf\""));
        QVERIFY(pdfHead.contains("Content-Transfer-Encoding: base64"));
        QCOMPARE(QByteArray::fromBase64(pdfBody), allBytes());

        const auto [txtHead, txtBody] = headAndBody(parts[3]);
        QVERIFY(txtHead.contains("Content-Type: text/plain;"));
        // Percent encoding of the UTF-8 bytes: a blank is %20, "ś" is %C5%9B and "ż" is %C5%BC.
        QVERIFY(txtHead.contains("filename*=UTF-8''Lista%20obecno%C5%9Bci%20%C5%BC.txt"));
        // 6 is the length of name=" and the search stops at the first match. The form with
        // filename*= cannot match, because an asterisk stands between the name and the equals
        // sign.
        const qsizetype nameAt = txtHead.indexOf("name=\"") + 6;
        QCOMPARE(decodeHeader(txtHead.mid(nameAt, txtHead.indexOf('"', nameAt) - nameAt)),
                 u"Lista obecności ż.txt"_s);
        // Attachment bytes travel untouched, a bare LF included.
        QCOMPARE(QByteArray::fromBase64(txtBody), QByteArray("abc\n"));
        QVERIFY(text.endsWith("--BOUNDARY42--\r\n"));
    }

    void htmlBodyAndUnsentHeader()
    {
        MailMessage message;
        message.senderAddress = u"kadry@firma.pl"_s;
        message.subject = u"Test"_s;
        message.body = u"<p>Zażółć</p>"_s;
        message.html = true;
        message.extraHeaders = standardMailHeaders(true);
        const QByteArray text = buildMimeMessage(message, "B");
        QVERIFY(text.startsWith("From: kadry@firma.pl\r\n"));
        QVERIFY(!text.contains("\r\nTo:"));   // no recipient: no To line
        QVERIFY(text.contains("\r\nSubject: Test\r\n"));
        QVERIFY(text.contains("\r\nX-Unsent: 1\r\n"));
        const QList<QByteArray> parts = splitParts(text, "B");
        // The headers and the HTML text only, since there are no attachments.
        QCOMPARE(parts.size(), 2);
        const auto [head, body] = headAndBody(parts[1]);
        QVERIFY(head.contains("Content-Type: text/html; charset=UTF-8"));
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(body)), u"<p>Zażółć</p>"_s);
    }

    void randomBoundariesDiffer()
    {
        MailMessage message;
        // The same message twice without a boundary argument, so the boundary has to be made by
        // buildMimeMessage. Only the boundaries are compared, as other headers may differ between
        // the two calls anyway.
        const QByteArray a = buildMimeMessage(message);
        const QByteArray b = buildMimeMessage(message);
        const auto boundaryOf = [](const QByteArray &text) {
            // 10 is the length of boundary=" and the value runs up to the closing quote.
            const qsizetype at = text.indexOf("boundary=\"") + 10;
            return text.mid(at, text.indexOf('"', at) - at);
        };
        QVERIFY(boundaryOf(a).size() > 10);
        QVERIFY(boundaryOf(a) != boundaryOf(b));
    }

    void attachmentsFromFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Raport.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(allBytes());
        // Closed before it is read again, so that buffered bytes are on the disk.
        file.close();
        const std::optional<MailAttachment> attachment = attachmentFromFile(path);
        // On an empty result QVERIFY returns from the test, so the lines that dereference
        // attachment run only when it holds a value.
        QVERIFY(attachment);
        QCOMPARE(attachment->fileName, u"Raport.pdf"_s);
        QCOMPARE(attachment->contentType, u"application/pdf"_s);
        QCOMPARE(attachment->data, allBytes());
        QVERIFY(!attachmentFromFile(dir.filePath(u"brak.pdf"_s)));
        // No file of that name is created here: the type follows from the name alone, with a
        // general binary type for an unknown ending.
        QCOMPARE(attachmentContentType(u"dane.qqq"_s), u"application/octet-stream"_s);
    }
};

TMR_TEST_MAIN(MailMessageTest)
#include "test_mail_message.moc"
