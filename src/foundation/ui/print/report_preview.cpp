/*
 * Shows a rendered report one page at a time and passes it to a printer, a PDF file or the mailer.
 * Paging and zooming change m_page or m_zoom and then call refresh(), which brings the page number
 * into range and draws that page. The PDF and mail buttons work on the one ReportMailValues of the
 * process, which carries file names, mail texts and the save-on-close flag from one preview to the
 * next.
 */
#include "foundation/ui/print/report_preview.h"

#include "foundation/print/line_printer.h"
#include "foundation/data/registry_settings.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/windows/screen_fit.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/messages.h"
#include "platform/private_files.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr double kScreenDpi = 96.0;
// Room beside the page in the preview's scroll area, each side.
constexpr int kPageViewMargin = 4;

ReportMailer &mailer()
{
    // A function-local static is created on first use, so the mailer can be set from any point of
    // the start-up. It is empty until then, which reportMailerSet() tests.
    static ReportMailer instance;
    return instance;
}

QToolButton *addButton(QToolBar *bar, const QString &name, const QIcon &icon, const QString &text)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setIcon(icon);
    // An icon theme need not have the icon asked for; the text keeps such a button recognisable.
    if (icon.isNull())
        button->setText(text);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// The first PDF name a preview proposes: the report's title as a file name
// in the screen folder ("Raport.pdf" for a report without a title).
QString titlePdfFileName(const QString &title)
{
    QString name;
    // simplified() first trims the title and turns tabs and line breaks into single spaces;
    // characters not allowed in file names then become underscores, so "Lista 3/5" gives "Lista
    // 3_5.pdf".
    for (const QChar c : title.simplified())
        name += QStringView(u"/\\:*?\"<>|").contains(c) || c.unicode() < 32 ? u'_' : c;
    if (name.isEmpty())
        name = u"Raport"_s;
    return screenFolderPath(name + u".pdf"_s);
}

} // namespace

ReportMailValues &reportMailValues()
{
    // Handed out by reference: what a caller sets here stays in force for later previews until it
    // is changed or a save clears it.
    static ReportMailValues values;
    return values;
}

void setReportMailer(ReportMailer function)
{
    mailer() = std::move(function);
}

bool reportMailerSet()
{
    return bool(mailer());
}

