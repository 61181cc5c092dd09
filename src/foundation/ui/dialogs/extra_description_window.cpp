/*
 * Edits one text field of a record that belongs to the caller. showEvent binds the memo to field
 * POLE of ZRODLO, TekstClick inserts a text from the registered dictionary picker, and done
 * commits the memo and drops the binding. The window can serve one record after another, so no
 * binder may outlive its showing.
 */
#include "foundation/ui/dialogs/extra_description_window.h"

#include "foundation/ui/grid/field_binders.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

DictionaryTextPicker &pickerSlot()
{
    // Created at the first call, so a picker can be registered during static initialisation too.
    static DictionaryTextPicker picker;
    return picker;
}

} // namespace

void setDictionaryTextPicker(DictionaryTextPicker picker)
{
    pickerSlot() = std::move(picker);
}

const DictionaryTextPicker &dictionaryTextPicker()
{
    return pickerSlot();
}

QString TSYSF34::defaultCaption()
{
    return u"Dodatkowy opis pozycji"_s;
}

TSYSF34::TSYSF34(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SYSF34"_s);
    setWindowTitle(defaultCaption());

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    BTekst = new QPushButton(u"Tekst"_s, Panel1);
    BTekst->setObjectName(u"BTekst"_s);
    BTekst->setAutoDefault(false);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(BTekst);
    bar->addStretch();
    connect(BTekst, &QPushButton::clicked, this, &TSYSF34::TekstClick);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(u"DBMemo1"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(DBMemo1, 1);
    resize(560, 380);
    SLOWNIK = 0;
}

void TSYSF34::unbind()
{
    // Works with no binder as well: the QPointer is null when the binder is already gone, and
    // deleting null does nothing.
    delete m_binder.data();
    m_binder.clear();
}

void TSYSF34::showEvent(QShowEvent *event)
{
    setWindowTitle(OPIS.isEmpty() ? defaultCaption() : OPIS);
    // The old binder goes first, so that clearing the memo cannot reach the previous record
    // through it.
    unbind();
    DBMemo1->clear();
    if (ZRODLO && !POLE.isEmpty())
        m_binder = bindField(*ZRODLO, POLE, DBMemo1);
    DBMemo1->setReadOnly(TRYB == 1);
    Panel1->setVisible(SLOWNIK > 0 && bool(dictionaryTextPicker()));
    // A read-only text takes no ready texts either.
    BTekst->setEnabled(TRYB != 1 && m_binder);
    QDialog::showEvent(event);
}

void TSYSF34::TekstClick()
{
    const DictionaryTextPicker &pick = dictionaryTextPicker();
    if (!pick || SLOWNIK <= 0 || !ZRODLO || !m_binder || TRYB == 1)
        return;
    const std::optional<QString> chosen = pick(SLOWNIK, SLOWNIKN);
    // ZRODLO is tested again because the record may have been destroyed while the picker ran; the
    // QPointer is then null.
    if (!chosen || !ZRODLO)
        return;
    if (!ZRODLO->isEditing())
        ZRODLO->edit();
    // Into the caret's line: the text before the caret, the chosen text, the rest.
    QTextCursor cursor = DBMemo1->textCursor();
    // Moves the anchor to the caret and so drops a selection, which insertText would otherwise
    // replace. With the caret between "ab" and "cd", X gives "abXcd".
    cursor.setPosition(cursor.position());
    cursor.insertText(*chosen);
    DBMemo1->setTextCursor(cursor);
    m_binder->commit();
}

void TSYSF34::done(int result)
{
    // The memo is committed while its binder still exists; unbind deletes it.
    if (m_binder)
        m_binder->commit();
    unbind();
    SLOWNIK = 0;
    QDialog::done(result);
}

TSYSF34 &SYSF34()
{
    return keptWindow<TSYSF34>();
}

} // namespace tmr
