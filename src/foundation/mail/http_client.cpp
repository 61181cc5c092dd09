/*
 * Fetches paths from one HTTP or HTTPS server with libcurl and sorts the outcome into a few kinds
 * of failure. get() creates the handle when there is none and reuses it, so its connection serves
 * the following requests. During a transfer one callback gathers the answer up to the size limit
 * and another watches the stop flag and the progress; both leave marks that get() reads
 * afterwards, before it looks at libcurl's own code. Failures of the transfer itself drop the
 * session, and the next get() starts with a new one.
 */
#include "foundation/mail/http_client.h"

#include "foundation/text/progress.h"

#include <curl/curl.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

void initCurlForHttp()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The answer as it arrives, refused once it passes the limit.
struct AnswerSink
{
    // Points at the body of the result that get() returns, so the answer is gathered in place.
    QByteArray *body = nullptr;
    qint64 limit = 0;
    bool tooLarge = false;
};

size_t appendToBody(char *buffer, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<AnswerSink *>(user);
    const qsizetype bytes = qsizetype(size * count);
    // Checked before appending, so the body never exceeds the limit. With a limit of 16777216 and
    // 16777000 bytes held, a block of 300 is refused; an answer of exactly the limit is accepted.
    if (sink->body->size() + bytes > sink->limit) {
        sink->tooLarge = true;
        return 0;   // libcurl ends the transfer with a write error
    }
    sink->body->append(buffer, bytes);
    return size * count;
}

// What stops a transfer: the stop flag, or the cancel of the progress.
struct TransferWatch
{
    // Atomic, so another thread may set it while a transfer runs.
    const std::atomic_bool *stop = nullptr;
    Progress *progress = nullptr;
    bool cancelled = false;
};

int watchTransfer(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *watch = static_cast<TransferWatch *>(clientp);
    // Leaves `cancelled` unset on purpose: get() then sees only CURLE_ABORTED_BY_CALLBACK and
    // reports a connection failure, while a cancel of the progress is reported as Cancelled.
    if (watch->stop && watch->stop->load())
        return 1;
    if (!watch->progress)
        return 0;
    // No exception may cross libcurl's C frames: a failing progress stops the transfer.
    try {
        if (watch->progress->Postep())
            watch->cancelled = true;
    } catch (...) {
        watch->cancelled = true;
    }
    return watch->cancelled ? 1 : 0;
}

// Tells errors where no server was reached, or the stop flag ended the transfer, from those after
// a connection. A timeout is missing here because it can be either; get() decides it.
bool isConnectionError(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_ABORTED_BY_CALLBACK:
        return true;
    default:
        return false;
    }
}

} // namespace

QString HttpAnswerTooLargeText(qint64 limit)
{
    // Whole megabytes by integer division: the default 16777216 gives "16".
    return u"Odpowiedź serwera jest większa niż "_s + QString::number(limit / (1024 * 1024))
           + u" MB i nie została przyjęta."_s;
}

HttpSettings ParseHttpHost(const QString &hostAndPort)
{
    HttpSettings settings;
    QString text = hostAndPort.trimmed();
    for (const QString &scheme : {u"http://"_s, u"https://"_s}) {
        if (text.startsWith(scheme, Qt::CaseInsensitive)) {
            settings.secure = scheme == u"https://"_s;
            settings.port = settings.secure ? 443 : 80;
            text = text.mid(scheme.size());
            while (text.endsWith(u'/'))
                text.chop(1);
        }
    }
    if (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        // The host is stored without brackets; get() puts them back. "[::1]:8080" gives "::1" and
        // 8080.
        settings.host = text.mid(1, end - 1);
        text = end < 0 ? QString() : text.mid(end + 1);
        if (text.startsWith(u':'))
            settings.port = text.mid(1).toInt();
        return settings;
    }
    const qsizetype colon = text.lastIndexOf(u':');
    // Only a single colon can separate a port. A bare IPv6 address such as "::1" has several, so
    // it is kept whole as the host with the default port.
    if (colon > 0 && text.indexOf(u':') == colon) {
        bool ok = false;
        const int port = text.mid(colon + 1).toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            settings.host = text.left(colon);
            settings.port = port;
            return settings;
        }
    }
    settings.host = text;
    return settings;
}

// The libcurl handle: it keeps the connection open between requests.
struct HttpClient::Session
{
    CURL *curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Session()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

void HttpClient::setServer(const HttpSettings &settings)
{
    // The kept connection belongs to the old server. The new one is contacted only at the next
    // get().
    disconnect();
    m_settings = settings;
}

void HttpClient::disconnect()
{
    m_session.reset();
}

HttpResult HttpClient::get(const QString &path)
{
    HttpResult result;
    initCurlForHttp();
    if (!m_session) {
        m_session = std::make_unique<Session>();
        m_session->curl = curl_easy_init();
    }
    CURL *curl = m_session->curl;
    if (!curl) {
        result.failure = HttpFailure::Connection;
        result.error = u"curl_easy_init"_s;
        return result;
    }
    QString host = m_settings.host;
    // Without brackets the colons of an IPv6 address would be read as the start of the port.
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const QByteArray url = (m_settings.secure ? u"https://"_s : u"http://"_s).toUtf8() + host.toUtf8() + ':'
                           + QByteArray::number(m_settings.port) + path.toUtf8();
    // Clears the options of the previous request but keeps the open connection, which is what lets
    // a run of requests share it.
    curl_easy_reset(curl);
    m_session->errorBuffer[0] = 0;
    // Both objects are handed to libcurl by address and must live until curl_easy_perform returns.
    AnswerSink sink{&result.body, m_settings.maxAnswerBytes};
    TransferWatch watch{m_stop, m_progress};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_session->errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_settings.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(m_settings.timeoutSeconds));
    // An answer that announces its size is refused before it is read.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_settings.maxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &watchTransfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    const CURLcode code = curl_easy_perform(curl);
    // After redirects this is the status of the last answer.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    // Has to come before the general error branch: a refusal by appendToBody reaches libcurl as a
    // plain write error, and only the sink's mark tells its cause. CURLE_FILESIZE_EXCEEDED covers
    // an answer whose announced size was already too large.
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = HttpFailure::TooLarge;
        result.error = HttpAnswerTooLargeText(m_settings.maxAnswerBytes);
        result.body.clear();
        // Frees the handle, so `curl` must not be used after this call.
        disconnect();
    } else if (watch.cancelled) {
        result.failure = HttpFailure::Cancelled;
        result.body.clear();
        disconnect();
    } else if (code != CURLE_OK) {
        long connected = 0;
        // The port stays 0 if no connection was made, which separates a timeout while connecting
        // (Connection) from one while waiting for the answer (Fetch).
        curl_easy_getinfo(curl, CURLINFO_PRIMARY_PORT, &connected);
        result.failure = isConnectionError(code) || (code == CURLE_OPERATION_TIMEDOUT && connected == 0)
                             ? HttpFailure::Connection
                             : HttpFailure::Fetch;
        // Copied before disconnect() below, which destroys the buffer along with the session.
        result.error = QString::fromUtf8(m_session->errorBuffer).trimmed();
        if (result.error.isEmpty())
            result.error = QString::fromUtf8(curl_easy_strerror(code));
        result.body.clear();
        // A broken connection is not kept for the next request.
        disconnect();
    } else if (result.status < 200 || result.status >= 300) {
        // The exchange itself was complete, so the connection is kept, and the server's error page
        // stays in the body.
        result.failure = HttpFailure::Fetch;
        result.error = u"HTTP "_s + QString::number(result.status);
    }
    return result;
}

} // namespace tmr
