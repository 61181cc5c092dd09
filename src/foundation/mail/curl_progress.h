#pragma once

// A libcurl transfer shown in a Progress. Only the type curl_off_t is taken
// from libcurl here; the code that runs the transfer links libcurl.
//
//   CurlTransferProgress shown(progress(), CurlTransferProgress::Download);
//   curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
//   curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &curlTransferProgress);
//   curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &shown);
//   ... curl_easy_perform(curl) ...   (CURLE_ABORTED_BY_CALLBACK on a cancel)
//   progress().FTPSTOP();

#include "foundation/text/progress.h"

#include <curl/curl.h>

namespace tmr {

// What one transfer has shown so far: its progress is started (FTPSTART)
// when libcurl first knows the transfer's size, and moved (FTPPRACA) by
// every later report.
class CurlTransferProgress
{
public:
    enum Direction { Download, Upload };

    explicit CurlTransferProgress(Progress &progress, Direction direction = Download)
        : m_progress(progress), m_direction(direction)
    {
    }

    // One report of libcurl; true when the transfer is to stop: the cancel
    // flag was set after this transfer's start (a cancel left over from an
    // earlier run does not stop it).
    bool report(qint64 total, qint64 now);

    Direction direction() const { return m_direction; }
    bool started() const { return m_started; }
    Progress &progress() const { return m_progress; }

private:
    Progress &m_progress;
    Direction m_direction;
    bool m_started = false;
};

// CURLOPT_XFERINFOFUNCTION with a CurlTransferProgress as CURLOPT_XFERINFODATA:
// non-zero aborts the transfer.
int curlTransferProgress(void *clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                         curl_off_t ulnow);

} // namespace tmr
