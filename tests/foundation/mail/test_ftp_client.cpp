/*
 * Drives FtpClient through whole sessions and checks the outcome both by the result it returns and
 * by looking directly into the folder the server works on, so that an error in one direction
 * cannot hide one in the other. Each test builds its own server, and so does each data row, which
 * keeps files from leaking between runs. The helpers make the test bytes, write and read files on
 * either side, and turn a running server into client settings. The TLS options are not part of
 * those settings but are set by a separate call before connecting.
 */
#include "test_main.h"
#include "foundation/mail/ftp_client.h"
#include "foundation/mail/smtp_client.h"
#include "ftp_test_server.h"
#include "mail_test_support.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// The FTP client against a loopback server (tests/foundation/mail/ftp_server.py), in
// passive and in active mode: a round trip keeps the bytes, a password with
// ";", "@" and ":" logs in, each operation reports its own failure kind, and
// a failed download leaves no local file.
class FtpClientTest : public QObject
{
    Q_OBJECT

    static QByteArray allBytes()
    {
        // Gives 70260 bytes: the 256 byte values, four bytes of mixed line ends, then 70000 times
        // 'x'. A transfer that translated line ends or stopped at a zero byte would change them,
        // and the length takes more than one 64 KiB block.
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        return bytes + "\r\n\n\r" + QByteArray(70000, 'x');
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // A failed check returns from this helper only, not from the test that called it. The file
        // is closed, and so flushed, when it goes out of scope, before the caller reads it or lets
        // the server use it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        // The marker keeps a missing file apart from an empty one, so a comparison shows which of
        // the two happened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static tmr::FtpSettings settings(const tmr::test::FtpTestServer &server, bool passive,
                                     const QString &user = QString::fromUtf16(tmr::test::FtpTestServer::User),
                                     const QString &password = QString::fromUtf16(tmr::test::FtpTestServer::Password))
    {
        tmr::FtpSettings s;
        s.host = u"127.0.0.1"_s;
        // The port is known only once the server runs, so callers check server.ok() first.
        s.port = server.port();
        s.user = user;
        s.password = password;
        s.passive = passive;
        s.connectTimeoutSeconds = 10;
        s.timeoutSeconds = 30;
        return s;
    }

private slots:
    void roundTrip_data()
    {
        // Qt Test calls roundTrip once for each row, and the test constructs its server inside, so
        // neither mode sees files of the other.
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }

    void roundTrip()
    {
        QFETCH(bool, passive);
        tmr::test::FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        QVERIFY(QDir(server.root()).mkpath(u"dane/tmr"_s));
        // This name starts almost like that of the uploaded file, so the pattern "tmrs_*.txt"
        // below has to tell "tmrs_" from "tmr_".
        writeFile(server.path(u"dane/tmr/tmrs_inny.txt"_s), "x");
        writeFile(server.path(u"dane/inny.txt"_s), "y");

        QTemporaryDir local;
        const QByteArray bytes = allBytes();
        writeFile(local.filePath(u"out.bin"_s), bytes);

        tmr::FtpClient client;
        auto r = client.connect(settings(server, passive));
        QVERIFY2(r.ok(), qPrintable(r.error));
        r = client.changeDirectory(u"dane/tmr"_s);
        QVERIFY2(r.ok(), qPrintable(r.error));
        r = client.upload(local.filePath(u"out.bin"_s), u"tmr_pracownicy.txt"_s);
        QVERIFY2(r.ok(), qPrintable(r.error));
        // Read from the server's folder and not through the client, so the upload is proved
        // without relying on download.
        QCOMPARE(readFile(server.path(u"dane/tmr/tmr_pracownicy.txt"_s)), bytes);

        QStringList names;
        r = client.list(&names);
        QVERIFY2(r.ok(), qPrintable(r.error));
        // Sorted because the order in which the server lists names is not part of what is tested.
        names.sort();
        QCOMPARE(names, (QStringList{u"tmr_pracownicy.txt"_s, u"tmrs_inny.txt"_s}));
        // names still holds the two entries of the first listing. Expecting exactly one shows both
        // that the pattern filters and that list replaces the old content instead of appending.
        QVERIFY(client.list(&names, u"tmrs_*.txt"_s).ok());
        QCOMPARE(names, QStringList{u"tmrs_inny.txt"_s});

        r = client.download(u"tmr_pracownicy.txt"_s, local.filePath(u"in.bin"_s));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(readFile(local.filePath(u"in.bin"_s)), bytes);

        r = client.remove(u"tmr_pracownicy.txt"_s);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(!QFile::exists(server.path(u"dane/tmr/tmr_pracownicy.txt"_s)));

        // A directory is taken from the login directory, not from the last one.
        r = client.changeDirectory(u"dane"_s);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(client.list(&names).ok());
        names.sort();
        // The subfolder tmr is expected too: a listing without a pattern names directories as well
        // as files.
        QCOMPARE(names, (QStringList{u"inny.txt"_s, u"tmr"_s}));
        client.disconnect();
        QVERIFY(!client.isConnected());
    }

