#pragma once

// The report preview's "mail as PDF" wired to SendMail.

#include "foundation/ui/print/report_preview.h"

#include <QStringList>

namespace tmr {

// The mail request of a report: "to", "subject", "body", then the PDF as
// "attachment0" and the extra attachments as "attachment1", "attachment2", ...
QStringList reportMailRequestList(const ReportMailRequest &request);

// Installs the mail services of the program: the desktop services (unless
// some are installed), the SMTP window TSYSF33 behind ShowMailDialog, and
// the preview's mailer, which sends through SendMail without forcing SMTP.
// Called once at program start.
void installReportMailer();

} // namespace tmr
