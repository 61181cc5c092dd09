/*
 * Turns a MailMessage into the complete MIME text that is sent or saved. buildMimeMessage drives
 * the rest: it writes the headers, then a base64 text part, then a base64 part per attachment, all
 * introduced by the same boundary mark. Header values taken from the message pass through
 * withoutControls or cleanMailAddress first, so they cannot break out of their line, and those
 * outside printable ASCII go on to encodedWords. The body and attachment bytes need no such care
 * because base64Lines encodes them.
 */
#include "foundation/mail/mail_message.h"

#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr QByteArrayView crlf = "\r\n";
// An encoded word is at most 75 characters: "=?UTF-8?B?" + base64 + "?=" leaves
// 63 characters of base64, that is 45 bytes of text (a multiple of 3).
constexpr qsizetype encodedWordBytes = 45;

bool isPrintableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7f;
}

// The text with every control character (line breaks included) made a blank.
QString withoutControls(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return out;
}

bool needsEncoding(const QString &text)
{
    // A literal "=?" in plain ASCII could be read as the start of an encoded word, so such a text
    // is encoded as well.
    if (text.contains(u"=?"_s))
        return true;
    for (QChar c : text) {
        if (!isPrintableAscii(c))
            return true;
    }
    return false;
}

// Encoded words of a text, each holding whole UTF-8 characters only.
QList<QByteArray> encodedWords(const QString &text)
{
    QList<QByteArray> words;
    QByteArray chunk;
    // For an empty text the chunk stays empty, the closing flush adds nothing and the list is
    // empty.
    const auto flush = [&]() {
        if (!chunk.isEmpty())
            words << ("=?UTF-8?B?" + chunk.toBase64() + "?=");
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        // The word is closed before the character that would not fit, so it may hold fewer than 45
        // bytes: 22 two-byte letters make 44, and the 23rd starts the next word.
        if (chunk.size() + bytes.size() > encodedWordBytes)
            flush();
        chunk += bytes;
        // The loop's own step covers one code unit; a surrogate pair needs one more.
        i += length - 1;
    }
    flush();
    return words;
}

// "name" quoted for a header: backslash and double quote escaped.
QByteArray headerQuoted(const QString &text)
{
    QByteArray out = "\"";
    // Latin-1 loses nothing here because both callers pass text that needsEncoding has cleared.
    for (const char c : text.toLatin1()) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    // The buffer starts uninitialized, so the loop must fill it completely. Twelve bytes give 24
    // hex digits.
    for (char &c : raw)
        c = char(QRandomGenerator::global()->bounded(256));
    return raw.toHex();
}

QByteArray rfc5322Date(const QDateTime &moment)
{
    // The C locale keeps day and month names English, as the Date header requires, whatever the
    // user's language.
    const QLocale c = QLocale::c();
    const int offset = moment.offsetFromUtc() / 60;
    // The sign is split off so that hours and minutes are both positive: -12600 seconds are -210
    // minutes and print as "-0330".
    const int absolute = std::abs(offset);
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return (c.toString(moment, u"ddd, dd MMM yyyy hh:mm:ss"_s) + u' ' + zone).toLatin1();
}

// Header lines "Name: value", a long list of mailboxes folded after its commas.
QByteArray mailboxListHeader(QByteArrayView name, const QList<QByteArray> &mailboxes)
{
    QByteArray out = name.toByteArray() + ": ";
    qsizetype lineLength = out.size();
    for (qsizetype i = 0; i < mailboxes.size(); ++i) {
        if (i > 0) {
            out += ',';
            ++lineLength;
            // The comma stays on the old line and the blank added below opens the new one, which
            // marks it as a continuation. After "To: " and a 40-character address the length with
            // the comma is 45; a 35-character address would make it 81, so it moves to the next
            // line.
            if (lineLength + 1 + mailboxes[i].size() > 76) {
                out += crlf;
                lineLength = 0;
            }
            out += ' ';
            ++lineLength;
        }
        out += mailboxes[i];
        lineLength += mailboxes[i].size();
    }
    return out + crlf;
}

// The parameters naming an attachment in its Content-Type and
// Content-Disposition lines.
std::pair<QByteArray, QByteArray> fileNameParameters(const QString &fileName)
{
    const QString name = withoutControls(fileName);
    if (!needsEncoding(name)) {
        const QByteArray q = headerQuoted(name);
        return {"name=" + q, "filename=" + q};
    }
    // RFC 2231 for the disposition, an encoded word for mail programs that
    // read only the content type's name.
    const QByteArray percent = name.toUtf8().toPercentEncoding("!#$&+^`|");
    return {"name=\"" + encodedWords(name).join(' ') + '"', "filename*=UTF-8''" + percent};
}

// The body with every line break made CRLF.
QByteArray canonicalText(const QString &text)
{
    QString out = text;
    // CRLF must shrink to a line feed first, or the next step would turn one break into two.
    // "a\r\nb\rc\nd" ends up with three CRLF breaks.
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    out.replace(u"\n"_s, u"\r\n"_s);
    return out.toUtf8();
}

} // namespace

QList<std::pair<QByteArray, QString>> standardMailHeaders(bool unsent)
{
    QList<std::pair<QByteArray, QString>> headers{
        {"X-Priority", u"3"_s},
        {"X-MSMail-Priority", u"Normal"_s},
        {"Importance", u"Normal"_s},
    };
    if (unsent)
        headers.append({"X-Unsent", u"1"_s});
    return headers;
}

