#pragma once

// An e-mail message and its MIME text: UTF-8 throughout, header texts in
// base64 encoded words, the body and every attachment base64 in one
// multipart/mixed message, CRLF line ends. The same text goes to an SMTP
// server or into an ".eml" file.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tmr {

// One attached file: the name the recipient sees and its bytes.
struct MailAttachment
{
    QString fileName;
    QByteArray data;
    QString contentType; // empty: guessed from the file name's suffix
};

// An outgoing message.
struct MailMessage
{
    QString senderName;
    QString senderAddress;
    QStringList to;                 // addresses, one per item
    QString subject;
    QString body;                   // plain text, or HTML when html is set
    bool html = false;
    QList<MailAttachment> attachments;
    // Further header lines, in order (name without ":", value).
    QList<std::pair<QByteArray, QString>> extraHeaders;
    QDateTime date;                 // invalid: the workstation's clock
};

// The program's standard header lines of every message: "X-Priority: 3",
// "X-MSMail-Priority: Normal", "Importance: Normal"; with unsent also
// "X-Unsent: 1", which makes a mail program open an ".eml" file as a new,
// unsent message.
QList<std::pair<QByteArray, QString>> standardMailHeaders(bool unsent);

// A header text as it is written: printable ASCII stays as it is, anything
// else becomes "=?UTF-8?B?...?=" words of at most 75 characters (never
// splitting a character), joined by a folding line break. Line breaks and
// other control characters in the text become blanks, so a text can never
// start a header line of its own.
QByteArray encodeHeaderText(const QString &text);

// The text of a mailbox: "\"name\" <address>" (a name outside printable
// ASCII as encoded words), the address alone when there is no name.
QByteArray formatMailbox(const QString &name, const QString &address);

// An address as it may travel in a header or an SMTP command: every blank,
// line break and other control character removed.
QString cleanMailAddress(const QString &address);

// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray base64Lines(const QByteArray &data);

// The content type of a file name by its suffix ("application/pdf" for
// ".pdf"), "application/octet-stream" when unknown.
QString attachmentContentType(const QString &fileName);

// Reads a file into an attachment named by the file's name; nullopt when it
// cannot be read.
std::optional<MailAttachment> attachmentFromFile(const QString &path);

// The complete MIME text of a message: headers (From, To, Subject, Date,
// Message-ID, MIME-Version, the extra headers, the multipart content type;
// no From without a sender address, no To without recipients),
// a text part ("text/plain" or "text/html", charset UTF-8, base64) and one
// base64 part per attachment. An empty boundary draws a random one.
QByteArray buildMimeMessage(const MailMessage &message, const QByteArray &boundary = {});

} // namespace tmr
