#include "foundation/mail/curl_progress.h"

namespace tmr {

bool CurlTransferProgress::report(qint64 total, qint64 now)
{
    if (!m_started) {
        // libcurl reports 0 of 0 until it knows the size.
        if (total <= 0)
            return false;
        m_started = true;
        m_progress.FTPSTART(total);
    }
    m_progress.FTPPRACA(now);
    return m_progress.cancelled();
}

int curlTransferProgress(void *clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                         curl_off_t ulnow)
{
    auto *shown = static_cast<CurlTransferProgress *>(clientp);
    if (!shown)
        return 0;
    // No exception may cross libcurl's C frames: a failing progress stops the transfer.
    try {
        const bool upload = shown->direction() == CurlTransferProgress::Upload;
        const bool stop = upload ? shown->report(qint64(ultotal), qint64(ulnow))
                                 : shown->report(qint64(dltotal), qint64(dlnow));
        return stop ? 1 : 0;
    } catch (...) {
        return 1;
    }
}

} // namespace tmr
