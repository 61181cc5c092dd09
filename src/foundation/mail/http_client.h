#pragma once

// A small HTTP client over libcurl: GET of paths on one host, the
// connection kept open between requests, so a run of requests uses one
// connection. Redirects are followed (to http and https only, at most five);
// an answer is kept in memory only up to a size limit. It tells a server
// that cannot be reached from a file that could not be fetched, and stops
// a transfer when its stop flag is set or its progress is cancelled.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace tmr {

class Progress;

// The largest answer kept by default: far above any rate table or
// geocoding answer, far below what would strain the workstation.
inline constexpr qint64 DefaultHttpAnswerLimit = 16 * 1024 * 1024;

// The server and the limits.
struct HttpSettings
{
    QString host;               // a name or address
    int port = 80;
    int connectTimeoutSeconds = 30;
    int timeoutSeconds = 60;    // one whole request
    bool secure = false;        // https
    qint64 maxAnswerBytes = DefaultHttpAnswerLimit;
};

// "name" or "name:port" (an IPv6 address in brackets), optionally after
// "http://" or "https://" (a trailing "/" is ignored); the port defaults to
// 80, with https to 443.
HttpSettings ParseHttpHost(const QString &hostAndPort);

enum class HttpFailure {
    None,
    Connection,   // no such host, refused, timed out before connecting, stopped
    Fetch,        // connected, but no answer, a status other than 2xx, or a broken transfer
    TooLarge,     // the answer is larger than the limit: refused, nothing kept
    Cancelled,    // the user cancelled the progress
};

// "Odpowiedź serwera jest większa niż N MB i nie została przyjęta."
QString HttpAnswerTooLargeText(qint64 limit);

// What became of one request.
struct HttpResult
{
    HttpFailure failure = HttpFailure::None;
    long status = 0;       // the HTTP status, 0 when none was read
    QString error;         // libcurl's text, or the status
    QByteArray body;

    bool ok() const { return failure == HttpFailure::None; }
};

// One client, one host.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // The server later requests go to; an earlier connection is dropped.
    void setServer(const HttpSettings &settings);
    const HttpSettings &server() const { return m_settings; }
    // While the flag is set, transfers stop (and report a connection failure).
    void setStopFlag(const std::atomic_bool *stop) { m_stop = stop; }
    // While a transfer runs (connecting included) the progress is stepped at
    // every report of libcurl, which keeps its window answering; its cancel
    // stops the transfer (a Cancelled failure). The caller starts and stops it.
    void setProgress(Progress *progress) { m_progress = progress; }

    // GET of the path ("/a/b?c=d", sent as given), redirects followed. A
    // final status other than 2xx is a fetch failure; an answer over the
    // limit is refused (TooLarge) with no body.
    HttpResult get(const QString &path);
    // Drops the connection.
    void disconnect();

private:
    struct Session;
    std::unique_ptr<Session> m_session;
    HttpSettings m_settings;
    const std::atomic_bool *m_stop = nullptr;
    Progress *m_progress = nullptr;
};

} // namespace tmr
