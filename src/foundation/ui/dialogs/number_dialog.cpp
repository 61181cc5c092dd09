/*
 * Asks the user for a number and plugs that question into document numbering. AskDocumentNumber
 * puts the current symbol into NowyNumer and shows the dialog; showEvent copies it into the edit,
 * and done copies the edit back. The dialog's result plays no part, since the text is handed back
 * either way.
 */
#include "foundation/ui/dialogs/number_dialog.h"

#include "foundation/data/document_numbering.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

TSYSF5::TSYSF5(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SYSF5"_s);
    m_caption = u"Zmiana numeru"_s;
    setWindowTitle(m_caption);

    m_label = new QLabel(u"Podaj nowy numer :"_s, this);
    m_label->setObjectName(u"Label1"_s);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(u"Edit1"_s);
    m_maskEdit = new QLineEdit(this);
    m_maskEdit->setObjectName(u"MaskEdit1"_s);
    m_maskEdit->hide();
    m_label->setBuddy(m_edit);

    m_cancel = new QPushButton(u"Anuluj"_s, this);
    m_cancel->setObjectName(u"Anuluj"_s);
    m_confirm = new QPushButton(u"Zatwierdź"_s, this);
    m_confirm->setObjectName(u"Zatwierdz"_s);
    m_confirm->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &TSYSF5::Anuluj);
    connect(m_confirm, &QPushButton::clicked, this, &TSYSF5::Zatwierdz);

    // The two edits share one place.
    auto *edits = new QGridLayout;
    edits->addWidget(m_edit, 0, 0);
    edits->addWidget(m_maskEdit, 0, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addLayout(edits);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void TSYSF5::setPrompt(const QString &caption, const QString &label)
{
    // Kept as well as set, because showEvent builds the title anew from m_caption. The new prompt
    // stays on this window until the next call.
    m_caption = caption;
    setWindowTitle(caption);
    m_label->setText(label);
}

void TSYSF5::Zatwierdz()
{
    accept();
}

void TSYSF5::Anuluj()
{
    reject();
}

void TSYSF5::done(int result)
{
    // Confirming and cancelling both end here, and NowyNumer is set before the dialog finishes, so
    // it is ready when exec() returns.
    NowyNumer = m_edit->text();
    QDialog::done(result);
}

void TSYSF5::showEvent(QShowEvent *event)
{
    setWindowTitle(ServiceCaption(m_caption, u"TSYSF5"_s));
    m_edit->setText(NowyNumer);
    // Selected, so that typing replaces the old number at once.
    m_edit->selectAll();
    m_edit->setFocus();
    QDialog::showEvent(event);
}

TSYSF5 &SYSF5()
{
    return keptWindow<TSYSF5>();
}

QString AskDocumentNumber(const QString &current)
{
    TSYSF5 &form = SYSF5();
    form.NowyNumer = current;
    // An installed runner gets the dialog unshown, so showEvent has not filled the edit. If the
    // runner answers without closing the dialog, the current symbol comes back unchanged.
    showModal(form);
    return form.NowyNumer;
}

void installNumberDialog()
{
    setDocumentNumberPrompt(&AskDocumentNumber);
}

} // namespace tmr