ReportPreview::ReportPreview(ReportDocument document, QWidget *parent)
    : QDialog(parent), m_document(std::move(document))
{
    setObjectName(u"TQRStandardPreview"_s);
    setWindowTitle(m_document.title);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    layout->addWidget(m_toolBar);

    QStyle *s = style();
    connect(addButton(m_toolBar, u"FirstPage"_s, s->standardIcon(QStyle::SP_MediaSkipBackward), u"|<"_s),
            &QToolButton::clicked, this, &ReportPreview::firstPage);
    connect(addButton(m_toolBar, u"PrevPage"_s, s->standardIcon(QStyle::SP_MediaSeekBackward), u"<"_s),
            &QToolButton::clicked, this, &ReportPreview::previousPage);
    m_pageLabel = new QLabel(m_toolBar);
    m_pageLabel->setObjectName(u"PageLabel"_s);
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    m_toolBar->addWidget(m_pageLabel);
    connect(addButton(m_toolBar, u"NextPage"_s, s->standardIcon(QStyle::SP_MediaSeekForward), u">"_s),
            &QToolButton::clicked, this, &ReportPreview::nextPage);
    connect(addButton(m_toolBar, u"LastPage"_s, s->standardIcon(QStyle::SP_MediaSkipForward), u">|"_s),
            &QToolButton::clicked, this, &ReportPreview::lastPage);
    m_toolBar->addSeparator();
    connect(addButton(m_toolBar, u"ZoomOut"_s, QIcon::fromTheme(u"zoom-out"_s), u"-"_s), &QToolButton::clicked,
            this, &ReportPreview::zoomOut);
    connect(addButton(m_toolBar, u"ZoomIn"_s, QIcon::fromTheme(u"zoom-in"_s), u"+"_s), &QToolButton::clicked,
            this, &ReportPreview::zoomIn);
    m_toolBar->addSeparator();
    connect(addButton(m_toolBar, u"PrintButton"_s, QIcon::fromTheme(u"document-print"_s), u"Drukuj"_s),
            &QToolButton::clicked, this, &ReportPreview::printReport);
    // The program's two buttons, without caption or hint of their own.
    m_saveButton = addButton(m_toolBar, u"ToolButton3"_s, s->standardIcon(QStyle::SP_DialogSaveButton), u"PDF"_s);
    connect(m_saveButton, &QToolButton::clicked, this, &ReportPreview::ToolButton3Click);
    m_mailButton = addButton(m_toolBar, u"ToolButton2"_s, QIcon::fromTheme(u"mail-send"_s), u"@"_s);
    connect(m_mailButton, &QToolButton::clicked, this, &ReportPreview::ToolButton2Click);
    m_toolBar->addSeparator();
    connect(addButton(m_toolBar, u"ExitButton"_s, s->standardIcon(QStyle::SP_DialogCloseButton), u"Zamknij"_s),
            &QToolButton::clicked, this, &ReportPreview::close);

    // Buttons are toolbar widgets: hide their actions, not the buttons.
    const bool exportAllowed = reportMailValues().exportAllowed;
    // Both conditions are read once, while the window is built. The export flag and the mailer
    // must therefore be set before a preview is created; changing them later does not affect its
    // buttons.
    for (QAction *action : m_toolBar->actions()) {
        QWidget *widget = m_toolBar->widgetForAction(action);
        if (widget == m_saveButton)
            action->setVisible(exportAllowed);
        else if (widget == m_mailButton)
            action->setVisible(exportAllowed && reportMailerSet());
    }
    // Ctrl+S saves the PDF as its button does, where that is offered.
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, [this, exportAllowed] {
        if (exportAllowed)
            ToolButton3Click();
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel(m_scroll);
    m_pageView->setObjectName(u"PageView"_s);
    m_scroll->setWidget(m_pageView);
    layout->addWidget(m_scroll, 1);

    // This comes before refresh() because it sets the zoom at which the first page is drawn.
    fitToPageWidth();
    refresh();
}

void ReportPreview::fitToPageWidth()
{
    // The window takes the screen's height and the page's width at full
    // size where the screen is wide enough; on a narrower screen the page
    // is zoomed out to the width there is.
    const QRect area = AvailableScreenArea(parentWidget() ? parentWidget()->window() : this);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // Everything in the window's width that is not page: the scroll area's frame on both sides, a
    // vertical scroll bar and the margins.
    const int chrome = 2 * m_scroll->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)
                     + 2 * kPageViewMargin;
    // The page size is in millimetres: a page 210 mm wide gives 210 / 25.4 * 96, about 793.7
    // pixels.
    const double pageWidth = m_document.pageSize().width() / 25.4 * kScreenDpi;
    const int width = area.isValid() ? std::min(area.width(), int(std::ceil(pageWidth)) + chrome)
                                     : int(std::ceil(pageWidth)) + chrome;
    const int height = area.isValid() ? area.height() - titleBar : 1000;
    // With 700 pixels of screen width and a chrome of 30, that page gets a zoom of 670 / 793.7,
    // about 0.84. On a wide screen the rounded-up width gives slightly more than 1, which the
    // clamp cuts to 1.0. A page without width would divide by zero and keeps the zoom as it is.
    if (pageWidth > 0)
        m_zoom = std::clamp((width - chrome) / pageWidth, 0.25, 1.0);
    resize(width, std::max(height, 200));
}

void ReportPreview::refresh()
{
    const int count = m_document.pageCount();
    // The single place that keeps the page number in range, so the paging slots need no checks: on
    // the last of 5 pages, index 4, "next" asks for 5 and gets 4 again. The inner max keeps the
    // upper bound at 0 for an empty report, as std::clamp needs bounds in order.
    m_page = std::clamp(m_page, 0, std::max(0, count - 1));
    m_pageLabel->setText(QString::number(count == 0 ? 0 : m_page + 1) + u" / "_s + QString::number(count));
    if (count == 0) {
        m_pageView->clear();
        return;
    }
    // The page is drawn again at the zoomed resolution instead of scaling a finished picture, so
    // the text stays sharp.
    const QImage image = renderReportPage(m_document, m_page, kScreenDpi * m_zoom);
    m_pageView->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself here, so the label must take the
    // picture's size for the scroll range to be right.
    m_pageView->resize(image.size());
}

void ReportPreview::showPage(int page)
{
    m_page = page;
    refresh();
}

void ReportPreview::firstPage()
{
    showPage(0);
}

void ReportPreview::previousPage()
{
    showPage(m_page - 1);
}

void ReportPreview::nextPage()
{
    showPage(m_page + 1);
}

void ReportPreview::lastPage()
{
    showPage(m_document.pageCount() - 1);
}

void ReportPreview::zoomIn()
{
    // Six steps up from 1.0 give about 3.81 and the seventh is cut to 4.0. Zooming out from there
    // gives 3.2, so the steps do not retrace exactly after reaching a limit.
    m_zoom = std::min(4.0, m_zoom * 1.25);
    refresh();
}

