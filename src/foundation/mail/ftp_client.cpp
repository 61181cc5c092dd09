/*
 * Runs an FTP session on one libcurl handle, which keeps its control connection open from one
 * operation to the next. connect() must succeed first: it builds a Session, logs in and only then
 * stores it, and the other operations return a "not connected" failure while none is stored. An
 * operation builds its URL from the stored settings and directory, lets Session::prepare reset the
 * handle and set the common options, adds its own options and ends in Session::perform, which
 * turns libcurl's code into an FtpResult. File contents and listings pass through the small
 * callbacks at the top. The chosen directory is kept only here and goes into the URL again each
 * time.
 */
#include "foundation/mail/ftp_client.h"

#include "foundation/mail/curl_progress.h"
#include "foundation/mail/smtp_client.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Called by connect() before it creates a handle. call_once makes a second thread that arrives
// during the first call wait until libcurl's global setup has finished.
void initCurlForFtp()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl's read callback for upload(). A return of 0 means end of file to libcurl, so a read
// error must be told apart from it: -1 becomes CURL_READFUNC_ABORT, which fails the transfer
// instead of ending it early as if complete.
size_t readFromFile(char *buffer, size_t size, size_t count, void *user)
{
    auto *file = static_cast<QFile *>(user);
    const qint64 n = file->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// libcurl's write callback for download(). The bytes go to the temporary file of the QSaveFile, so
// the target is untouched until commit().
size_t writeToFile(char *buffer, size_t size, size_t count, void *user)
{
    auto *file = static_cast<QSaveFile *>(user);
    const qint64 n = qint64(size * count);
    // Anything short of the whole block stops the transfer (CURLE_WRITE_ERROR).
    return file->write(buffer, n) == n ? size_t(n) : 0;
}

// Collects the listing for list(). It must return the full block size, because libcurl takes a
// different count as a write error.
size_t appendToBytes(char *buffer, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(buffer, qsizetype(size * count));
    return size * count;
}

// A name the server is to take as one name: no line breaks, which would end
// the command, and no "/", which would lead into another directory.
bool isPlainRemoteName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'\r') && !name.contains(u'\n') && !name.contains(u'/');
}

} // namespace

// The libcurl handle of the session. It keeps the control connection open
// between operations; every operation sets its options afresh.
struct FtpClient::Session
{
    CURL *curl = nullptr;
    // libcurl keeps a pointer to this buffer and does not copy it, so it must stay at one address
    // while the handle is in use. The Session lives on the heap and connect() moves only the
    // pointer to it.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The login is kept as UTF-8 bytes because each reset of the handle drops it and prepare() has
    // to supply it again.
    QByteArray user;
    QByteArray password;
    // The certificate checking of the mail client, read at connect.
    struct
    {
        QByteArray caFile;
        bool verifyPeer = true;
    } tls;

    ~Session()
    {
        if (curl)
            curl_easy_cleanup(curl);   // sends QUIT on an open connection
    }

    // Resets the handle to the session's common options for one operation.
    void prepare(const FtpSettings &settings, const QByteArray &url)
    {
        // The reset clears the options but keeps the open connection and the TLS session cache.
        // Without it an option such as CURLOPT_NOBODY or CURLOPT_UPLOAD would carry over from the
        // previous operation.
        curl_easy_reset(curl);
        // Emptied so that perform() cannot report the text of an earlier failure.
        errorBuffer[0] = 0;
        // libcurl copies string options, so the caller may pass a temporary URL.
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        // Keeps libcurl from using signals for its timeouts, which would not suit a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
        // This limit covers the whole operation including the data: with the default of 300, a
        // file that takes longer than five minutes to send fails.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(settings.timeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // Active mode: the server connects back to the control connection's address.
        if (!settings.passive)
            curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        // TLS when the server offers it (AUTH TLS; the data connections are
        // then protected too, PROT P), plain FTP when it does not. The
        // certificate is checked as the mail client checks it.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        // With no file named, libcurl's own default certificate store applies.
        if (!tls.caFile.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, tls.caFile.constData());
        // The certificate check and the host name check are switched off together. Otherwise both
        // keep libcurl's default, which the reset has restored as on.
        if (!tls.verifyPeer) {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
        }
    }

