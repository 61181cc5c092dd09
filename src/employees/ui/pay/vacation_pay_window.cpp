/*
 * Shows the hourly vacation-pay base in three read-only sections and hands the total back to the
 * caller as text. The opener writes the employee and the days into a kept window; showing it runs
 * FormShow, which computes the base and formats it once into m_texts. The fields and the printout
 * both take their figures from m_texts, so they agree with each other. The caller receives the
 * text of EStawka after the modal run has ended.
 */
#include "employees/ui/pay/vacation_pay_window.h"

#include "foundation/data/data_module.h"
#include "foundation/data/registry_settings.h"
#include "foundation/print/line_printer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/windows/window_sizes.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

constexpr int FieldWidth = 100;

// Makes a field for display: without focus it is skipped by Tab, and the figures cannot be typed
// over. The minimum width is scaled, so the stored constant is not the width in pixels on screen.
QLineEdit *readOnlyField(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumWidth(ScaledWidth(FieldWidth));
    return edit;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

} // namespace

TPLACEF18::TPLACEF18(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TPLACEF18"_s);
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *fixed = new QGroupBox(u"1. Składniki stałe umowy:"_s, this);
    auto *fixedGrid = new QGridLayout(fixed);
    EPodstawaS = readOnlyField(u"EPodstawaS"_s, fixed);
    EGodzinyS = readOnlyField(u"EGodzinyS"_s, fixed);
    EStawkaS = readOnlyField(u"EStawkaS"_s, fixed);
    fixedGrid->addWidget(caption(u"Podstawa"_s, fixed), 0, 0);
    fixedGrid->addWidget(caption(u"Ilość godzin"_s, fixed), 0, 1);
    fixedGrid->addWidget(caption(u"Podstawa na godzinę:"_s, fixed), 0, 2);
    fixedGrid->addWidget(EPodstawaS, 1, 0);
    fixedGrid->addWidget(EGodzinyS, 1, 1);
    fixedGrid->addWidget(EStawkaS, 1, 2);
    layout->addWidget(fixed);

    auto *variable = new QGroupBox(u"2. Składniki zmienne umowy:"_s, this);
    auto *variableGrid = new QGridLayout(variable);
    variableGrid->addWidget(caption(u"Podstawa"_s, variable), 1, 0);
    variableGrid->addWidget(caption(u"Ilość godzin"_s, variable), 2, 0);
    // Column 0 holds the captions, so month 3 goes to column 1 with array index 2, and month 1 to
    // column 3 with index 0. The index follows the month and not the place on screen.
    for (int month = 3; month >= 1; --month) {
        const std::size_t i = std::size_t(month - 1);
        const int column = 4 - month; // month 3 on the left
        const QString n = QString::number(month);
        EMiesiac[i] = readOnlyField(u"EMiesiac"_s + n, variable);
        EPodstawaM[i] = readOnlyField(u"EPodstawaM"_s + n, variable);
        EGodzinyM[i] = readOnlyField(u"EGodzinyM"_s + n, variable);
        variableGrid->addWidget(EMiesiac[i], 0, column);
        variableGrid->addWidget(EPodstawaM[i], 1, column);
        variableGrid->addWidget(EGodzinyM[i], 2, column);
    }
    // These three fields stand in column 1, under month 3, but belong to the whole section and not
    // to that month.
    ESumaPodstaw = readOnlyField(u"ESumaPodstaw"_s, variable);
    ESumaGodzin = readOnlyField(u"ESumaGodzin"_s, variable);
    EStawkaZ = readOnlyField(u"EStawkaZ"_s, variable);
    variableGrid->addWidget(caption(u"Suma podstaw :"_s, variable), 3, 0);
    variableGrid->addWidget(ESumaPodstaw, 3, 1);
    variableGrid->addWidget(caption(u"Suma godzin :"_s, variable), 4, 0);
    variableGrid->addWidget(ESumaGodzin, 4, 1);
    variableGrid->addWidget(caption(u"Podstawa na godzinę :"_s, variable), 5, 0);
    variableGrid->addWidget(EStawkaZ, 5, 1);
    layout->addWidget(variable);

    auto *total = new QGroupBox(u"3. Suma składników stałych i zmiennych"_s, this);
    auto *totalRow = new QHBoxLayout(total);
    // The text of this field is also what the opener returns, so its format matters to the caller
    // and not just to the reader.
    EStawka = readOnlyField(u"EStawka"_s, total);
    totalRow->addWidget(caption(u"Podstawa na godzinę :"_s, total));
    totalRow->addWidget(EStawka);
    totalRow->addStretch();
    layout->addWidget(total);

    auto *buttons = new QHBoxLayout;
    BWydruk = new QPushButton(u"Wydruk"_s, this);
    BWydruk->setObjectName(u"BWydruk"_s);
    // As the dialog's one button it would otherwise become the default, and Enter would start the
    // printout.
    BWydruk->setAutoDefault(false);
    connect(BWydruk, &QPushButton::clicked, this, &TPLACEF18::Wydruk);
    buttons->addStretch();
    buttons->addWidget(BWydruk);
    layout->addLayout(buttons);
}

