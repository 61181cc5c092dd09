#include "admin/ui/queries/foreign_update_window.h"

#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

TForeignUpdate::TForeignUpdate(const QString &author, const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TForeignUpdate"_s);
    setWindowTitle(u"Uwaga !"_s);
    resize(640, 440);
    LPytanie = new QLabel(u"Uwaga ! To zapytanie zapisał "_s
                              + (author.isEmpty() ? u"inny użytkownik"_s : u"użytkownik "_s + author)
                              + u". Zmieni ono dane w bazie. Oto jego cała treść:"_s,
                          this);
    LPytanie->setWordWrap(true);
    MTresc = new QPlainTextEdit(this);
    MTresc->setObjectName(u"MTresc"_s);
    MTresc->setReadOnly(true);
    MTresc->setLineWrapMode(QPlainTextEdit::NoWrap);
    MTresc->setPlainText(text.trimmed());
    LCzyWykonac = new QLabel(u"Czy wykonać to zapytanie ?"_s, this);
    BTak = NamedButton(this, u"BTak"_s, u"Tak"_s);
    BNie = NamedButton(this, u"BNie"_s, u"Nie"_s);
    // Enter pressed to get on never runs the statement.
    BTak->setAutoDefault(false);
    BNie->setAutoDefault(true);
    BNie->setDefault(true);
    connect(BTak, &QPushButton::clicked, this, &QDialog::accept);
    connect(BNie, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BTak);
    buttons->addWidget(BNie);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LPytanie);
    // The field takes what the window has left; the buttons keep their place.
    layout->addWidget(MTresc, 1);
    layout->addWidget(LCzyWykonac);
    layout->addLayout(buttons);
    BNie->setFocus();
}

bool AskRunForeignUpdate(const QString &author, const QString &text, QWidget *parent)
{
    TForeignUpdate window(author, text, parent);
    return showModal(window) == QDialog::Accepted;
}

} // namespace tmr
