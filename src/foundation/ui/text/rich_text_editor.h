#pragma once

// The rich-text editor TSYSF18 and its formatting toolbar. The editor
// edits one rich-text field of a record buffer's current row, stored as RTF
// (rtf_text.h); the toolbar is a widget of its own, so other editors of
// rich text (company letters) use the same one.

#include "foundation/grid/record_buffer.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace tmr {

// Bold, italic, underline, the font dialog, the font's name and size, and
// the paragraph's alignment of a QTextEdit. Character changes act on the
// selection, or on the typing attributes when nothing is selected; the
// toolbar follows the selection.
class RichTextToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit RichTextToolbar(QTextEdit *editor, QWidget *parent = nullptr);

    QToolButton *BoldButton = nullptr;
    QToolButton *ItalicButton = nullptr;
    QToolButton *UnderlineButton = nullptr;
    QToolButton *FontButton = nullptr;
    QComboBox *FontName = nullptr;
    QComboBox *FontSize = nullptr;
    QToolButton *LeftAlign = nullptr;
    QToolButton *CenterAlign = nullptr;
    QToolButton *RightAlign = nullptr;

    // True while the toolbar is brought in line with the selection: the
    // handlers then do nothing.
    bool FUpdating = false;

public slots:
    // Shows the selection's styles, size ("10" for a size of 0), font name
    // (the editor's own when the selection names none) and alignment.
    void updateFromSelection();
    // The font dialog (askFont): the chosen font goes to the target.
    void chooseFont();
    // A typed or chosen size: "0" and text that is no whole number are ignored.
    void applySize(const QString &text);
    void applyName(const QString &name);

private:
    void applyStyle(QToolButton *button);
    void applyAlignment(Qt::Alignment alignment);
    void mergeFormat(const QTextCharFormat &format);

    QTextEdit *m_editor;
};

// TSYSF18: edits field POLE of ZRODLO's current row, a rich text stored as
// RTF; a stored text that is not RTF opens as plain text. The field is
// written only when the text was changed, so a text opened and closed
// keeps its stored form. A text holding what the editor cannot keep opens
// read-only with RtfOutsideSubsetText. Closing posts the row when it is in
// edit or insert state (zlAKT then true) and stores the placement; the
// caller clears ZRODLO afterwards.
class TSYSF18 : public QDialog
{
    Q_OBJECT

public:
    explicit TSYSF18(QWidget *parent = nullptr);

    static QString defaultCaption(); // "Dodatkowy opis pozycji"

    // Set by the caller before showing.
    QPointer<RecordBuffer> ZRODLO;
    QString POLE;
    int TRYB = 0;   // 1: read-only
    QString OPIS;   // caption; empty: the default one
    // Result: closing posted a pending change.
    bool zlAKT = false;

    QTextEdit *RichEdit1 = nullptr;
    RichTextToolbar *Toolbar = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_readOnly = false;
};

// The shared rich-text editor, created on first use.
TSYSF18 &SYSF18();

} // namespace tmr
