#pragma once

// Sending one message to an SMTP server through libcurl.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tmr {

// How the connection to the server is protected.
enum class SmtpTls {
    WhenOffered,   // STARTTLS when the server offers it, plain otherwise
    Required,      // STARTTLS, and no mail without it
    Implicit,      // TLS from the first byte (smtps, port 465)
};

// Where and how to send.
struct SmtpSettings
{
    QString host;
    int port = 25;
    QString user;        // empty: no authentication
    QString password;
    SmtpTls tls = SmtpTls::WhenOffered;
    int connectTimeoutSeconds = 30;
    int timeoutSeconds = 300;   // the whole exchange
};

// Certificate checking of every TLS connection. The default checks the
// server's certificate against the system's authorities and its name; a
// test that runs its own server names that server's certificate as the
// authority (caFile) or switches checking off.
struct SmtpTlsOptions
{
    QString caFile;          // empty: the system's authorities
    bool verifyPeer = true;
};

void setSmtpTlsOptions(const SmtpTlsOptions &options);
SmtpTlsOptions smtpTlsOptions();

// What became of a send.
struct SmtpResult
{
    bool ok = false;
    QString error;       // libcurl's text of the failure
    long replyCode = 0;  // the server's last reply code, 0 when none was read
};

// The URL libcurl connects to: "smtp://host:port" or, for implicit TLS,
// "smtps://host:port" (an IPv6 address in brackets).
QString smtpUrl(const SmtpSettings &settings);

// Sends the MIME text of one message: MAIL FROM the sender, RCPT TO every
// recipient (one refused recipient fails the send), DATA the message.
// Blocks until the server answered or the timeout passed.
SmtpResult sendSmtp(const SmtpSettings &settings, const QString &sender,
                    const QStringList &recipients, const QByteArray &message);

} // namespace tmr