QByteArray encodeHeaderText(const QString &text)
{
    const QString clean = withoutControls(text);
    // A plain text longer than a header line may be is encoded too, so it folds.
    if (!needsEncoding(clean) && clean.size() <= 900)
        return clean.toLatin1();
    // Decoders drop the white space between neighbouring encoded words, so the folding does not
    // show up in the decoded text.
    return encodedWords(clean).join("\r\n ");
}

QString cleanMailAddress(const QString &address)
{
    QString out;
    out.reserve(address.size());
    for (const QChar c : address) {
        // Semicolons pass, which lets mailRecipientParts clean a whole list before splitting it.
        if (!c.isSpace() && c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out += c;
    }
    return out;
}

QByteArray formatMailbox(const QString &name, const QString &address)
{
    const QByteArray angle = '<' + cleanMailAddress(address).toUtf8() + '>';
    // Trimming comes after the control characters became blanks, so a name made of line breaks
    // alone counts as no name.
    const QString cleanName = withoutControls(name).trimmed();
    if (cleanName.isEmpty())
        return cleanMailAddress(address).toUtf8();
    // Encoded words are not decoded inside quotes, so this form is written without headerQuoted.
    if (needsEncoding(cleanName))
        return encodedWords(cleanName).join(' ') + ' ' + angle;
    return headerQuoted(cleanName) + ' ' + angle;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // Two bytes per full line and two for a shorter last one: 60 bytes of data give 80 characters,
    // in lines of 76 and 4, and 84 bytes in all. Empty data gives no line.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + crlf;
    return out;
}

QString attachmentContentType(const QString &fileName)
{
    static const QMimeDatabase database;
    // Matching by extension looks at the name alone, so the file need not exist.
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return u"application/octet-stream"_s;
    return type.name();
}

std::optional<MailAttachment> attachmentFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    MailAttachment attachment;
    attachment.fileName = QFileInfo(path).fileName();
    attachment.data = file.readAll();
    // readAll returns whatever it got, so only the error state tells a broken read from a complete
    // one.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    attachment.contentType = attachmentContentType(attachment.fileName);
    return attachment;
}

QByteArray buildMimeMessage(const MailMessage &message, const QByteArray &boundary)
{
    // The drawn mark contains "_", which base64 does not use, so no encoded line can look like a
    // boundary. Passing a boundary fixes the mark alone; the Message-ID stays random.
    const QByteArray mark = boundary.isEmpty() ? "=_TMR_" + randomHex(12) : boundary;
    const QDateTime date = message.date.isValid() ? message.date : workstationNow();
    const QString senderAddress = cleanMailAddress(message.senderAddress);
    // Text after the last "@" becomes the Message-ID's domain; "a@" or an address without "@"
    // gives "localhost".
    const qsizetype at = senderAddress.lastIndexOf(u'@');
    const QByteArray domain = at >= 0 && at + 1 < senderAddress.size()
        ? senderAddress.mid(at + 1).toUtf8()
        : QByteArray("localhost");

    QByteArray out;
    // Without a sender address the mail program fills in its own account.
    if (!senderAddress.isEmpty())
        out += "From: " + formatMailbox(message.senderName, message.senderAddress) + crlf;
    QList<QByteArray> recipients;
    for (const QString &address : message.to) {
        const QString clean = cleanMailAddress(address);
        // Tested after cleaning, so an item of blanks leaves no gap in the To list.
        if (!clean.isEmpty())
            recipients << clean.toUtf8();
    }
    if (!recipients.isEmpty())
        out += mailboxListHeader("To", recipients);
    out += "Subject: " + encodeHeaderText(message.subject) + crlf;
    out += "Date: " + rfc5322Date(date) + crlf;
    out += "Message-ID: <" + randomHex(16) + '@' + domain + '>' + crlf;
    out += "MIME-Version: 1.0" + crlf;
    // Only the values are encoded, so a name must already be a valid header name.
    for (const auto &[name, value] : message.extraHeaders)
        out += name + ": " + encodeHeaderText(value) + crlf;
    out += "Content-Type: multipart/mixed; charset=UTF-8;" + crlf + "\tboundary=\"" + mark + '"' + crlf;
    // This empty line ends the message headers; the parts follow.
    out += crlf;

    out += "--" + mark + crlf;
    out += QByteArray(message.html ? "Content-Type: text/html; charset=UTF-8" : "Content-Type: text/plain; charset=UTF-8") + crlf;
    out += "Content-Transfer-Encoding: base64" + crlf + crlf;
    // Line ends are settled before encoding, since base64 hides them from any later conversion.
    out += base64Lines(canonicalText(message.body));

    for (const MailAttachment &attachment : message.attachments) {
        const QString type = attachment.contentType.isEmpty()
            ? attachmentContentType(attachment.fileName)
            : withoutControls(attachment.contentType);
        const auto [nameParameter, fileNameParameter] = fileNameParameters(attachment.fileName);
        out += "--" + mark + crlf;
        out += "Content-Type: " + type.toLatin1() + ';' + crlf + '\t' + nameParameter + crlf;
        out += "Content-Transfer-Encoding: base64" + crlf;
        out += "Content-Disposition: attachment;" + crlf + '\t' + fileNameParameter + crlf + crlf;
        out += base64Lines(attachment.data);
    }
    // The trailing hyphens close the multipart body, so this must follow the last attachment.
    out += "--" + mark + "--" + crlf;
    return out;
}

} // namespace tmr
