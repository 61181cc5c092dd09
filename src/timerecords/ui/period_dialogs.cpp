#include "timerecords/ui/period_dialogs.h"

#include "foundation/records/polish_formats.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

// ---- TSYSF6

TSYSF6::TSYSF6(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF6"_s);
    setWindowTitle(u"Okres"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    EROK = Named(new QLineEdit(this), u"EROK"_s);
    EMIES = Named(new QComboBox(this), u"EMIES"_s);
    for (int m = 0; m <= 13; ++m)
        EMIES->addItem(QString::number(m).rightJustified(2, u'0'));
    Label3 = Named(new QLabel(this), u"Label3"_s);
    ComboBox1 = Named(new QComboBox(this), u"ComboBox1"_s);
    LPLAN = Named(new QLabel(u"Plan :"_s, this), u"LPLAN"_s);
    EPLAN = Named(new QLineEdit(this), u"EPLAN"_s);
    ESKAD = Named(new QLineEdit(this), u"ESKAD"_s);
    CB1 = Named(new QCheckBox(this), u"CB1"_s);
    CB2 = Named(new QCheckBox(this), u"CB2"_s);
    CB3 = Named(new QCheckBox(this), u"CB3"_s);
    CB1->setChecked(true);
    CB2->setChecked(true);
    BZaniechaj = Named(new QPushButton(u"&Zaniechaj"_s, this), u"BZaniechaj"_s);
    BOtworz = Named(new QPushButton(u"&Otwórz"_s, this), u"BOtworz"_s);
    BOtworz->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Rok :"_s, this), 0, 0);
    grid->addWidget(EROK, 0, 1);
    grid->addWidget(new QLabel(u"Miesiąc :"_s, this), 1, 0);
    grid->addWidget(EMIES, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(ComboBox1, 2, 1);
    grid->addWidget(LPLAN, 3, 0);
    grid->addWidget(EPLAN, 3, 1);
    grid->addWidget(ESKAD, 4, 1);
    grid->addWidget(CB1, 5, 1);
    grid->addWidget(CB2, 6, 1);
    grid->addWidget(CB3, 7, 1);
    for (QWidget *hidden : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(ComboBox1),
                            static_cast<QWidget *>(LPLAN), static_cast<QWidget *>(EPLAN),
                            static_cast<QWidget *>(ESKAD), static_cast<QWidget *>(CB1), static_cast<QWidget *>(CB2),
                            static_cast<QWidget *>(CB3)})
        hidden->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BZaniechaj);
    buttons->addWidget(BOtworz);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(BZaniechaj, &QPushButton::clicked, this, &QDialog::reject);
    connect(BOtworz, &QPushButton::clicked, this, &QDialog::accept);
}

void TSYSF6::showEvent(QShowEvent *event)
{
    const QDate today = QDate::currentDate();
    const QString month = m_month.isEmpty() ? today.toString(u"MM"_s) : m_month;
    const int index = EMIES->findText(month);
    if (index >= 0)
        EMIES->setCurrentIndex(index);
    EROK->setText(m_year.isEmpty() ? today.toString(u"yyyy"_s) : m_year);
    if (EMIES->isVisibleTo(this))
        EMIES->setFocus();
    else
        EROK->setFocus();
    QDialog::showEvent(event);
}

void TSYSF6::done(int result)
{
    if (result == Accepted && m_acceptCheck && !m_acceptCheck())
        return;
    m_month = EMIES->currentText();
    m_year = EROK->text();
    QDialog::done(result);
}

void TSYSF6::proposeMonth(int year, int month)
{
    m_year = QString::number(year);
    m_month = QString::number(month).rightJustified(2, u'0');
}

TSYSF6 &SYSF6()
{
    return keptWindow<TSYSF6>();
}

// ---- TSYSF13

