/*
 * Sends mail through sendSmtp to an SmtpTestServer started inside the test, then compares what the
 * server recorded with what was sent. The cases cover URL building, plain, STARTTLS and implicit
 * TLS connections, and sends that must fail. One certificate is made before the tests and shared
 * by those that use TLS. The client's TLS options are set by a global call, so a test sets them
 * before it sends and they are put back to the defaults after each test.
 */
#include "test_main.h"
#include "mail_test_support.h"

#include "foundation/mail/mail_message.h"
#include "foundation/mail/smtp_client.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using tmr::test::SmtpTestServer;

namespace {

// The 3000 bytes after the 9-byte header step by 7 modulo 256. As 7 and 256 share no factor, each
// run of 256 steps yields every byte value once, zero, CR and LF included; i = 37, for example,
// gives 259 % 256 = 3. A transfer that altered binary data would therefore show in the comparison.
QByteArray pdfBytes()
{
    QByteArray data = "%PDF-1.4\n";
    for (int i = 0; i < 3000; ++i)
        data += char(i * 7 % 256);
    return data;
}

// Polish letters stand in the sender name, the subject and the body, so each has to be encoded and
// come back unharmed. The second line of the body is a lone dot, which SMTP takes as the end of
// the data unless it is escaped, and the third begins with a dot that unescaping could lose.
MailMessage reportMessage()
{
    MailMessage message;
    message.senderName = u"Dział Kadr"_s;
    message.senderAddress = u"kadry@firma.pl"_s;
    message.to = {u"anna@firma.pl"_s, u"jan@firma.pl"_s};
    message.subject = u"Karta czasu pracy – październik, Łódź"_s;
    message.body = u"<p>Raport w załączniku.</p>\n.\n.kropka"_s;
    message.html = true;
    message.extraHeaders = standardMailHeaders(false);
    // Only the file name and the bytes are filled in; plainServerReceivesTheMessage still expects
    // the part to arrive as application/pdf.
    message.attachments << MailAttachment{u"Raport.pdf"_s, pdfBytes(), {}};
    return message;
}

// Leaves user and password unset; a test that logs in adds them to the returned copy.
SmtpSettings local(int port, SmtpTls tls = SmtpTls::WhenOffered)
{
    SmtpSettings settings;
    settings.host = u"127.0.0.1"_s;
    settings.port = port;
    settings.tls = tls;
    settings.connectTimeoutSeconds = 10;
    settings.timeoutSeconds = 30;
    return settings;
}

} // namespace

