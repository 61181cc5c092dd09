/*
 * Lets a user edit a report template as text and see the pages it yields. The text goes through
 * parseReportTemplate and renderForUser into m_document, from which the page labels are drawn; a
 * template error empties m_document and takes the place of the pages. Rendering is started by the
 * timer after typing, and directly by the constructor, by opening a file and by the report
 * preview. m_savedText follows each opened file and each completed save, and done() compares the
 * editor with it to decide whether to ask about saving.
 */
#include "foundation/ui/print/report_designer_window.h"
#include "db/db_error.h"
#include "foundation/data/data_module.h"
#include "foundation/data/protected_data.h"
#include "foundation/data/rights.h"
#include "foundation/print/report_template.h"
#include "foundation/print/report_template_renderer.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Pause after the last keystroke before the preview is rendered again.
constexpr int kRenderDelayMs = 600;
// Resolution of the preview's pages; a long report shows its first pages.
constexpr double kPreviewDpi = 48;
constexpr int kPreviewPages = 20;

// The template's statements run as the saved queries' do: for a user who is
// no administrator on a restricted reading connection (no writing, no
// stored passwords, the time limit).
ReportDocument renderForUser(const ReportTemplate &t)
{
    TDANE *dane = TDANE::current();
    if (IsAdministrator() || !dane || !dane->DatabaseOpen())
        return renderReportTemplate(t, OpenConnectionOrNone(), QtTextMeasure());
    // Declared outside the try block because the connection must stay open until the report below
    // is rendered; it is released when the function returns.
    std::unique_ptr<db::RestrictedReading> restricted;
    try {
        restricted = OpenRestrictedReading(dane->settings());
    } catch (const db::DbError &e) {
        // renderPreview catches only ReportTemplateError, so a failed connection is turned into
        // one and its engine message appears in place of the pages.
        throw ReportTemplateError(t.fileName, 0, u"zapytania nie mogą być wykonane"_s, e.engineMessage());
    }
    return renderReportTemplate(t, *restricted, dane->settings().engine(), QtTextMeasure());
}

} // namespace

ReportDesignerWindow::ReportDesignerWindow(QWidget *parent) : QDialog(parent), m_fileName(u"Nowy.xml"_s)
{
    setObjectName(u"ReportDesigner"_s);
    setWindowTitle(u"Edytor Wydruków"_s);

    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    const auto addButton = [this, buttons](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        // Push buttons in a QDialog are auto-default, so Enter pressed outside the editor could
        // otherwise trigger one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton(u"Otworz"_s, u"Otwórz"_s), &QPushButton::clicked, this, &ReportDesignerWindow::openTemplate);
    QPushButton *save = addButton(u"Zapisz"_s, u"Zapisz"_s);
    connect(save, &QPushButton::clicked, this, &ReportDesignerWindow::saveTemplate);
    // The folder's templates serve every user of the installation.
    save->setEnabled(IsAdministrator());
    connect(addButton(u"Podglad"_s, u"Podgląd"_s), &QPushButton::clicked, this,
            &ReportDesignerWindow::showReportPreview);
    buttons->addStretch(1);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(u"PageCount"_s);
    buttons->addWidget(m_pageCount);
    layout->addLayout(buttons);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_editor = new QPlainTextEdit(splitter);
    m_editor->setObjectName(u"Editor"_s);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_error = new QLabel(right);
    m_error->setObjectName(u"TemplateError"_s);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->hide();
    rightLayout->addWidget(m_error);
    m_scroll = new QScrollArea(right);
    m_scroll->setObjectName(u"Preview"_s);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidgetResizable(true);
    m_pages = new QWidget(m_scroll);
    m_pagesLayout = new QVBoxLayout(m_pages);
    m_pagesLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setWidget(m_pages);
    rightLayout->addWidget(m_scroll, 1);
    splitter->addWidget(m_editor);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kRenderDelayMs);
    connect(m_timer, &QTimer::timeout, this, &ReportDesignerWindow::renderPreview);
    // Each change restarts the single-shot countdown: with keystrokes at 0 and 400 ms the preview
    // is rendered once, at about 1000 ms.
    connect(m_editor, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));

    resize(qRound(1100 * WidthScale()), 700);
    m_editor->setPlainText(newReportTemplateText());
    // Read back from the editor instead of kept from the source, because the editor normalises
    // line ends; comparing with the raw text could report a change nobody made.
    m_savedText = m_editor->toPlainText();
    m_timer->stop();
    renderPreview();
}

QString ReportDesignerWindow::errorText() const
{
    return m_previewShown ? QString() : m_error->text();
}

void ReportDesignerWindow::showError(const QString &text)
{
    // The document is dropped together with the flag, so document() does not return the report of
    // an earlier text. The old page labels stay in the hidden scroll area until the next
    // successful render replaces them.
    m_previewShown = false;
    m_document = ReportDocument();
    m_error->setText(text);
    m_error->show();
    m_scroll->hide();
    m_pageCount->clear();
}

