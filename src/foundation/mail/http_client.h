#pragma once

// A small HTTP client over libcurl: GET of paths on one host, the
// connection kept open between requests, so a run of requests uses one
// connection. It tells a server that cannot be reached from a file that
// could not be fetched, and stops a transfer when its stop flag is set.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace tmr {

// The server and the time limits.
struct HttpSettings
{
    QString host;               // a name or address
    int port = 80;
    int connectTimeoutSeconds = 30;
    int timeoutSeconds = 60;    // one whole request
    bool secure = false;        // https
};

// "name" or "name:port" (an IPv6 address in brackets); the port defaults to 80.
HttpSettings ParseHttpHost(const QString &hostAndPort);

enum class HttpFailure {
    None,
    Connection,   // no such host, refused, timed out before connecting, stopped
    Fetch,        // connected, but no answer, an error status, or a broken transfer
};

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

    // GET of the path ("/a/b?c=d", sent as given). A status of 400 or more
    // is a fetch failure.
    HttpResult get(const QString &path);
    // Drops the connection.
    void disconnect();

private:
    struct Session;
    std::unique_ptr<Session> m_session;
    HttpSettings m_settings;
    const std::atomic_bool *m_stop = nullptr;
};

} // namespace tmr
