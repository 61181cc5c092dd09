/*
 * Turns a report's mail request into a list of "key=value" texts and registers a function with the
 * preview that passes such a list to SendMail.
 */
#include "foundation/ui/print/report_mailer.h"

#include "foundation/mail/send_mail.h"
#include "foundation/ui/print/smtp_window.h"
#include "platform/ui/qt_desktop_services.h"

using namespace Qt::StringLiterals;

namespace tmr {

QStringList reportMailRequestList(const ReportMailRequest &request)
{
    QStringList list{
        u"to="_s + request.to,
        u"subject="_s + request.subject,
        u"body="_s + request.body,
    };
    // Numbering follows the list order, so "a.pdf" and "b.txt" give "attachment0=a.pdf" and
    // "attachment1=b.txt".
    for (qsizetype i = 0; i < request.attachments.size(); ++i)
        list << u"attachment"_s + QString::number(i) + u'=' + request.attachments.at(i);
    return list;
}

void installReportMailer()
{
    installQtDesktopServices();
    installMailWindow();
    setReportMailer([](const ReportMailRequest &request) {
        SendMail(reportMailRequestList(request), false);
    });
}

} // namespace tmr