void ReportPreview::zoomOut()
{
    m_zoom = std::max(0.25, m_zoom / 1.25);
    refresh();
}

void ReportPreview::printReport()
{
    if (!printerInstalled()) {
        warning(noPrinterWarningText());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The document's printer and copies only preset the dialog. It edits this same QPrinter, so
    // the user's choices are what the report is printed with.
    if (!m_document.printerName.isEmpty())
        printer.setPrinterName(m_document.printerName);
    printer.setCopyCount(std::max(1, m_document.copies));
    QPrintDialog dialog(&printer, this);
    if (showModal(dialog) != QDialog::Accepted)
        return;
    if (!printReportDocument(m_document, printer))
        warning(noPrinterWarningText());
}

QString ReportPreview::mailPdfFileName()
{
    const QString last = reportMailValues().lastPdfFileName;
    if (!last.isEmpty())
        return last;
    return screenFolderPath(u"Raport.pdf"_s);
}

bool ReportPreview::ToolButton3Click()
{
    ReportMailValues &values = reportMailValues();
    QString fileName = values.lastPdfFileName;
    // Saving on close goes without the dialog, as long as there is a name to
    // save under.
    if (!values.saveOnClose || fileName.isEmpty()) {
        FileDialogRequest request;
        request.title = u"Zapis raportu do pdf"_s;
        // A name set for this save goes before the last one used, and the title serves only when
        // there is neither.
        request.proposedName = !values.proposedPdfName.isEmpty() ? values.proposedPdfName
                             : !fileName.isEmpty()              ? fileName
                                                                : titlePdfFileName(m_document.title);
        request.filter = u"pdf (*.pdf)"_s;
        request.defaultSuffix = u"pdf"_s;
        const std::optional<QString> chosen = askSaveFileName(this, request);
        if (!chosen || chosen->isEmpty()) {
            // The flag is shared by the process, so it is cleared on cancelling too; otherwise it
            // would carry over to the next preview that closes.
            values.saveOnClose = false;
            return false;
        }
        fileName = *chosen;
    }
    // Cleared before writing, so a failed write ends the request as well. The file names below
    // change only after a successful write, which leaves the proposal in place for another try.
    values.saveOnClose = false;
    if (!writeReportPdf(m_document, fileName)) {
        error(u"Błąd otwarcia pliku : "_s + fileName);
        return false;
    }
    values.lastPdfFileName = fileName;
    values.proposedPdfName.clear();
    return true;
}

bool ReportPreview::ToolButton2Click()
{
    const QString fileName = mailPdfFileName();
    if (QFileInfo::exists(fileName)) {
        // Removed first so that a file from an earlier mailing is not taken for the new one.
        QFile::remove(fileName);
        if (QFileInfo::exists(fileName)) {
            // The old file stays; the new one is written over it if possible,
            // and only a file written now is mailed.
            warning(u"Błąd kasowania pliku :"_s + fileName);
        }
    } else {
        // Needed only when the file is absent, as an existing file already has its folder.
        makePrivateFolder(QFileInfo(fileName).absolutePath());
    }
    if (!writeReportPdf(m_document, fileName)) {
        error(u"Błąd otwarcia pliku : "_s + fileName);
        return false;
    }
    // The PDF has been written by now and stays on disk, although the result is false.
    if (!reportMailerSet())
        return false;
    const ReportMailValues &values = reportMailValues();
    ReportMailRequest request;
    request.to = values.recipient;
    request.subject = values.subject;
    request.body = values.body;
    // The PDF must come first: reportMailRequestList numbers the attachments in this order.
    request.attachments << fileName << values.extraAttachments;
    // The mailer returns nothing, so true means that the request was handed over, not that the
    // mail was sent.
    mailer()(request);
    return true;
}

void ReportPreview::closeEvent(QCloseEvent *event)
{
    // The result is not looked at: the window closes even when the save is cancelled or fails.
    if (reportMailValues().saveOnClose)
        ToolButton3Click();
    QDialog::closeEvent(event);
}

void previewReport(const ReportDocument &document, QWidget *parent)
{
    // A printout without a page (a month without its row) says so instead
    // of showing an empty grey preview.
    if (document.pageCount() == 0) {
        info(u"Brak danych do wydruku."_s, document.title);
        return;
    }
    // The constructor takes the document by value, so the preview works on its own copy.
    ReportPreview preview(document, parent);
    showModal(preview);
}

} // namespace tmr
