/*
 * Formats the text of a QTextEdit from a row of buttons and font boxes, and sets such an editor in
 * a dialog that edits one field of a record. Character changes are merged into the editor as a
 * format holding just what is to change; the editor's own signals then lead back to
 * updateFromSelection, which brings the controls in line. The dialog reads its inputs and the
 * stored text in showEvent, so the caller must set them before showing it. Its done writes a
 * changed text back, posts the row and stores the placement, in that order.
 */
#include "foundation/ui/text/rich_text_editor.h"

#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/dialogs/style_dialogs.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/text/rtf_text.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

// The editor is kept as a plain pointer and not owned, so it must live as long as the toolbar is
// used; in TSYSF18 both are children of the dialog.
RichTextToolbar::RichTextToolbar(QTextEdit *editor, QWidget *parent)
    : QWidget(parent), m_editor(editor)
{
    setObjectName(u"RichTextToolbar"_s);
    auto button = [this](const QString &text, const QString &name, const QString &tip, bool checkable) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setCheckable(checkable);
        return b;
    };
    FontName = new QComboBox(this);
    FontName->setObjectName(u"FontName"_s);
    QStringList families = QFontDatabase::families();
    std::sort(families.begin(), families.end());
    FontName->addItems(families);
    FontSize = new QComboBox(this);
    FontSize->setObjectName(u"FontSize"_s);
    FontSize->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        FontSize->addItem(QString::number(size));
    BoldButton = button(u"B"_s, u"BoldButton"_s, u"Pogrubienie"_s, true);
    ItalicButton = button(u"I"_s, u"ItalicButton"_s, u"Kursywa"_s, true);
    UnderlineButton = button(u"U"_s, u"UnderlineButton"_s, u"Podkreślenie"_s, true);
    FontButton = button(u"Czcionka"_s, u"FontButton"_s, u"Czcionka"_s, false);
    LeftAlign = button(u"Do lewej"_s, u"LeftAlign"_s, u"Wyrównaj do lewej"_s, true);
    CenterAlign = button(u"Wyśrodkuj"_s, u"CenterAlign"_s, u"Wyśrodkuj"_s, true);
    RightAlign = button(u"Do prawej"_s, u"RightAlign"_s, u"Wyrównaj do prawej"_s, true);
    QFont font = BoldButton->font();
    font.setBold(true);
    BoldButton->setFont(font);
    font = ItalicButton->font();
    font.setItalic(true);
    ItalicButton->setFont(font);
    font = UnderlineButton->font();
    font.setUnderline(true);
    UnderlineButton->setFont(font);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FontName);
    layout->addWidget(FontSize);
    for (QToolButton *b : {BoldButton, ItalicButton, UnderlineButton, FontButton, LeftAlign, CenterAlign, RightAlign})
        layout->addWidget(b);
    layout->addStretch();

    for (QToolButton *b : {BoldButton, ItalicButton, UnderlineButton})
        connect(b, &QToolButton::clicked, this, [this, b] { applyStyle(b); });
    connect(FontButton, &QToolButton::clicked, this, &RichTextToolbar::chooseFont);
    connect(LeftAlign, &QToolButton::clicked, this, [this] { applyAlignment(Qt::AlignLeft); });
    connect(CenterAlign, &QToolButton::clicked, this, [this] { applyAlignment(Qt::AlignHCenter); });
    connect(RightAlign, &QToolButton::clicked, this, [this] { applyAlignment(Qt::AlignRight); });
    // textActivated reports only a choice made by the user, so setting the boxes from
    // updateFromSelection does not come back as a change.
    connect(FontName, &QComboBox::textActivated, this, &RichTextToolbar::applyName);
    connect(FontSize, &QComboBox::textActivated, this, &RichTextToolbar::applySize);
    // Catches a typed size that is left with Tab or a click elsewhere, which textActivated does
    // not report. After Enter both may arrive, and the second sets the same size again.
    connect(FontSize->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { applySize(FontSize->currentText()); });
    // Both signals are needed: moving to a paragraph of another alignment may leave the character
    // format as it was, and a format may change while the cursor stays in place.
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &RichTextToolbar::updateFromSelection);
    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &RichTextToolbar::updateFromSelection);
    updateFromSelection();
}

void RichTextToolbar::mergeFormat(const QTextCharFormat &format)
{
    // The selection when there is one, else the typing attributes.
    m_editor->mergeCurrentCharFormat(format);
}

void RichTextToolbar::applyStyle(QToolButton *button)
{
    if (FUpdating || m_editor->isReadOnly())
        return;
    QTextCharFormat format;
    // clicked arrives after the button has flipped, so the checked state is already the wanted
    // one. A button that is neither bold nor italic counts as underline below.
    const bool on = button->isChecked();
    if (button == BoldButton)
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (button == ItalicButton)
        format.setFontItalic(on);
    else
        format.setFontUnderline(on);
    mergeFormat(format);
}

void RichTextToolbar::chooseFont()
{
    if (FUpdating || m_editor->isReadOnly())
        return;
    const std::optional<QFont> font = askFont(this, m_editor->currentCharFormat().font());
    if (font) {
        QTextCharFormat format;
        // Sets every property of the font at once, so a selection of mixed styles becomes uniform;
        // the other handlers leave the remaining properties alone.
        format.setFont(*font);
        mergeFormat(format);
    }
    updateFromSelection();
    m_editor->setFocus();
}

