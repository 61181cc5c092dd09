#pragma once

// A small FTP client over libcurl: log in, choose a directory, send, fetch,
// list and delete files. Transfers are binary; passive mode is the default,
// active mode lets the server connect back to the address of the control
// connection. When the server offers TLS (AUTH TLS) the login, the commands
// and the files go encrypted, its certificate checked as the mail client
// checks it (smtpTlsOptions); a server without TLS is spoken to in plain FTP. One client keeps its connection open between operations until
// disconnect() (or its destruction).

#include <QString>
#include <QStringList>

#include <memory>

namespace tmr {

class Progress;

// Where and how to log in.
struct FtpSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = true;
    int connectTimeoutSeconds = 30;
    int timeoutSeconds = 300;   // one whole operation
};

// The step that failed: each operation reports its own kind.
enum class FtpFailure {
    None,
    Connection,   // no server, refused connection, rejected login
    Directory,    // the directory does not exist or may not be entered
    Upload,       // the server refused or broke off the store
    Download,     // no such remote file, or the transfer broke off
    List,
    Delete,
};

// What became of one operation.
struct FtpResult
{
    FtpFailure failure = FtpFailure::None;
    QString error;       // libcurl's text of the failure
    long replyCode = 0;  // the server's last reply code, 0 when none was read

    bool ok() const { return failure == FtpFailure::None; }
};

// One FTP session.
class FtpClient
{
public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Connects and logs in (user and password go to libcurl as options, so
    // any character works in them); the directory is the login directory.
    FtpResult connect(const FtpSettings &settings);
    bool isConnected() const;

    // Makes `directory` ("dane/tmr") the directory of the later operations,
    // after checking that it can be entered. It is taken relative to the
    // login directory, not to the one chosen before; empty is the login
    // directory itself.
    FtpResult changeDirectory(const QString &directory);
    QString directory() const { return m_directory; }

    // Stores the local file under `remoteName` in the directory, replacing a
    // file of that name. A progress, when given, shows the bytes sent.
    FtpResult upload(const QString &localPath, const QString &remoteName, Progress *progress = nullptr);
    // Fetches `remoteName` into the local file. The file is written only
    // when the whole transfer succeeded: a failure leaves no file behind (and
    // an existing file of that name as it was). The file is its owner's only (0600).
    FtpResult download(const QString &remoteName, const QString &localPath, Progress *progress = nullptr);
    // The names in the directory. With a pattern ("tmrs_*.txt", "*" and "?"
    // as wildcards, letter case significant) only the matching names: the
    // matching is done here, since servers differ in what they expand.
    FtpResult list(QStringList *names, const QString &pattern = {});
    // Deletes `remoteName` from the directory.
    FtpResult remove(const QString &remoteName);

    // Ends the session (QUIT); the client can connect again afterwards.
    void disconnect();

private:
    struct Session;

    // The URL of a name in the chosen directory (a directory URL ends in "/").
    QByteArray url(const QString &directory, const QString &name = {}) const;
    FtpResult notConnected(FtpFailure failure) const;

    std::unique_ptr<Session> m_session;
    FtpSettings m_settings;
    QString m_directory;
};

} // namespace tmr