// Sending through libcurl to a loopback SMTP server.
class SmtpTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestCertificate> m_certificate;

    // Reads m_certificate, so it may be called only once initTestCase has made it. The caller
    // picks the mode, "starttls" or "implicit", and can add a login to the returned options before
    // starting the server.
    SmtpTestServer::Options tlsServer(const QString &tls) const
    {
        SmtpTestServer::Options options;
        options.tls = tls;
        options.certFile = m_certificate->certFile();
        options.keyFile = m_certificate->keyFile();
        return options;
    }

    // The test's own certificate is the only authority trusted.
    void trustTestCertificate()
    {
        setSmtpTlsOptions(SmtpTlsOptions{m_certificate->certFile(), true});
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot once, before the first test. If the check below fails, no test is
        // run, so none of them meets a certificate that could not be made.
        m_certificate = std::make_unique<test::TestCertificate>();
        QVERIFY2(m_certificate->ok(), qPrintable(m_certificate->error));
    }

    void cleanup()
    {
        // Runs after each test, failed ones too. Without it a certificate trusted in one test, or
        // a check switched off in another, would carry over, and untrustedCertificateStopsTheMail
        // needs to start from the default options.
        setSmtpTlsOptions(SmtpTlsOptions());
    }

    // Qt Test calls urls once for each row. The TLS mode travels as an int and is cast back there.
    // The rows fix that Implicit gives the smtps scheme while the other modes give smtp, that
    // spaces around the host are dropped, and that an IPv6 host is put in brackets, which keep its
    // colons apart from the one before the port.
    void urls_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("tls");
        QTest::addColumn<QString>("url");
        QTest::newRow("plain") << u"smtp.firma.pl"_s << 25 << int(SmtpTls::WhenOffered) << u"smtp://smtp.firma.pl:25"_s;
        QTest::newRow("required") << u" smtp.firma.pl "_s << 587 << int(SmtpTls::Required) << u"smtp://smtp.firma.pl:587"_s;
        QTest::newRow("implicit") << u"smtp.firma.pl"_s << 465 << int(SmtpTls::Implicit) << u"smtps://smtp.firma.pl:465"_s;
        QTest::newRow("ipv6") << u"::1"_s << 25 << int(SmtpTls::WhenOffered) << u"smtp://[::1]:25"_s;
    }

    void urls()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(int, tls);
        QFETCH(QString, url);
        SmtpSettings settings;
        settings.host = host;
        settings.port = port;
        settings.tls = SmtpTls(tls);
        QCOMPARE(smtpUrl(settings), url);
    }

    // A server without TLS: envelope, headers, UTF-8 subject, body and the
    // attachment's bytes arrive as sent.
    void plainServerReceivesTheMessage()
    {
        SmtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        const MailMessage message = reportMessage();
        // The envelope recipients are passed apart from the message. The third one is not in
        // message.to, as with a blind copy: the server must list it among the recipients, while
        // the To header must not show it.
        const SmtpResult result = sendSmtp(local(server.port()), message.senderAddress,
                                           {u"anna@firma.pl"_s, u"jan@firma.pl"_s, u"kopia@firma.pl"_s},
                                           buildMimeMessage(message));
        QVERIFY2(result.ok, qPrintable(result.error));

        const QList<test::ReceivedMail> mails = server.received();
        QCOMPARE(mails.size(), 1);
        const test::ReceivedMail &mail = mails.first();
        QCOMPARE(mail.mailFrom, u"kadry@firma.pl"_s);
        QCOMPARE(mail.recipients, QStringList({u"anna@firma.pl"_s, u"jan@firma.pl"_s, u"kopia@firma.pl"_s}));
        QVERIFY(!mail.tls);
        QCOMPARE(mail.message.value(u"subject"_s).toString(), message.subject);
        QCOMPARE(mail.message.value(u"from"_s).toString(), u"Dział Kadr <kadry@firma.pl>"_s);
        QCOMPARE(mail.message.value(u"to"_s).toString(), u"anna@firma.pl, jan@firma.pl"_s);
        QCOMPARE(mail.message.value(u"content_type"_s).toString(), u"multipart/mixed"_s);
        const QJsonObject headers = mail.message.value(u"headers"_s).toObject();
        QCOMPARE(headers.value(u"X-Priority"_s).toString(), u"3"_s);
        QCOMPARE(headers.value(u"X-MSMail-Priority"_s).toString(), u"Normal"_s);
        QCOMPARE(headers.value(u"Importance"_s).toString(), u"Normal"_s);
        QVERIFY(!headers.contains(u"X-Unsent"_s));

        // The HTML body comes first and the attachment second, and the indexes below rely on that
        // order. Line ends of the body go from LF to CRLF on the way, so the expected text differs
        // from message.body.
        QCOMPARE(mail.partCount(), 2);
        QCOMPARE(mail.part(0).value(u"content_type"_s).toString(), u"text/html"_s);
        QCOMPARE(mail.part(0).value(u"charset"_s).toString(), u"utf-8"_s);
        // Lines that begin with a dot survive the transfer.
        QCOMPARE(QString::fromUtf8(mail.partData(0)), u"<p>Raport w załączniku.</p>\r\n.\r\n.kropka"_s);
        QCOMPARE(mail.part(1).value(u"content_type"_s).toString(), u"application/pdf"_s);
        QCOMPARE(mail.part(1).value(u"filename"_s).toString(), u"Raport.pdf"_s);
        QCOMPARE(mail.part(1).value(u"transfer_encoding"_s).toString(), u"base64"_s);
        // The part travels as base64 but is compared decoded, over all 3009 bytes.
        QCOMPARE(mail.partData(1), pdfBytes());
    }

    // STARTTLS is used whenever the server offers it, and the login travels
    // inside the protected connection.
    void starttlsWhenOffered()
    {
        SmtpTestServer::Options options = tlsServer(u"starttls"_s);
        options.user = u"kadry"_s;
        options.password = u"tajne"_s;
        SmtpTestServer server(options);
        QVERIFY2(server.ok(), qPrintable(server.error));
        // Has to come before the send: the certificate is self-signed and checked by default, so
        // without this the send would fail as in untrustedCertificateStopsTheMail.
        trustTestCertificate();

        SmtpSettings settings = local(server.port());
        settings.user = u"kadry"_s;
        settings.password = u"tajne"_s;
        const SmtpResult result = sendSmtp(settings, u"kadry@firma.pl"_s, {u"anna@firma.pl"_s},
                                           buildMimeMessage(reportMessage()));
        QVERIFY2(result.ok, qPrintable(result.error));
        const QList<test::ReceivedMail> mails = server.received();
        QCOMPARE(mails.size(), 1);
        QVERIFY(mails.first().tls);
        // The tls flag alone would also be set on a connection encrypted from the start; starttls
        // shows that this one began plain and was upgraded.
        QVERIFY(mails.first().starttls);
        QCOMPARE(mails.first().login, u"kadry"_s);
        QCOMPARE(mails.first().partData(1), pdfBytes());
    }

    // The certificate is checked unless told otherwise: a self-signed one
    // that nobody trusts stops the mail.
    void untrustedCertificateStopsTheMail()
    {
        // trustTestCertificate is not called here, so the default options left by cleanup apply to
        // the first send.
        SmtpTestServer server(tlsServer(u"starttls"_s));
        QVERIFY2(server.ok(), qPrintable(server.error));
        const SmtpResult result = sendSmtp(local(server.port()), u"kadry@firma.pl"_s, {u"anna@firma.pl"_s},
                                           buildMimeMessage(reportMessage()));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(server.received().isEmpty());

        // Switching the check off is a deliberate option.
        setSmtpTlsOptions(SmtpTlsOptions{QString(), false});
        // Server and message are the same as before, so the changed option alone accounts for the
        // success. The count of 1 also shows that the refused attempt left no mail behind.
        const SmtpResult unchecked = sendSmtp(local(server.port()), u"kadry@firma.pl"_s, {u"anna@firma.pl"_s},
                                              buildMimeMessage(reportMessage()));
        QVERIFY2(unchecked.ok, qPrintable(unchecked.error));
        QCOMPARE(server.received().size(), 1);
    }

    // TLS from the first byte, with no STARTTLS step. Both ends have to agree on the mode: the
    // server's "implicit" goes with SmtpTls::Implicit in the client's settings.
    void implicitTls()
    {
        SmtpTestServer server(tlsServer(u"implicit"_s));
        QVERIFY2(server.ok(), qPrintable(server.error));
        trustTestCertificate();
        const SmtpResult result = sendSmtp(local(server.port(), SmtpTls::Implicit), u"kadry@firma.pl"_s,
                                           {u"anna@firma.pl"_s}, buildMimeMessage(reportMessage()));
        QVERIFY2(result.ok, qPrintable(result.error));
        const QList<test::ReceivedMail> mails = server.received();
        QCOMPARE(mails.size(), 1);
        QVERIFY(mails.first().tls);
        QVERIFY(!mails.first().starttls);
    }

    // A server that offers no STARTTLS: required TLS sends nothing, while a
    // relay taking plain authentication still gets the mail when TLS is
    // only wanted where offered.
    void serverWithoutTls()
    {
        // No TLS mode is set for this server, and authWithoutTls lets it take the login on an
        // unprotected connection, which the second send depends on.
        SmtpTestServer::Options options;
        options.user = u"relay"_s;
        options.password = u"haslo"_s;
        options.authWithoutTls = true;
        SmtpTestServer server(options);
        QVERIFY2(server.ok(), qPrintable(server.error));

        SmtpSettings settings = local(server.port(), SmtpTls::Required);
        settings.user = u"relay"_s;
        settings.password = u"haslo"_s;
        const SmtpResult refused = sendSmtp(settings, u"kadry@firma.pl"_s, {u"anna@firma.pl"_s},
                                            buildMimeMessage(reportMessage()));
        QVERIFY(!refused.ok);
        QVERIFY(server.received().isEmpty());

        // Only the TLS mode changes between the two sends. As the same login is then accepted, the
        // refusal above comes from the mode and not from the password.
        settings.tls = SmtpTls::WhenOffered;
        const SmtpResult sent = sendSmtp(settings, u"kadry@firma.pl"_s, {u"anna@firma.pl"_s},
                                         buildMimeMessage(reportMessage()));
        QVERIFY2(sent.ok, qPrintable(sent.error));
        const QList<test::ReceivedMail> mails = server.received();
        QCOMPARE(mails.size(), 1);
        QVERIFY(!mails.first().tls);
        QCOMPARE(mails.first().login, u"relay"_s);
    }

    // Failures come back in SmtpResult, with ok false, and the calls run on to the next case.
    void failures()
    {
        SmtpTestServer::Options options;
        options.rejectRecipients = {u"nieznany@firma.pl"_s};
        options.user = u"kadry"_s;
        options.password = u"tajne"_s;
        options.authWithoutTls = true;
        SmtpTestServer server(options);
        QVERIFY2(server.ok(), qPrintable(server.error));
        const QByteArray text = buildMimeMessage(reportMessage());

        // One refused recipient fails the whole send.
        const SmtpResult refused = sendSmtp(local(server.port()), u"kadry@firma.pl"_s,
                                            {u"anna@firma.pl"_s, u"nieznany@firma.pl"_s}, text);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.replyCode, 550L);
        QVERIFY(!refused.error.isEmpty());

        SmtpSettings wrongPassword = local(server.port());
        wrongPassword.user = u"kadry"_s;
        wrongPassword.password = u"zle"_s;
        const SmtpResult denied = sendSmtp(wrongPassword, u"kadry@firma.pl"_s, {u"anna@firma.pl"_s}, text);
        QVERIFY(!denied.ok);
        QVERIFY(!denied.error.isEmpty());
        // Covers both sends above: the recipient that was acceptable in the first one must not
        // have got a mail either.
        QVERIFY(server.received().isEmpty());

        // Nothing listens on this port, so no SMTP reply arrives to take a code from: replyCode
        // stays 0 while error still has a text.
        const SmtpResult nobody = sendSmtp(local(test::unusedPort()), u"kadry@firma.pl"_s,
                                           {u"anna@firma.pl"_s}, text);
        QVERIFY(!nobody.ok);
        QCOMPARE(nobody.replyCode, 0L);
        QVERIFY(!nobody.error.isEmpty());

        // The list is not empty, but its only entry is blank, and that must fail as well.
        const SmtpResult noRecipient = sendSmtp(local(server.port()), u"kadry@firma.pl"_s, {u" "_s}, text);
        QVERIFY(!noRecipient.ok);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
TMR_TEST_MAIN(SmtpTest)
#include "test_smtp.moc"