    // Runs the prepared operation. The caller passes the failure kind, since the same libcurl code
    // can come from different steps.
    FtpResult perform(FtpFailure failureKind)
    {
        const CURLcode code = curl_easy_perform(curl);
        FtpResult result;
        long reply = 0;
        // Read on success and on failure alike, so a refused command still delivers the server's
        // reply code. It stays 0 when no reply arrived.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
        result.replyCode = reply;
        if (code != CURLE_OK) {
            result.failure = failureKind;
            // The buffer holds the more specific text. libcurl does not fill it for each error,
            // hence the general text for the code as a fallback.
            result.error = QString::fromUtf8(errorBuffer).trimmed();
            if (result.error.isEmpty())
                result.error = QString::fromUtf8(curl_easy_strerror(code));
        }
        return result;
    }
};

FtpClient::FtpClient() = default;

FtpClient::~FtpClient() = default;

// Builds the URL from percent-encoded parts, so a space, "#" or "?" in a name stays part of the
// name. Directory "dane/tmr" and name "a b.txt" on port 21 end in ":21/dane/tmr/a%20b.txt";
// without a name the URL ends in "/", which libcurl treats as a directory.
QByteArray FtpClient::url(const QString &directory, const QString &name) const
{
    QString host = m_settings.host.trimmed();
    // An IPv6 address is written in brackets.
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    QByteArray path;
    if (!directory.isEmpty()) {
        for (const QString &segment : directory.split(u'/'))
            path += QUrl::toPercentEncoding(segment) + '/';
    }
    if (!name.isEmpty())
        path += QUrl::toPercentEncoding(name);
    return "ftp://" + QUrl::toPercentEncoding(host, "[]:") + ':' + QByteArray::number(m_settings.port)
        + '/' + path;
}

// Gives the failure the kind of the calling operation; the reply code stays 0 because no server
// was asked.
FtpResult FtpClient::notConnected(FtpFailure failure) const
{
    FtpResult result;
    result.failure = failure;
    result.error = u"not connected"_s;
    return result;
}

FtpResult FtpClient::connect(const FtpSettings &settings)
{
    // The old session ends first, so a failed login leaves the client disconnected rather than on
    // the previous server.
    disconnect();
    initCurlForFtp();
    auto session = std::make_unique<Session>();
    session->curl = curl_easy_init();
    if (!session->curl) {
        FtpResult result;
        result.failure = FtpFailure::Connection;
        result.error = u"libcurl could not be started"_s;
        return result;
    }
    // Must come before url() below, which reads the host and port from m_settings.
    m_settings = settings;
    m_directory.clear();
    session->user = settings.user.toUtf8();
    session->password = settings.password.toUtf8();
    // The options are taken once per session: a later change to them takes effect at the next
    // connect().
    const SmtpTlsOptions tls = smtpTlsOptions();
    session->tls.caFile = tls.caFile.toLocal8Bit();
    session->tls.verifyPeer = tls.verifyPeer;

    // Logging in to the login directory without a transfer.
    session->prepare(m_settings, url({}));
    curl_easy_setopt(session->curl, CURLOPT_NOBODY, 1L);
    // Until the login succeeds the session is only a local, so on failure its handle is released
    // on return and m_session stays null.
    const FtpResult result = session->perform(FtpFailure::Connection);
    if (result.ok())
        m_session = std::move(session);
    return result;
}

bool FtpClient::isConnected() const
{
    // Tells that a login succeeded and disconnect() has not been called since, not that the server
    // still holds the connection. libcurl opens a new one by itself when the old one has dropped.
    return m_session != nullptr;
}

// The URL holds only the given directory, not m_directory, so calls do not add up: "dane" and then
// "tmr" leads to "tmr" under the login directory. On failure the earlier directory stays chosen.
FtpResult FtpClient::changeDirectory(const QString &directory)
{
    if (!m_session)
        return notConnected(FtpFailure::Directory);
    // Entering the directory without a transfer proves that it exists.
    m_session->prepare(m_settings, url(directory));
    curl_easy_setopt(m_session->curl, CURLOPT_NOBODY, 1L);
    const FtpResult result = m_session->perform(FtpFailure::Directory);
    if (result.ok())
        m_directory = directory;
    return result;
}

FtpResult FtpClient::upload(const QString &localPath, const QString &remoteName, Progress *progress)
{
    if (!m_session)
        return notConnected(FtpFailure::Upload);
    FtpResult refused;
    refused.failure = FtpFailure::Upload;
    // An empty name is refused too, as it would turn the URL into that of the directory.
    if (!isPlainRemoteName(remoteName)) {
        refused.error = u"invalid remote file name"_s;
        return refused;
    }
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        refused.error = file.errorString();
        return refused;
    }
    CURL *curl = m_session->curl;
    m_session->prepare(m_settings, url(m_directory, remoteName));
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    // Declared outside the if because libcurl calls into it during perform().
    std::unique_ptr<CurlTransferProgress> shown;
    if (progress) {
        shown = std::make_unique<CurlTransferProgress>(*progress, CurlTransferProgress::Upload);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &curlTransferProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, shown.get());
    }
    const FtpResult result = m_session->perform(FtpFailure::Upload);
    // Stopped after a failure or a cancel as well, so the caller's progress does not stay running.
    if (progress)
        progress->FTPSTOP();
    return result;
}

