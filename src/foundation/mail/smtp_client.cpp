/*
 * Delivers one finished message to an SMTP server in a single blocking libcurl transfer. sendSmtp
 * collects the recipients, copies the settings into local buffers, configures a fresh handle and
 * lets readMessage feed the body while the transfer runs. The TLS options are shared by the whole
 * process behind a mutex; each send takes one copy, so a change reaches later sends and not one
 * already configured.
 */
#include "foundation/mail/smtp_client.h"

#include "foundation/mail/mail_message.h"

#include <QMutex>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QMutex optionsMutex;
SmtpTlsOptions currentOptions;

// libcurl's global set-up has to be finished before a handle is used. Concurrent first sends wait
// here until the one running it is done.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The message handed to libcurl piece by piece.
struct UploadSource
{
    // Borrowed, not owned: the array must outlive the transfer.
    const QByteArray *data;
    qsizetype offset = 0;
};

// Copies the next piece and advances the offset; returning 0 tells libcurl the message has ended.
// With 40000 bytes and room for 16384, the calls return 16384, 16384, 7232 and then 0.
size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *source = static_cast<UploadSource *>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = source->data->size() - source->offset;
    const qsizetype n = std::min(room, left);
    if (n > 0) {
        std::memcpy(buffer, source->data->constData() + source->offset, size_t(n));
        source->offset += n;
    }
    return size_t(n);
}

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};

struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

void setSmtpTlsOptions(const SmtpTlsOptions &options)
{
    QMutexLocker lock(&optionsMutex);
    currentOptions = options;
}

SmtpTlsOptions smtpTlsOptions()
{
    QMutexLocker lock(&optionsMutex);
    return currentOptions;
}

QString smtpUrl(const SmtpSettings &settings)
{
    QString host = settings.host.trimmed();
    // An IPv6 address is written in brackets.
    if (host.contains(u':') && !host.startsWith(u'['))
        host = u'[' + host + u']';
    const QString scheme = settings.tls == SmtpTls::Implicit ? u"smtps"_s : u"smtp"_s;
    return scheme + u"://"_s + host + u':' + QString::number(settings.port);
}

SmtpResult sendSmtp(const SmtpSettings &settings, const QString &sender,
                    const QStringList &recipients, const QByteArray &message)
{
    initCurlOnce();
    SmtpResult result;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        result.error = u"libcurl could not be started"_s;
        return result;
    }

    std::unique_ptr<curl_slist, SlistDeleter> rcpt;
    for (const QString &recipient : recipients) {
        const QByteArray address = cleanMailAddress(recipient).toUtf8();
        if (address.isEmpty())
            continue;
        // On failure the old list is untouched and still owned by rcpt, so the early return frees
        // it.
        curl_slist *grown = curl_slist_append(rcpt.get(), address.constData());
        if (!grown) {
            result.error = u"out of memory"_s;
            return result;
        }
        // Appending normally returns the same head pointer rcpt already holds. Without the
        // release, reset would free the list just extended.
        rcpt.release();
        rcpt.reset(grown);
    }
    // Reached with no list when every address was empty after cleaning; nothing has been connected
    // yet.
    if (!rcpt) {
        result.error = u"no recipient"_s;
        return result;
    }

    const QByteArray url = smtpUrl(settings).toUtf8();
    const QByteArray from = cleanMailAddress(sender).toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const SmtpTlsOptions tls = smtpTlsOptions();
    const QByteArray caFile = tls.caFile.toLocal8Bit();
    // libcurl keeps pointers to source, errorBuffer and the recipient list instead of copying
    // them, so all three must stay alive until curl_easy_perform returns.
    UploadSource source{&message};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(settings.connectTimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(settings.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &source);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    // There is no default branch: a new SmtpTls value would leave libcurl's own setting, which
    // does not ask for STARTTLS.
    switch (settings.tls) {
    case SmtpTls::WhenOffered:
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        break;
    case SmtpTls::Required:
    case SmtpTls::Implicit:
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        break;
    }
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    if (!tls.verifyPeer) {
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    }

    const CURLcode code = curl_easy_perform(c);
    long reply = 0;
    // Read after a failure too, so a refusal such as 550 reaches the caller along with ok = false.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    result.replyCode = reply;
    result.ok = code == CURLE_OK;
    if (!result.ok) {
        result.error = QString::fromUtf8(errorBuffer).trimmed();
        if (result.error.isEmpty())
            result.error = QString::fromUtf8(curl_easy_strerror(code));
    }
    return result;
}

} // namespace tmr
