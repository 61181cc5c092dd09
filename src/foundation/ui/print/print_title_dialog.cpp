/*
 * Lays out a small form with a title line, a date line and an OK button. OK just accepts the
 * dialog: the texts stay in the two public line edits for the caller to read, and neither is
 * checked here, so both may be empty.
 */
#include "foundation/ui/print/print_title_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tmr {

TDRUKTYT::TDRUKTYT(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TDRUKTYT"_s);
    setWindowTitle(u"Nazwa wydruku"_s);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(u"Podaj nazwę wydruku :"_s, this), 0, 0, 1, 2);
    Etytul = new QLineEdit(this);
    Etytul->setObjectName(u"Etytul"_s);
    Etytul->setMinimumWidth(420);
    layout->addWidget(Etytul, 1, 0, 1, 2);
    layout->addWidget(new QLabel(u"Data wydruku;"_s, this), 2, 0);
    EDATA = new QLineEdit(this);
    EDATA->setObjectName(u"EDATA"_s);
    layout->addWidget(EDATA, 2, 1);
    auto *ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"OK"_s);
    // Enter in either line edit then presses OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 3, 1, Qt::AlignRight);

    // A fixed dialog; Qt centres a dialog over its parent or the screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tmr