    void failures_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }

    void failures()
    {
        QFETCH(bool, passive);
        tmr::test::FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.error));
        QVERIFY(QDir(server.root()).mkpath(u"dane"_s));
        writeFile(server.path(u"dane/jest.txt"_s), "plik");
        QTemporaryDir local;
        writeFile(local.filePath(u"out.txt"_s), "dane");

        {
            // Nobody listening, a wrong password, no host at all.
            tmr::FtpSettings nobody = settings(server, passive);
            // The port has to be one without a listener, so that the connection itself is refused.
            nobody.port = tmr::test::unusedPort();
            tmr::FtpClient client;
            QCOMPARE(client.connect(nobody).failure, tmr::FtpFailure::Connection);
            QVERIFY(!client.isConnected());
            // Only the case of the last letter differs from the real password. A client that cut
            // the password at ";", "@" or ":" would not notice the difference in this test, but
            // could not log in during the other ones.
            QCOMPARE(client.connect(settings(server, passive, QString::fromUtf16(tmr::test::FtpTestServer::User),
                                             u"p@ss;w:rD"_s))
                         .failure,
                     tmr::FtpFailure::Connection);
            tmr::FtpSettings noHost = settings(server, passive);
            noHost.host.clear();
            QCOMPARE(client.connect(noHost).failure, tmr::FtpFailure::Connection);
            // Operations without a connection fail as their own step.
            QCOMPARE(client.upload(local.filePath(u"out.txt"_s), u"a.txt"_s).failure, tmr::FtpFailure::Upload);
        }

        tmr::FtpClient client;
        QVERIFY(client.connect(settings(server, passive)).ok());
        const auto missingDirectory = client.changeDirectory(u"brak"_s);
        QCOMPARE(missingDirectory.failure, tmr::FtpFailure::Directory);
        QCOMPARE(missingDirectory.replyCode, 550L);
        // A refused change leaves the remembered directory as it was, here empty because nothing
        // has been entered since the login.
        QCOMPARE(client.directory(), QString());
        QVERIFY(client.changeDirectory(u"dane"_s).ok());

        // A missing remote file: no local file, and a file of that name stays as it was.
        const QString target = local.filePath(u"in.txt"_s);
        QCOMPARE(client.download(u"brak.txt"_s, target).failure, tmr::FtpFailure::Download);
        QVERIFY(!QFile::exists(target));
        writeFile(target, "poprzedni");
        QCOMPARE(client.download(u"brak.txt"_s, target).failure, tmr::FtpFailure::Download);
        QCOMPARE(readFile(target), QByteArray("poprzedni"));
        // The two files are out.txt and in.txt. Hidden files are counted as well, so a partial
        // download left under a dotted name would make the check fail.
        QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        QCOMPARE(client.remove(u"brak.txt"_s).failure, tmr::FtpFailure::Delete);
        QCOMPARE(client.upload(local.filePath(u"nie-ma.txt"_s), u"a.txt"_s).failure, tmr::FtpFailure::Upload);
        // The session goes on after a failed step.
        QVERIFY(client.download(u"jest.txt"_s, target).ok());
        QCOMPARE(readFile(target), QByteArray("plik"));

        // The read-only user may read but not store.
        tmr::FtpClient reader;
        // A second session runs beside the first one, which stays open. Both refusals below are
        // confirmed in the server's folder: no new file appears and the existing one remains.
        QVERIFY(reader.connect(settings(server, passive, QString::fromUtf16(tmr::test::FtpTestServer::Reader),
                                        QString::fromUtf16(tmr::test::FtpTestServer::ReaderPassword)))
                    .ok());
        QVERIFY(reader.changeDirectory(u"dane"_s).ok());
        QCOMPARE(reader.upload(local.filePath(u"out.txt"_s), u"nowy.txt"_s).failure, tmr::FtpFailure::Upload);
        QVERIFY(!QFile::exists(server.path(u"dane/nowy.txt"_s)));
        QCOMPARE(reader.remove(u"jest.txt"_s).failure, tmr::FtpFailure::Delete);
        QVERIFY(QFile::exists(server.path(u"dane/jest.txt"_s)));
    }

    // A server that offers TLS and refuses plain FTP: the client takes the
    // TLS (the login, the commands and the files go encrypted) and the
    // bytes arrive whole both ways; a certificate not trusted stops the
    // login. (Against a plain server the client speaks plain FTP: the
    // tests above.)
    void tlsWhenOffered()
    {
        tmr::test::TestCertificate certificate;
        QVERIFY2(certificate.ok(), qPrintable(certificate.error));
        // The certificate is declared before the server, so its files exist when the server starts
        // and are removed only after the server has stopped.
        tmr::test::FtpTestServer server(certificate.certFile(), certificate.keyFile());
        QVERIFY2(server.ok(), qPrintable(server.error));
        // The TLS options belong to no client object and would outlast this test. The guard
        // restores the defaults also when a failing QVERIFY returns early.
        const auto restore = qScopeGuard([] { tmr::setSmtpTlsOptions(tmr::SmtpTlsOptions()); });
        QTemporaryDir local;
        const QByteArray bytes = allBytes();
        writeFile(local.filePath(u"out.bin"_s), bytes);

        // Names the self-signed certificate as the one to accept; no public authority vouches for
        // it, so the login below depends on this call.
        tmr::setSmtpTlsOptions(tmr::SmtpTlsOptions{certificate.certFile(), true});
        tmr::FtpClient client;
        auto r = client.connect(settings(server, true));
        QVERIFY2(r.ok(), qPrintable(r.error));
        r = client.upload(local.filePath(u"out.bin"_s), u"tmr_pracownicy.txt"_s);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(readFile(server.path(u"tmr_pracownicy.txt"_s)), bytes);
        r = client.download(u"tmr_pracownicy.txt"_s, local.filePath(u"in.bin"_s));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(readFile(local.filePath(u"in.bin"_s)), bytes);
        client.disconnect();

        // Back to the defaults while the same server is running: the certificate is now unknown,
        // and that is the only difference from the session that worked.
        tmr::setSmtpTlsOptions(tmr::SmtpTlsOptions());
        tmr::FtpClient untrusting;
        QCOMPARE(untrusting.connect(settings(server, true)).failure, tmr::FtpFailure::Connection);
    }
};

// The .moc file is included below because a class with Q_OBJECT is declared in this .cpp and not
// in a header.
TMR_TEST_MAIN(FtpClientTest)
#include "test_ftp_client.moc"
