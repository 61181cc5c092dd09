/*
 * Runs Python test servers as child processes and turns what they leave behind into C++ values.
 * startLoopbackServer launches a script and learns its port from the output, and
 * stopLoopbackServer ends it. SmtpTestServer translates its options to script arguments, holds the
 * process as long as it lives, and reads the mails back from numbered files in its temporary
 * folder. For TLS a TestCertificate has to be made before the server, because the server is given
 * the paths of its files.
 */
#include "mail_test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

QString serverScript()
{
    return QStringLiteral(TMR_MAIL_TEST_DIR) + u"/smtp_server.py"_s;
}

} // namespace

QJsonObject ReceivedMail::part(int index) const
{
    // An index outside the array gives an undefined value and so an empty object, which makes
    // partData return empty bytes rather than fail.
    return message.value(u"parts"_s).toArray().at(index).toObject();
}

int ReceivedMail::partCount() const
{
    return int(message.value(u"parts"_s).toArray().size());
}

QByteArray ReceivedMail::partData(int index) const
{
    return QByteArray::fromBase64(part(index).value(u"data"_s).toString().toLatin1());
}

TestCertificate::TestCertificate()
{
    if (!m_dir.isValid()) {
        error = u"no temporary folder"_s;
        return;
    }
    QProcess openssl;
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                   u"-keyout"_s, keyFile(), u"-out"_s, certFile(), u"-days"_s, u"2"_s,
                   u"-subj"_s, u"/CN=127.0.0.1"_s,
                   u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s});
    // waitForFinished is also false when openssl could not be started; nothing follows the prefix
    // in the error then.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        error = u"openssl: "_s + QString::fromLocal8Bit(openssl.readAllStandardError());
        return;
    }
    m_ok = QFileInfo::exists(certFile()) && QFileInfo::exists(keyFile());
}

QString TestCertificate::certFile() const
{
    return m_dir.filePath(u"cert.pem"_s);
}

QString TestCertificate::keyFile() const
{
    return m_dir.filePath(u"key.pem"_s);
}

QString SmtpTestServer::python()
{
    const QString debian = u"/usr/bin/python3"_s;
    if (QFileInfo(debian).isExecutable())
        return debian;
    // Empty when no python3 is found; the start then fails and startLoopbackServer reports it.
    return QStandardPaths::findExecutable(u"python3"_s);
}

SmtpTestServer::SmtpTestServer(const Options &options)
{
    QStringList arguments{serverScript(), u"--out"_s, m_out.path(), u"--tls"_s, options.tls,
                          u"--lifetime"_s, QString::number(options.lifetimeSeconds)};
    if (options.tls != u"none"_s)
        arguments << u"--cert"_s << options.certFile << u"--key"_s << options.keyFile;
    if (!options.user.isEmpty())
        arguments << u"--user"_s << options.user << u"--password"_s << options.password;
    if (options.authWithoutTls)
        arguments << u"--auth-without-tls"_s;
    for (const QString &address : options.rejectRecipients)
        arguments << u"--reject"_s << address;

    m_port = startLoopbackServer(m_process, arguments, u"SMTP"_s, error);
}

SmtpTestServer::~SmtpTestServer()
{
    stopLoopbackServer(m_process.get());
}

QList<ReceivedMail> SmtpTestServer::received() const
{
    QList<ReceivedMail> mails;
    // The files count from 1 and the first missing number ends the list: with 1.json and 2.json
    // present the loop stops at n = 3. A record that does not parse still yields an entry, with
    // its fields empty.
    for (int n = 1;; ++n) {
        QFile json(m_out.filePath(QString::number(n) + u".json"_s));
        if (!json.open(QIODevice::ReadOnly))
            break;
        const QJsonObject record = QJsonDocument::fromJson(json.readAll()).object();
        ReceivedMail mail;
        mail.mailFrom = record.value(u"mail_from"_s).toString();
        for (const QJsonValue &to : record.value(u"rcpt_tos"_s).toArray())
            mail.recipients << to.toString();
        mail.tls = record.value(u"tls"_s).toBool();
        mail.starttls = record.value(u"starttls"_s).toBool();
        mail.login = record.value(u"login"_s).toString();
        mail.message = record.value(u"message"_s).toObject();
        QFile raw(m_out.filePath(QString::number(n) + u".eml"_s));
        if (raw.open(QIODevice::ReadOnly))
            mail.raw = raw.readAll();
        mails << mail;
    }
    return mails;
}

int startLoopbackServer(std::unique_ptr<QProcess> &process, const QStringList &arguments, const QString &kind,
                        QString &error)
{
    // The caller owns the process also after a failure, so its later stopLoopbackServer call
    // reaches a server that started but never gave a port.
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(SmtpTestServer::python(), arguments);
    if (!process->waitForStarted(10000)) {
        error = u"python3 did not start"_s;
        return 0;
    }
    // The first line says the port; anything else means the server failed
    // (its Python package missing: scripts/install installs it).
    QByteArray line;
    const QDeadlineTimer deadline(20000);
    // The output may come in pieces and is collected up to a line break. Waiting at most 200 ms at
    // a time lets the loop notice the deadline or an early exit; reading after the wait still
    // picks up the last output of a process that has just ended.
    while (!line.contains('\n') && !deadline.hasExpired()) {
        if (process->state() == QProcess::NotRunning)
            break;
        process->waitForReadyRead(200);
        line += process->readAllStandardOutput();
    }
    // "PORT 2121\n" gives 2121: five characters are skipped and the line break is trimmed. Text
    // that is not a number gives 0 and counts as a failure.
    const int port = line.startsWith("PORT ") ? line.mid(5).trimmed().toInt() : 0;
    if (port <= 0) {
        // Gives a failing script up to two seconds to end, so that its error text is complete when
        // it is read.
        process->waitForFinished(2000);
        error = u"the test "_s + kind + u" server did not start: "_s
            + QString::fromLocal8Bit(process->readAllStandardError());
        return 0;
    }
    return port;
}

void stopLoopbackServer(QProcess *process)
{
    // Null is accepted, for an owner that never got as far as starting a process.
    if (process && process->state() != QProcess::NotRunning) {
        process->closeWriteChannel();   // the server stops when its input closes
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

int unusedPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    // Listening on port 0 lets the system choose a free port. The number is read before the
    // destructor of server closes the socket and frees it again.
    return server.serverPort();
}

} // namespace tmr::test
