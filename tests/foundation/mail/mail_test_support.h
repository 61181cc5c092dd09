#pragma once

// What the mail tests share: a loopback SMTP server (tests/foundation/mail/smtp_server.py
// on Debian's python3-aiosmtpd) and the messages it received, a self-signed
// certificate for its TLS.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tmr::test {

// One message as the server received and parsed it.
struct ReceivedMail
{
    QString mailFrom;
    QStringList recipients;      // RCPT TO, in order
    bool tls = false;            // the session was encrypted
    bool starttls = false;       // by STARTTLS
    QString login;               // the user that authenticated, empty without
    QByteArray raw;              // the message as received
    QJsonObject message;         // Python's reading: subject, from, to, headers, parts

    // The decoded bytes of part `index` (0 = the text part).
    QByteArray partData(int index) const;
    QJsonObject part(int index) const;
    int partCount() const;
};

// A self-signed certificate for 127.0.0.1, made with openssl in a temporary folder.
class TestCertificate
{
public:
    TestCertificate();
    bool ok() const { return m_ok; }
    QString certFile() const;
    QString keyFile() const;
    QString error;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// The loopback SMTP server for one test, stopped when the object goes.
class SmtpTestServer
{
public:
    struct Options
    {
        QString tls = QStringLiteral("none");   // "none", "starttls", "implicit"
        QString certFile;
        QString keyFile;
        QString user;                           // accepts AUTH with user and password
        QString password;
        bool authWithoutTls = false;
        QStringList rejectRecipients;           // answered 550
        int lifetimeSeconds = 60;
    };

    explicit SmtpTestServer(const Options &options);
    SmtpTestServer() : SmtpTestServer(Options()) {}
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // False (with the reason in error) when the server did not start.
    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QString error;

    // Every message received so far, in order.
    QList<ReceivedMail> received() const;

    // The interpreter that has aiosmtpd: Debian's /usr/bin/python3 first.
    static QString python();

private:
    QTemporaryDir m_out;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// Starts a loopback test server (python3 with the arguments, the script
// first) that prints "PORT <n>" once it listens: its port, or 0 with error
// naming the kind of server and what it printed.
int startLoopbackServer(std::unique_ptr<QProcess> &process, const QStringList &arguments, const QString &kind,
                        QString &error);
// Stops a server started so: it ends when its input closes.
void stopLoopbackServer(QProcess *process);

// A port on 127.0.0.1 that nothing listens on (just freed).
int unusedPort();

} // namespace tmr::test