TSYSF13::TSYSF13(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TSYSF13"_s);
    setWindowTitle(u"Okres"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    LOD = Named(new QLabel(u"Data od :"_s, this), u"LOD"_s);
    EOD = Named(new QLineEdit(this), u"EOD"_s);
    SOD = Named(new QToolButton(this), u"SOD"_s);
    LDO = Named(new QLabel(u"data do :"_s, this), u"LDO"_s);
    EDO = Named(new QLineEdit(this), u"EDO"_s);
    SDO = Named(new QToolButton(this), u"SDO"_s);
    SOD->setText(u"..."_s);
    SDO->setText(u"..."_s);
    L1 = Named(new QLabel(this), u"L1"_s);
    E1 = Named(new QLineEdit(this), u"E1"_s);
    L2 = Named(new QLabel(this), u"L2"_s);
    E2 = Named(new QLineEdit(this), u"E2"_s);
    ComboBox1 = Named(new QComboBox(this), u"ComboBox1"_s);
    ComboBox2 = Named(new QComboBox(this), u"ComboBox2"_s);
    Analitycznie = Named(new QCheckBox(u"Analitycznie"_s, this), u"Analitycznie"_s);
    BZaniechaj = Named(new QPushButton(u"&Zaniechaj"_s, this), u"BZaniechaj"_s);
    BTak = Named(new QPushButton(u"&Tak"_s, this), u"BTak"_s);
    BTak->setDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(LOD, 0, 0);
    grid->addWidget(EOD, 0, 1);
    grid->addWidget(SOD, 0, 2);
    grid->addWidget(LDO, 1, 0);
    grid->addWidget(EDO, 1, 1);
    grid->addWidget(SDO, 1, 2);
    grid->addWidget(L1, 2, 0);
    grid->addWidget(E1, 2, 1);
    grid->addWidget(L2, 3, 0);
    grid->addWidget(E2, 3, 1);
    grid->addWidget(ComboBox1, 4, 1);
    grid->addWidget(ComboBox2, 5, 1);
    grid->addWidget(Analitycznie, 6, 1);
    ComboBox2->hide();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BZaniechaj);
    buttons->addWidget(BTak);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(BZaniechaj, &QPushButton::clicked, this, &QDialog::reject);
    connect(BTak, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(SOD, &QToolButton::clicked, this, &TSYSF13::SODClick);
    connect(SDO, &QToolButton::clicked, this, &TSYSF13::SDOClick);
    restoreDefaultLook();
}

QDate TSYSF13::dateOf(const QLineEdit *edit)
{
    return parseDate(edit->text().trimmed()).value_or(QDate::currentDate());
}

void TSYSF13::setStart(const QDate &date)
{
    EOD->setText(formatShortDate(date));
    if (EOD->text() > EDO->text())
        EDO->setText(EOD->text());
}

void TSYSF13::setEnd(const QDate &date)
{
    EDO->setText(formatShortDate(date));
    if (EOD->text() > EDO->text())
        EOD->setText(EDO->text());
}

void TSYSF13::SODClick()
{
    TDATAF &picker = DATAF();
    picker.DATA = dateOf(EOD);
    showModal(picker);
    setStart(picker.DATA);
}

void TSYSF13::SDOClick()
{
    TDATAF &picker = DATAF();
    picker.DATA = dateOf(EDO);
    showModal(picker);
    setEnd(picker.DATA);
}

void TSYSF13::done(int result)
{
    restoreDefaultLook();
    QDialog::done(result);
}

void TSYSF13::restoreDefaultLook()
{
    for (QWidget *w : {static_cast<QWidget *>(SOD), static_cast<QWidget *>(LOD), static_cast<QWidget *>(EOD),
                       static_cast<QWidget *>(SDO), static_cast<QWidget *>(LDO), static_cast<QWidget *>(EDO)})
        w->setVisible(true);
    for (QWidget *w : {static_cast<QWidget *>(L1), static_cast<QWidget *>(E1), static_cast<QWidget *>(L2),
                       static_cast<QWidget *>(E2), static_cast<QWidget *>(Analitycznie),
                       static_cast<QWidget *>(ComboBox1)})
        w->setVisible(false);
}

TSYSF13 &SYSF13()
{
    return keptWindow<TSYSF13>();
}

} // namespace tmr::timerecords
