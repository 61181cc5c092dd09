#include "foundation/ui/print/report_templates.h"

#include "foundation/data/data_module.h"
#include "foundation/mail/send_mail.h"
#include "foundation/print/line_printer.h"
#include "foundation/print/report_languages.h"
#include "foundation/print/report_template_renderer.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/ui/print/report_mailer.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/private_files.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {


// The pages prepared so far: a combined report grows over calls in modes 2 and 3.
ReportDocument &preparedReport()
{
    static ReportDocument document;
    return document;
}

QString chooseFromMenu(const QStringList &items)
{
    return ShowChoiceMenu(items);
}

// The preview preset for this report only: the call's mail values and its
// PDF file (the save proposes the bare name, the mail writes the full path).
void showTemplatePreview(const ReportDocument &document, const ReportTemplateCall &call, const QString &pdfPath)
{
    ReportMailValues &values = reportMailValues();
    const ReportMailValues saved = values;
    values.recipient = call.mailTo;
    values.subject = call.mailSubject;
    values.body = call.mailText;
    values.extraAttachments.clear();
    values.lastPdfFileName = pdfPath;
    values.proposedPdfName = QFileInfo(pdfPath).fileName();
    values.saveOnClose = false;
    values.exportAllowed = true;
    // The module library has no mailer installed at start.
    const bool ownMailer = !reportMailerSet();
    if (ownMailer)
        setReportMailer([](const ReportMailRequest &request) { SendMail(reportMailRequestList(request), false); });
    struct Restore
    {
        ReportMailValues saved;
        bool ownMailer;
        ~Restore()
        {
            reportMailValues() = saved;
            if (ownMailer)
                setReportMailer({});
        }
    } restore{saved, ownMailer};

    ReportPreview preview(document, QApplication::activeWindow());
    showModal(preview);
}

void savePdf(const ReportDocument &document, const QString &path)
{
    makePrivateFolder(QFileInfo(path).absolutePath());
    if (!writeReportPdf(document, path))
        error(u"Błąd otwarcia pliku : "_s + path);
}

void printReport(const ReportDocument &document, const ReportTemplateCall &call, const QString &pdfPath)
{
    LinePrintServices &services = linePrintServices();
    if (!services.printerInstalled()) {
        // The report is not dropped: the preview still saves or mails it.
        warning(noPrinterWarningText());
        showTemplatePreview(document, call, pdfPath);
        return;
    }
    ProgressRun progress(document.title, 1);
    services.printDocument(document, document.printerName);
    progress.step();
}

} // namespace

int PrintReportTemplate(const ReportTemplateCall &call)
{
    try {
        std::optional<ReportTemplate> reportTemplate = loadReportTemplate(call.templateName);
        if (!reportTemplate)
            return 0;
        const QSqlDatabase db = OpenConnectionOrNone();
        const QString folder = reportTemplateFolder();

        QString printerName = reportTemplate->printerName;
        const QStringList printers = linePrintServices().printerNames();
        if (call.printerIndex >= 0 && call.printerIndex < printers.size())
            printerName = printers.at(call.printerIndex);

        ReportDelivery delivery{call.preview, call.copies};
        applyRegisterSettings(db, call.registerNumber, call.assemblyMode, delivery);

        QString language = call.language;
        if (reportTemplate->declares(u"JEZYK"_s))
            language = TranslateReport(db, folder, language, chooseFromMenu);
        language = settleReportLanguage(*reportTemplate, folder, language, chooseFromMenu);
        fillReportVariables(*reportTemplate, call, language, db);

        const QString pdfPath = reportPdfPath(call.pdfFileName);
        ReportDocument rendered = renderReportTemplate(*reportTemplate, db, QtTextMeasure());

        ReportDocument &report = preparedReport();
        if (call.assemblyMode == 2 || call.assemblyMode == 3) {
            report.pages += rendered.pages;
        } else {
            report = std::move(rendered);
        }
        if (call.assemblyMode == 1 || call.assemblyMode == 2)
            return 1;

        ReportDocument document = report;
        document.printerName = printerName;
        document.copies = std::max(1, delivery.copies);
        document.author = wSYSTEM.get(SystemSlot::ApplicationTitle);
        if (call.saveAsPdf) {
            document.copies = 1;
            savePdf(document, pdfPath);
        } else if (delivery.preview) {
            showTemplatePreview(document, call, pdfPath);
        } else {
            printReport(document, call, pdfPath);
        }
        return 1;
    } catch (const Error &) {
        // The template exists: its fault is reported, and the caller does
        // not fall back to another printout.
        reportCurrentException();
        return 1;
    }
}

} // namespace tmr