FtpResult FtpClient::download(const QString &remoteName, const QString &localPath, Progress *progress)
{
    if (!m_session)
        return notConnected(FtpFailure::Download);
    FtpResult refused;
    refused.failure = FtpFailure::Download;
    if (!isPlainRemoteName(remoteName)) {
        refused.error = u"invalid remote file name"_s;
        return refused;
    }
    // Written beside the target and put in its place only when complete.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        refused.error = file.errorString();
        return refused;
    }
    CURL *curl = m_session->curl;
    m_session->prepare(m_settings, url(m_directory, remoteName));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    std::unique_ptr<CurlTransferProgress> shown;
    if (progress) {
        shown = std::make_unique<CurlTransferProgress>(*progress, CurlTransferProgress::Download);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &curlTransferProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, shown.get());
    }
    FtpResult result = m_session->perform(FtpFailure::Download);
    if (progress)
        progress->FTPSTOP();
    if (!result.ok()) {
        // Discards the temporary file; an existing file at localPath keeps its contents.
        file.cancelWriting();
        return result;
    }
    // What is fetched is the user's data: readable by the owner only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The rename into place can still fail after a complete transfer, and then a successful result
    // becomes a download failure.
    if (!file.commit()) {
        result.failure = FtpFailure::Download;
        result.error = file.errorString();
    }
    return result;
}

FtpResult FtpClient::list(QStringList *names, const QString &pattern)
{
    // Cleared before the first check, so the caller gets an empty list on failure instead of names
    // from an earlier call.
    names->clear();
    if (!m_session)
        return notConnected(FtpFailure::List);
    QByteArray listing;
    CURL *curl = m_session->curl;
    m_session->prepare(m_settings, url(m_directory));
    // Asks for bare names (NLST) instead of the long listing, whose layout differs between
    // servers.
    curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
    const FtpResult result = m_session->perform(FtpFailure::List);
    if (!result.ok())
        return result;

    // The expression is anchored at both ends: "tmrs_*.txt" accepts "tmrs_1.txt" but not
    // "old_tmrs_1.txt".
    const QRegularExpression wildcard(
        pattern.isEmpty() ? QString() : QRegularExpression::wildcardToRegularExpression(pattern));
    // Trimming also removes the "\r" of a CRLF line end. A line "dane/tmrs_1.txt\r" gives
    // "tmrs_1.txt", and the empty piece after the last line break is skipped below.
    for (const QByteArray &line : listing.split('\n')) {
        // Some servers put the directory before each name.
        const QString name = QString::fromUtf8(line.trimmed()).section(u'/', -1);
        if (name.isEmpty() || name == u"."_s || name == u".."_s)
            continue;
        if (!pattern.isEmpty() && !wildcard.match(name).hasMatch())
            continue;
        names->append(name);
    }
    return result;
}

FtpResult FtpClient::remove(const QString &remoteName)
{
    if (!m_session)
        return notConnected(FtpFailure::Delete);
    // The name goes into the command as raw text, not percent-encoded, so a line break in it would
    // start a second command.
    if (!isPlainRemoteName(remoteName)) {
        FtpResult refused;
        refused.failure = FtpFailure::Delete;
        refused.error = u"invalid remote file name"_s;
        return refused;
    }
    // DELE after entering the directory, without a transfer.
    const QByteArray command = "DELE " + remoteName.toUtf8();
    curl_slist *commands = curl_slist_append(nullptr, command.constData());
    m_session->prepare(m_settings, url(m_directory));
    curl_easy_setopt(m_session->curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(m_session->curl, CURLOPT_POSTQUOTE, commands);
    const FtpResult result = m_session->perform(FtpFailure::Delete);
    // libcurl does not copy the list, so the handle must let go of it before it is freed.
    curl_easy_setopt(m_session->curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(commands);
    return result;
}

void FtpClient::disconnect()
{
    // Destroying the Session closes the connection. The directory is cleared with it, as it
    // belonged to that login.
    m_session.reset();
    m_directory.clear();
}

} // namespace tmr
