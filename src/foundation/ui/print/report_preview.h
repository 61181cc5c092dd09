#pragma once

// The report preview: the pages of a report one at a time, with paging,
// zoom, printing, and the program's two extra buttons at the end of the
// toolbar, before the exit button: save the report as PDF and mail it as a
// PDF attachment. Closing can save the PDF without asking.

#include "foundation/print/report_document.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace tmr {

// The values shared by every preview of the process (empty at start).
struct ReportMailValues
{
    QString lastPdfFileName;       // written by every save; the next save proposes it, mail writes it
    QString proposedPdfName;       // when set, what the save proposes instead; every save clears it
    QString recipient;
    QString subject;
    QString body;
    QStringList extraAttachments;  // attached after the PDF, in order
    bool saveOnClose = false;      // closing saves under lastPdfFileName without asking; every save clears it
    bool exportAllowed = true;     // the save and mail buttons are offered
};

ReportMailValues &reportMailValues();

// A mail with the report attached, handed to the mail service.
struct ReportMailRequest
{
    QString to;
    QString subject;
    QString body;
    QStringList attachments;   // the PDF first, then the extra attachments
};

// The mail service of the preview ("mail as PDF"). While none is set the
// mail button is hidden. The caller keeps what the function captures.
using ReportMailer = std::function<void(const ReportMailRequest &request)>;
void setReportMailer(ReportMailer mailer);
bool reportMailerSet();

// Preview window of one report.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreview(ReportDocument document, QWidget *parent = nullptr);

    const ReportDocument &document() const { return m_document; }
    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }

    // The file "mail as PDF" writes: the last PDF file name, or
    // "Raport.pdf" in the screen folder (registry setting 1).
    static QString mailPdfFileName();

public slots:
    void showPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    // Prints the report; without a printer says so.
    void printReport();
    // Save as PDF: the dialog "Zapis raportu do pdf" (skipped while the
    // save-on-close flag is set); true when the file was written.
    bool ToolButton3Click();
    // Mail as PDF: writes the PDF over the mail file and hands it to the
    // mail service; true when the mail was handed over.
    bool ToolButton2Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    // Sizes the window within its screen and zooms the page to its width.
    void fitToPageWidth();

    ReportDocument m_document;
    int m_page = 0;
    double m_zoom = 1.0;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_pageView = nullptr;
    QScrollArea *m_scroll = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_mailButton = nullptr;
};

// Shows the preview of a report modally.
void previewReport(const ReportDocument &document, QWidget *parent = nullptr);

} // namespace tmr
