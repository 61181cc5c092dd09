#include "foundation/ui/print/smtp_window.h"

#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

TSYSF33::TSYSF33(const MailAccount &account, QWidget *parent)
    : QDialog(parent), m_account(account)
{
    setObjectName(u"SYSF33"_s);
    setWindowTitle(ServiceCaption(u"POCZTA"_s, u"TSYSF33"_s));

    EODBIORCA = NamedLineEdit(this, u"EODBIORCA"_s);
    ETEMAT = NamedLineEdit(this, u"ETEMAT"_s);
    EDW = NamedLineEdit(this, u"EDW"_s);
    EPLIK = NamedLineEdit(this, u"EPLIK"_s);
    Button1 = new QPushButton(u"załącznik"_s, this);
    Button1->setObjectName(u"Button1"_s);
    cbHTML = new QCheckBox(u"HTML"_s, this);
    cbHTML->setObjectName(u"cbHTML"_s);
    ESTATUS = new QLabel(this);
    ESTATUS->setObjectName(u"ESTATUS"_s);
    EBODY = new QPlainTextEdit(this);
    EBODY->setObjectName(u"EBODY"_s);
    BitBtn1 = new QPushButton(u"Wyślij"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    connect(BitBtn1, &QPushButton::clicked, this, &TSYSF33::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TSYSF33::Button1Click);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(EPLIK, 1);
    fileRow->addWidget(Button1);
    auto *fields = new QFormLayout;
    fields->addRow(u"Do :"_s, EODBIORCA);
    fields->addRow(u"Temat :"_s, ETEMAT);
    fields->addRow(u"DW :"_s, EDW);
    fields->addRow(u"Plik :"_s, fileRow);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbHTML);
    bottom->addWidget(ESTATUS, 1);
    bottom->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(EBODY, 1);
    layout->addLayout(bottom);
    resize(560, 420);

    // FormCreate: the settings were read with the account.
    if (!account.siteAccount && !account.configured)
        ESTATUS->setText(u"Brak poprawnych parametrów serwera"_s);
    EDW->setText(account.copyTo);
}

void TSYSF33::setForm(const MailForm &form)
{
    EODBIORCA->setText(form.to);
    ETEMAT->setText(form.subject);
    EDW->setText(form.copyTo);
    EPLIK->setText(form.attachment);
    EBODY->setPlainText(form.body);
    cbHTML->setChecked(form.html);
}

MailForm TSYSF33::form() const
{
    MailForm form;
    form.to = EODBIORCA->text();
    form.subject = ETEMAT->text();
    form.copyTo = EDW->text();
    form.attachment = EPLIK->text();
    form.body = EBODY->toPlainText();
    form.html = cbHTML->isChecked();
    return form;
}

void TSYSF33::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    Rezultat = sendMailForm(form(), m_account, true, [this](const QString &status) {
        ESTATUS->setText(status);
        ESTATUS->repaint();
    });
    BitBtn1->setEnabled(true);
}

void TSYSF33::Button1Click()
{
    FileDialogRequest request;
    request.proposedName = EPLIK->text();
    if (const std::optional<QString> path = askOpenFileName(this, request))
        EPLIK->setText(*path);
}

void TSYSF33::showEvent(QShowEvent *event)
{
    // FormShow; the window opens centred over its owner (or the screen).
    Rezultat = MailNotSent;
    if (!parentWidget()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void installMailWindow()
{
    setMailWindow([](const MailForm &form, const MailAccount &account) {
        TSYSF33 window(account, QApplication::activeWindow());
        window.setForm(form);
        showModal(window);
        return window.Rezultat;
    });
}

} // namespace tmr
