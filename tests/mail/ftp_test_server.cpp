/*
 * Runs a Python FTP server as a child process for the mail tests. The constructor starts it on a
 * temporary folder with two accounts and waits for the port it prints; the destructor stops it. A
 * failed start does not throw but leaves a text in error, so a test has to look there before it
 * uses the port.
 */
#include "ftp_test_server.h"

#include "mail_test_support.h"

#include <QDeadlineTimer>

using namespace Qt::StringLiterals;

namespace tmr::test {

FtpTestServer::FtpTestServer(int lifetimeSeconds)
{
    if (!m_root.isValid()) {
        error = u"no temporary folder"_s;
        return;
    }
    const QStringList arguments{QStringLiteral(TMR_MAIL_TEST_DIR) + u"/ftp_server.py"_s,
                                u"--root"_s, m_root.path(),
                                u"--user"_s, QString::fromUtf16(User),
                                u"--password"_s, QString::fromUtf16(Password),
                                u"--reader"_s, QString::fromUtf16(Reader),
                                u"--reader-password"_s, QString::fromUtf16(ReaderPassword),
                                u"--lifetime"_s, QString::number(lifetimeSeconds)};
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(SmtpTestServer::python(), arguments);
    if (!m_process->waitForStarted(10000)) {
        error = u"python3 did not start"_s;
        return;
    }
    // The first line says the port once the server listens; anything else
    // means it failed (python3-pyftpdlib missing: scripts/install installs it).
    QByteArray line;
    // Waits up to 20 seconds in slices of 200 ms, so a process that exits early ends the wait
    // soon. The output is added up because a line may arrive in pieces.
    const QDeadlineTimer deadline(20000);
    while (!line.contains('\n') && !deadline.hasExpired()) {
        if (m_process->state() == QProcess::NotRunning)
            break;
        m_process->waitForReadyRead(200);
        line += m_process->readAllStandardOutput();
    }
    // "PORT 2121" gives 2121; text that is no number gives 0, which counts as a failed start
    // below.
    if (line.startsWith("PORT "))
        m_port = line.mid(5).trimmed().toInt();
    if (m_port <= 0) {
        // Gives a failing server time to exit, so its error output is there to be read.
        m_process->waitForFinished(2000);
        error = u"the test FTP server did not start: "_s
            + QString::fromLocal8Bit(m_process->readAllStandardError());
    }
}

FtpTestServer::~FtpTestServer()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel();   // the server stops when its input closes
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

} // namespace tmr::test
