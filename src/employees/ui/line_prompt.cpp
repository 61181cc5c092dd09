/*
 * Runs one kept dialog as a question that returns a text. AskLine dresses the shared window, shows
 * it modally and reads Edit1 only after a confirmation; showEvent places the window and the focus
 * each time it appears.
 */
#include "employees/ui/line_prompt.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

TPRACOWF2::TPRACOWF2(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"PRACOWF2"_s);
    setModal(true);

    Label1 = new QLabel(u"Hasło :"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(Edit1);

    // Gets no caption here, since AskLine sets one for each question.
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"Przerwij"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    // accept() would end with 1, which AskLine would take for an abandoned prompt, because it
    // compares with PromptConfirmed.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(PromptConfirmed); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *line = new QHBoxLayout;
    line->addWidget(Label1);
    line->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addLayout(buttons);
    resize(340, 100);
}

void TPRACOWF2::showEvent(QShowEvent *event)
{
    // A screen area of 1920 x 1040 at the origin has its centre at 959, 519 and the 340 x 100
    // window at 169, 49, so it moves to 790, 470. The focus is set again because the reused window
    // may still have it on a button.
    QDialog::showEvent(event);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Edit1->setFocus();
}

TPRACOWF2 &PRACOWF2()
{
    return keptWindow<TPRACOWF2>();
}

std::optional<QString> AskLine(const QString &caption, const QString &label, const QString &button)
{
    TPRACOWF2 &form = PRACOWF2();
    form.setWindowTitle(caption);
    form.Label1->setText(label);
    form.BitBtn1->setText(button);
    form.Edit1->clear();
    if (showModal(form) != PromptConfirmed)
        return std::nullopt;
    return form.Edit1->text();
}

} // namespace tmr::employees
