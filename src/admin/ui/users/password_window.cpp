/*
 * Takes a new password twice and passes both texts to admin::ChangePassword, which decides the
 * outcome. ShowModal empties the fields through FormShow, runs the modal loop and then sets
 * ownPassword back to true. Zmien reports each outcome in a message box and closes the window only
 * after a change; a refusal or an error leaves it open for another try.
 */
#include "admin/ui/users/password_window.h"

#include "admin/users/passwords.h"
#include "foundation/data/data_module.h"
#include "foundation/data/query_errors.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

QString caption()
{
    return QString::fromUtf16(admin::PasswordChangeCaption);
}

// Every box of the window: task-modal, a warning icon and OK.
void tell(const QString &text)
{
    showMessage(Message{MessageKind::Warning, text, caption(), MessageIcon::Warning, true});
}

QLineEdit *passwordEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(u"lineedit-password-character: 42;"_s); // "*"
    // The length limit is enforced while typing, so a longer pasted text is cut to it.
    edit->setMaxLength(admin::PasswordMaxLength);
    return edit;
}

} // namespace

TSYSF8::TSYSF8(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SYSF8"_s);
    setWindowTitle(caption());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    EHaslo1 = passwordEdit(u"EHaslo1"_s, this);
    EHaslo2 = passwordEdit(u"EHaslo2"_s, this);
    auto *form = new QFormLayout;
    form->addRow(u"Nowe hasło :"_s, EHaslo1);
    form->addRow(u"Powtórz hasło :"_s, EHaslo2);

    BAbort = new QPushButton(u"Przerwij"_s, this);
    BAbort->setObjectName(u"BAbort"_s);
    // A focused auto-default button would take over Enter; with it off, Enter stays with BZmien.
    BAbort->setAutoDefault(false);
    BZmien = new QPushButton(u"Zmień"_s, this);
    BZmien->setObjectName(u"BZmien"_s);
    BZmien->setDefault(true);
    connect(BZmien, &QPushButton::clicked, this, &TSYSF8::Zmien);
    connect(BAbort, &QPushButton::clicked, this, &TSYSF8::Abort);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BZmien);
    buttons->addWidget(BAbort);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TSYSF8::ShowModal()
{
    FormShow();
    int result = showModal(*this);
    // The window is kept between showings, so a caller that clears the flag must do so before each
    // ShowModal; otherwise the next showing counts as the user's own password.
    ownPassword = true;
    return result;
}

void TSYSF8::FormShow()
{
    // The name is given outright because the object name is SYSF8, without the T.
    setWindowTitle(ServiceCaption(caption(), u"TSYSF8"_s));
    EHaslo1->clear();
    EHaslo2->clear();
    EHaslo1->setFocus();
}

void TSYSF8::Zmien()
{
    // This starting value is never reported: the call either replaces it or throws, and the catch
    // returns before the message.
    admin::PasswordChangeResult result = admin::PasswordChangeResult::NoUser;
    try {
        result = admin::ChangePassword(dataModule().POLACZENIE(), wSYSTEM[SystemSlot::Nick], EHaslo1->text(),
                                       EHaslo2->text(), ownPassword);
    } catch (...) {
        // Both fields keep their text after a failed write, so the user can press the button again
        // without retyping.
        ReportWriteError(WriteAction::Save, u"hasła"_s);
        EHaslo1->setFocus();
        return;
    }
    tell(admin::PasswordChangeMessage(result));
    if (result == admin::PasswordChangeResult::Changed) {
        done(ResultChanged);
        return;
    }
    // Reached on a refusal, after its message; the typed texts stay and can be corrected.
    EHaslo1->setFocus();
}

void TSYSF8::Abort()
{
    // The result 3 lets the caller tell this button from a change, which gives 6.
    done(ResultAbort);
}

TSYSF8 &passwordWindow()
{
    return keptWindow<TSYSF8>();
}

} // namespace tmr
