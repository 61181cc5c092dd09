#include "foundation/mail/http_client.h"

#include <curl/curl.h>

#include <mutex>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t appendToBytes(char *buffer, size_t size, size_t count, void *user)
{
    static_cast<QByteArray *>(user)->append(buffer, qsizetype(size * count));
    return size * count;
}

int stopTransfer(void *clientp, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *stop = static_cast<const std::atomic_bool *>(clientp);
    return stop && stop->load() ? 1 : 0;
}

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

HttpSettings ParseHttpHost(const QString &hostAndPort)
{
    HttpSettings settings;
    QString text = hostAndPort.trimmed();
    if (text.startsWith(u'[')) {
        const qsizetype end = text.indexOf(u']');
        settings.host = text.mid(1, end - 1);
        text = end < 0 ? QString() : text.mid(end + 1);
        if (text.startsWith(u':'))
            settings.port = text.mid(1).toInt();
        return settings;
    }
    const qsizetype colon = text.lastIndexOf(u':');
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
    initCurlOnce();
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
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const QByteArray url = (m_settings.secure ? u"https://"_s : u"http://"_s).toUtf8() + host.toUtf8() + ':'
                           + QByteArray::number(m_settings.port) + path.toUtf8();
    curl_easy_reset(curl);
    m_session->errorBuffer[0] = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_session->errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_settings.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(m_settings.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &stopTransfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_stop);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
        long connected = 0;
        curl_easy_getinfo(curl, CURLINFO_PRIMARY_PORT, &connected);
        result.failure = isConnectionError(code) || (code == CURLE_OPERATION_TIMEDOUT && connected == 0)
                             ? HttpFailure::Connection
                             : HttpFailure::Fetch;
        result.error = QString::fromUtf8(m_session->errorBuffer).trimmed();
        if (result.error.isEmpty())
            result.error = QString::fromUtf8(curl_easy_strerror(code));
        result.body.clear();
        // A broken connection is not kept for the next request.
        disconnect();
    } else if (result.status >= 400) {
        result.failure = HttpFailure::Fetch;
        result.error = u"HTTP "_s + QString::number(result.status);
    }
    return result;
}

} // namespace tmr