void RichTextToolbar::applySize(const QString &text)
{
    if (FUpdating || m_editor->isReadOnly())
        return;
    const QString typed = text.trimmed();
    bool ok = false;
    // Whole numbers only: " 12 " gives 12, while "10.5", "abc" and "-3" change nothing.
    const int size = typed.toInt(&ok);
    if (typed == u"0"_s || !ok || size <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(size);
    mergeFormat(format);
}

void RichTextToolbar::applyName(const QString &name)
{
    if (FUpdating || m_editor->isReadOnly() || name.isEmpty())
        return;
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    mergeFormat(format);
}

void RichTextToolbar::applyAlignment(Qt::Alignment alignment)
{
    if (FUpdating)
        return;
    if (!m_editor->isReadOnly())
        m_editor->setAlignment(alignment);
    // The three alignment buttons are not an exclusive group, and a click flips only the one
    // pressed. This refresh clears the other two, and checks a button again that was pressed while
    // already in force. It runs for a read-only text too, to undo the flip.
    updateFromSelection();
}

void RichTextToolbar::updateFromSelection()
{
    FUpdating = true;
    const QTextCharFormat format = m_editor->currentCharFormat();
    // Weights above bold show as bold as well.
    BoldButton->setChecked(format.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(format.fontItalic());
    UnderlineButton->setChecked(format.fontUnderline());
    // The box shows whole points, so 10.5 appears as 11; the text itself keeps its size.
    const int size = qRound(format.fontPointSize());
    FontSize->setEditText(QString::number(size == 0 ? 10 : size));
    const QStringList families = format.fontFamilies().toStringList();
    const QString name =
        families.isEmpty() || families.first().isEmpty() ? m_editor->font().family() : families.first();
    const int index = FontName->findText(name);
    if (index >= 0)
        FontName->setCurrentIndex(index);
    const Qt::Alignment alignment = m_editor->alignment() & Qt::AlignHorizontal_Mask;
    // Left is the absence of the other alignments. A justified paragraph leaves all three buttons
    // unchecked, as none stands for it.
    LeftAlign->setChecked(!(alignment & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
    CenterAlign->setChecked(alignment & Qt::AlignHCenter);
    RightAlign->setChecked(alignment & Qt::AlignRight);
    FUpdating = false;
}

QString TSYSF18::defaultCaption()
{
    return u"Dodatkowy opis pozycji"_s;
}

TSYSF18::TSYSF18(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SYSF18"_s);
    setWindowTitle(defaultCaption());
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(u"RichEdit1"_s);
    RichEdit1->setAcceptRichText(false); // pasted text takes the typing attributes
    Toolbar = new RichTextToolbar(RichEdit1, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar);
    layout->addWidget(RichEdit1, 1);
    resize(640, 420);
    // The size set above remains when no placement can be loaded; a failure is reported and the
    // dialog still opens.
    try {
        QString state;
        LoadSaveWindowPlacement(this, true, state);
    } catch (...) {
        reportCurrentException();
    }
}

void TSYSF18::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Loading the field again then would throw away the text being edited.
    if (!event->spontaneous()) {
        setWindowTitle(ServiceCaption(OPIS.isEmpty() ? defaultCaption() : OPIS, objectName()));
        zlAKT = false;
        const QString stored = ZRODLO && !POLE.isEmpty() ? ZRODLO->text(POLE) : QString();
        const RtfReadResult read = ReadRtf(stored, *RichEdit1->document());
        // done relies on this flag as well: a text that the editor cannot hold in full must never
        // be written back over the stored one.
        m_readOnly = TRYB == 1 || !ZRODLO || POLE.isEmpty() || read.outsideSubset;
        RichEdit1->setReadOnly(m_readOnly);
        // Loading is not an edit; from here on the modified flag stands for the user's own
        // changes, which is what done tests.
        RichEdit1->document()->setModified(false);
        RichEdit1->moveCursor(QTextCursor::Start);
        Toolbar->setEnabled(!m_readOnly);
        Toolbar->updateFromSelection();
        if (read.outsideSubset)
            info(QString::fromUtf16(RtfOutsideSubsetText));
    }
    QDialog::showEvent(event);
}

// Accepting, rejecting and closing the dialog all pass through here, and the result is not looked
// at before saving, so Escape stores the text too.
void TSYSF18::done(int result)
{
    try {
        if (ZRODLO && !m_readOnly && RichEdit1->document()->isModified()) {
            // A row already in edit or insert state is used as it is; edit() is called only for
            // one that is not.
            if (!ZRODLO->isEditing())
                ZRODLO->edit();
            ZRODLO->setValue(POLE, WriteRtf(*RichEdit1->document()));
        }
        // Separate from the write above: a row that was already being edited is posted even when
        // this text is unchanged or read-only.
        if (ZRODLO && ZRODLO->isEditing()) {
            ZRODLO->post();
            zlAKT = true;
        }
    } catch (...) {
        reportCurrentException();
        return; // the text stays open, not lost
    }
    // In a block of its own, so that a placement that cannot be stored is reported but does not
    // keep the dialog open after the row was posted.
    try {
        QString state;
        LoadSaveWindowPlacement(this, false, state);
    } catch (...) {
        reportCurrentException();
    }
    RichEdit1->document()->setModified(false);
    QDialog::done(result);
}

// The same object serves each call, so the values set for an earlier showing remain until the
// caller replaces them.
TSYSF18 &SYSF18()
{
    return keptWindow<TSYSF18>();
}

} // namespace tmr
