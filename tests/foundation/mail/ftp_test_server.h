#pragma once

// A loopback FTP server for one test (tests/foundation/mail/ftp_server.py on Debian's
// python3-pyftpdlib) over a temporary folder, with a user who may read and
// write and a user who may only read. It is stopped when the object goes,
// also when the test failed.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tmr::test {

class FtpTestServer
{
public:
    static constexpr char16_t User[] = u"jan";
    static constexpr char16_t Password[] = u"p@ss;w:rd";
    static constexpr char16_t Reader[] = u"czytelnik";
    static constexpr char16_t ReaderPassword[] = u"tylko";

    explicit FtpTestServer(int lifetimeSeconds = 120);
    // A server that offers TLS with the certificate and key
    // (tests/foundation/mail/ftps_server.py) and refuses a login or a transfer that is
    // not encrypted; only the read-write user.
    FtpTestServer(const QString &certFile, const QString &keyFile, int lifetimeSeconds = 120);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // False (with the reason in error) when the server did not start.
    bool ok() const { return m_port > 0; }
    int port() const { return m_port; }
    QString error;

    // The folder the users log in to, and a path inside it.
    QString root() const { return m_root.path(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }

private:
    // Starts the script of this folder with the root, the user and the options.
    void start(const QString &script, const QStringList &options, int lifetimeSeconds);

    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

} // namespace tmr::test
