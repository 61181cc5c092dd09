/*
 * Runs one of two Python FTP scripts as a child process over a temporary folder: the constructors
 * pick the script and its options, start launches it, and the destructor stops it.
 */
#include "ftp_test_server.h"

#include "mail_test_support.h"

using namespace Qt::StringLiterals;

namespace tmr::test {

FtpTestServer::FtpTestServer(int lifetimeSeconds)
{
    start(u"ftp_server.py"_s, {u"--reader"_s, QString::fromUtf16(Reader), u"--reader-password"_s,
                               QString::fromUtf16(ReaderPassword)},
          lifetimeSeconds);
}

FtpTestServer::FtpTestServer(const QString &certFile, const QString &keyFile, int lifetimeSeconds)
{
    start(u"ftps_server.py"_s, {u"--cert"_s, certFile, u"--key"_s, keyFile}, lifetimeSeconds);
}

void FtpTestServer::start(const QString &script, const QStringList &options, int lifetimeSeconds)
{
    if (!m_root.isValid()) {
        error = u"no temporary folder"_s;
        return;
    }
    // The script path comes first, as startLoopbackServer expects; the options of the chosen
    // constructor follow the shared ones.
    const QStringList arguments = QStringList{QStringLiteral(TMR_MAIL_TEST_DIR) + u'/' + script,
                                              u"--root"_s, m_root.path(),
                                              u"--user"_s, QString::fromUtf16(User),
                                              u"--password"_s, QString::fromUtf16(Password),
                                              u"--lifetime"_s, QString::number(lifetimeSeconds)}
                                  + options;
    m_port = startLoopbackServer(m_process, arguments, u"FTP"_s, error);
}

FtpTestServer::~FtpTestServer()
{
    // The server must end before the members go, since m_root removes the folder it works in. The
    // pointer is null when start returned early.
    stopLoopbackServer(m_process.get());
}

} // namespace tmr::test