void ReportDesignerWindow::renderPreview()
{
    // A direct call already covers the latest text, so a countdown still running would only render
    // it a second time.
    m_timer->stop();
    try {
        const ReportTemplate t = parseReportTemplate(m_editor->toPlainText(), m_fileName, reportTemplateFolder());
        m_document = renderForUser(t);
    } catch (const ReportTemplateError &e) {
        showError(e.detail().isEmpty() ? e.message() : e.message() + u"\n"_s + e.detail());
        return;
    }
    // takeAt() hands over the layout item but deletes neither it nor its widget, so both are
    // deleted here. This happens only after a successful render.
    while (QLayoutItem *item = m_pagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A report of 35 pages gets 20 page labels, while the count set below still says 35.
    for (int p = 0; p < std::min(m_document.pageCount(), kPreviewPages); ++p) {
        auto *page = new QLabel(m_pages);
        page->setObjectName(u"Page"_s + QString::number(p + 1));
        page->setPixmap(QPixmap::fromImage(renderReportPage(m_document, p, kPreviewDpi)));
        m_pagesLayout->addWidget(page);
    }
    m_pageCount->setText(u"Stron: "_s + QString::number(m_document.pageCount()));
    m_previewShown = true;
    m_error->clear();
    m_error->hide();
    m_scroll->show();
}

bool ReportDesignerWindow::openTemplate()
{
    FileDialogRequest request;
    request.title = u"Otwórz"_s;
    request.proposedName = QDir(reportTemplateFolder()).filePath(m_fileName);
    request.filter = u"xml (*.xml)"_s;
    request.defaultSuffix = u"xml"_s;
    const std::optional<QString> chosen = askOpenFileName(this, request);
    // No answer and an empty name both count as cancelled.
    if (!chosen || chosen->isEmpty())
        return false;
    // The file is opened before any member changes, so a failure leaves the editor's text and its
    // file name as they were.
    QFile file(*chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        error(u"Nie można odczytać pliku "_s + *chosen);
        return false;
    }
    // Only the bare name is kept. A template opened from another folder is therefore proposed, and
    // saved, in the template folder.
    m_fileName = QFileInfo(*chosen).fileName();
    m_editor->setPlainText(QString::fromUtf8(file.readAll()));
    m_savedText = m_editor->toPlainText();
    // Setting the text started the countdown; rendering now stops it. The result is true even when
    // the template has errors, as it tells only that the file was read.
    renderPreview();
    return true;
}

bool ReportDesignerWindow::saveTemplate()
{
    // Checked here as well as on the button, because this is a public slot and done() also reaches
    // it through the save question.
    if (!IsAdministrator()) {
        info(QString::fromUtf16(TemplateSaveRefusedText));
        return false;
    }
    FileDialogRequest request;
    request.title = u"Zapisz"_s;
    request.proposedName = QDir(reportTemplateFolder()).filePath(m_fileName);
    request.filter = u"xml (*.xml)"_s;
    request.defaultSuffix = u"xml"_s;
    const std::optional<QString> chosen = askSaveFileName(this, request);
    if (!chosen || chosen->isEmpty())
        return false;
    // Templates are read from the program's folder only, so they are saved there.
    QString name = QFileInfo(*chosen).fileName();
    // "faktura" becomes "faktura.xml", while "faktura.XML" stays as typed.
    if (!name.endsWith(u".xml"_s, Qt::CaseInsensitive))
        name += u".xml"_s;
    const QString path = QDir(reportTemplateFolder()).filePath(name);
    // The dialog asked about the file it chose, not about a template of that
    // name beside the program, which the save would replace.
    if (QFileInfo::exists(path) && QFileInfo(*chosen).absoluteFilePath() != QFileInfo(path).absoluteFilePath()
        && !askDestructive(TemplateReplaceQuestion(name)))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing template intact. An empty text writes 0 bytes, which is not an
    // error; only a negative result is.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_editor->toPlainText().toUtf8()) < 0 || !file.commit()) {
        error(u"Nie można zapisać pliku "_s + path);
        return false;
    }
    // Set only after the commit: after a failed save the text still counts as changed and closing
    // asks again.
    m_fileName = name;
    m_savedText = m_editor->toPlainText();
    return true;
}

void ReportDesignerWindow::done(int result)
{
    // Accepting, rejecting and closing a visible dialog all arrive at done(), so the question is
    // asked here once for all of them. Returning without calling the base method keeps the window
    // open.
    if (!mayCloseAfterSaveQuestion(m_editor->toPlainText() != m_savedText, [this] { return saveTemplate(); }))
        return;
    QDialog::done(result);
}

void ReportDesignerWindow::showReportPreview()
{
    // Rendered afresh, as the text may have changed within the timer's pause and m_document would
    // then be behind it.
    renderPreview();
    if (!m_previewShown) {
        error(m_error->text());
        return;
    }
    previewReport(m_document, this);
}

void OpenReportDesigner(QWidget *owner)
{
    // The window lives on the stack, so its text and file name last no longer than this call; each
    // opening starts from the new template.
    ReportDesignerWindow window(owner);
    FitAndCentre(&window, owner);
    showModal(window);
}

} // namespace tmr
