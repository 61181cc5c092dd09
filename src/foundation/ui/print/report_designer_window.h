#pragma once

// "Edytor Wydruków": the report template editor of the program (the module
// library has none). The template's text on the left, beside it a preview
// rendered again shortly after the text stops changing, with the
// variables' default values and the data sets run on the current database;
// a text that does not render shows its message in place of the preview.
// For a user who is no administrator the preview's statements run on a
// restricted reading connection, as his saved queries do, and "Zapisz" is
// refused: the program's folder holds the templates of every user.

#include "foundation/print/report_document.h"
#include "foundation/ui/shell/openers.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace tmr {

// What "Zapisz" tells a user who is no administrator.
inline constexpr char16_t TemplateSaveRefusedText[] =
    u"Szablony wydruków zapisuje tylko administrator: zapisany szablon zmienia wydruk wszystkim użytkownikom.";

// Asked before a save replaces another template of that name.
inline QString TemplateReplaceQuestion(const QString &name)
{
    return QStringLiteral("Szablon wydruku „") + name + QStringLiteral("” już istnieje.\rCzy zastąpić go ?");
}

// The template editor window.
class ReportDesignerWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ReportDesignerWindow(QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    // The last rendered report; meaningful while previewShown().
    const ReportDocument &document() const { return m_document; }
    bool previewShown() const { return m_previewShown; }
    // The message shown in place of the preview ("" while it shows).
    QString errorText() const;
    // The file "Zapisz" proposes and "Otwórz" last read ("Nowy.xml" at first).
    const QString &fileName() const { return m_fileName; }

public slots:
    // Renders the editor's text into the preview now.
    void renderPreview();
    // "Otwórz": reads a template of the program's folder into the editor.
    bool openTemplate();
    // "Zapisz": writes the editor's text into the program's folder as ".xml"
    // (administrators only).
    bool saveTemplate();
    // "Podgląd": the rendered report in the report preview.
    void showReportPreview();
    // Closing with the text changed since it was opened or saved asks
    // "Czy zapisać zmiany ?" first ("Tak" closes only after a save).
    void done(int result) override;

private:
    void showError(const QString &text);

    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_pageCount = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_pages = nullptr;
    QVBoxLayout *m_pagesLayout = nullptr;
    QTimer *m_timer = nullptr;
    ReportDocument m_document;
    bool m_previewShown = false;
    QString m_fileName;
    QString m_savedText; // the text as last opened or saved
};

// OpenReportDesigner: the editor on a new, empty template, modal.
void OpenReportDesigner(QWidget *owner = nullptr);

} // namespace tmr
