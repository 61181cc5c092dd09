/*
 * Shows a read-only text about a failed server connection in a modal dialog with a single closing
 * button. Open() is the usual way in: it stores the caller's text, and FormShow combines it with
 * the current server name just before the dialog appears.
 */
#include "foundation/ui/login/connection_error_dialog.h"

#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

} // namespace

TSYSF28::TSYSF28(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF28"_s);
    resize(640, 420);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setReadOnly(true);

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    XFBitBtn1 = new QPushButton(u"Przerwij"_s, panel);
    XFBitBtn1->setObjectName(u"XFBitBtn1"_s);
    XFBitBtn1->setDefault(true);
    connect(XFBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    buttons->addWidget(XFBitBtn1);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel);
}

void TSYSF28::FormShow()
{
    setWindowTitle(ServiceCaption(u"Błąd połączenia z serwerem"_s, objectName()));
    Memo1->clear();
    // The text is built at show time, so it uses the server slot and TEKST as they are at that
    // moment.
    Memo1->setPlainText(ConnectionErrorLines(wSYSTEM[SystemSlot::Server], TEKST).join(u'\n'));
}

int TSYSF28::ShowModal()
{
    FormShow();
    return showModal(*this);
}

void TSYSF28::Open(const QString &text)
{
    // The dialog lives on the stack: TEKST has to be set before ShowModal, which blocks until the
    // dialog closes, and the window is destroyed on return.
    TSYSF28 dialog;
    dialog.TEKST = text;
    dialog.ShowModal();
}

} // namespace tmr