void TPLACEF18::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring a minimised window, keeps the figures; the base is
    // computed again just when the program shows the window.
    if (!event->spontaneous())
        FormShow();
}

// Runs the whole path from the database to the fields: compute, format, display. The computation
// takes the first day of the absence alone; UPR_DO serves the printout.
void TPLACEF18::FormShow()
{
    setWindowTitle(ServiceCaption(u"Podstawa dla urlopu"_s, objectName()));
    const std::optional<VacationPayBase> base =
        ComputeVacationPayBase(dataModule().POLACZENIE(), KON_ID, UPR_OD);
    // Without a base the texts are replaced by empty ones. As the window is kept, the figures of
    // the previous employee would otherwise stay on screen, in the printout and in the returned
    // text.
    m_texts = base ? FormatVacationPaySheet(*base, DecimalSeparatorSetting()) : VacationPaySheetTexts{};
    EPodstawaS->setText(m_texts.fixedAmount);
    EGodzinyS->setText(m_texts.fixedHours);
    EStawkaS->setText(m_texts.fixedHourlyBase);
    // The month texts use the same index as the field arrays, so index 2 is month 3 and lands in
    // the leftmost column.
    for (std::size_t i = 0; i < EMiesiac.size(); ++i) {
        EMiesiac[i]->setText(m_texts.monthNames[i]);
        EPodstawaM[i]->setText(m_texts.monthAmounts[i]);
        EGodzinyM[i]->setText(m_texts.monthHours[i]);
    }
    ESumaPodstaw->setText(m_texts.variableAmount);
    ESumaGodzin->setText(m_texts.variableHours);
    EStawkaZ->setText(m_texts.variableHourlyBase);
    EStawka->setText(m_texts.totalHourlyBase);
}

// Prints the texts already shown without computing the base again; just the title is fetched here.
// An error is reported and leaves the window open.
void TPLACEF18::Wydruk()
{
    try {
        const QString title = VacationPaySheetTitle(dataModule().POLACZENIE(), KON_ID);
        PrintVacationPaySheet(TDRUK::instance(), title, UPR_OD, UPR_DO, m_texts);
    } catch (...) {
        reportCurrentException();
    }
}

namespace {

// The window, created on first use and kept, over its caller.
TPLACEF18 &PLACEF18(QWidget *owner)
{
    return keptWindow<TPLACEF18>(owner);
}

// The three members must be set before showModal, because FormShow reads them while the window is
// being shown. The window is placed at each call, as the owner may differ from the last one.
QString openVacationPayBase(QWidget *owner, int employeeId, const QDateTime &from, const QDateTime &to)
{
    TPLACEF18 &form = PLACEF18(owner);
    form.KON_ID = employeeId;
    form.UPR_OD = from;
    form.UPR_DO = to;
    FitAndCentre(&form, owner);
    showModal(form);
    // The window outlives its closing, so the field can still be read. The text carries the
    // configured decimal separator and is empty when no base was computed.
    return form.EStawka->text();
}

} // namespace

void installVacationPayWindow()
{
    // The function type must agree with the signature in the key VacationPayBaseOpener.
    setOpener(VacationPayBaseOpener,
              std::function<QString(QWidget *, int, const QDateTime &, const QDateTime &)>(&openVacationPayBase));
}

} // namespace tmr::employees
