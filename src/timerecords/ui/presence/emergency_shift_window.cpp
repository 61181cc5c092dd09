/*
 * Lets a user open or close an employee's shift by hand, with m_shift holding the chosen employee
 * and the state of the shift. The employee is chosen by card number or from the catalogue, then
 * one of the two time boxes is passed to openShift or closeShift. Each of these actions ends by
 * refreshing the label from m_shift, after a failure too. Installing the window registers two
 * openers, one that only creates it and one that shows it.
 */
#include "timerecords/ui/presence/emergency_shift_window.h"

#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/dialogs/number_dialog.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/ui/employee_pick.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/window_openers.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

const QString caption = u"Awaryjne otwarcie / zamknięcie zmiany pracownika"_s;

// The mask takes digits but knows no ranges: 2024-13-45 99:99 fits it, and it is the conversion
// that has to refuse such a text. Unfilled places show as underscores.
QLineEdit *dateTimeBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    // Date, blank, hour and minute; the digits are checked when converted.
    box->setInputMask(u"9999-99-99 99:99;_"_s);
    box->setMaximumWidth(ScaledWidth(110));
    return box;
}

} // namespace

// Builds and connects the widgets only. The label and the time boxes get their contents in
// showEvent, on each showing.
TTMRF16::TTMRF16(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TMRF16"_s);
    setWindowTitle(caption);

    BKarta = NamedButton(this, u"BKarta"_s, u"Wczytanie karty"_s);
    BKatalog = NamedButton(this, u"BKatalog"_s, u"Wybór pracownika z katalogu"_s);
    EPRAC = new QLabel(this);
    EPRAC->setObjectName(u"EPRAC"_s);
    QFont bold = EPRAC->font();
    bold.setBold(true);
    EPRAC->setFont(bold);
    EPRAC->setMinimumWidth(ScaledWidth(360));

    EWEJ = dateTimeBox(this, u"EWEJ"_s);
    EWYJ = dateTimeBox(this, u"EWYJ"_s);
    BWejscie = NamedButton(this, u"BWejscie"_s, u"Wejście do pracy"_s);
    BWyjscie = NamedButton(this, u"BWyjscie"_s, u"Wyjście z pracy"_s);

    auto *choice = new QHBoxLayout;
    choice->addWidget(BKarta);
    choice->addWidget(BKatalog);
    choice->addStretch();

    auto *times = new QGridLayout;
    auto *entryLabel = new QLabel(u"Data i godzina :"_s, this);
    entryLabel->setBuddy(EWEJ);
    auto *exitLabel = new QLabel(u"Data i godzina :"_s, this);
    exitLabel->setBuddy(EWYJ);
    times->addWidget(entryLabel, 0, 0);
    times->addWidget(EWEJ, 0, 1);
    times->addWidget(BWejscie, 0, 2);
    times->addWidget(exitLabel, 1, 0);
    times->addWidget(EWYJ, 1, 1);
    times->addWidget(BWyjscie, 1, 2);
    times->setColumnStretch(3, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(EPRAC);
    layout->addLayout(times);

    connect(BKarta, &QPushButton::clicked, this, &TTMRF16::WczytanieKarty);
    connect(BKatalog, &QPushButton::clicked, this, &TTMRF16::WyborZKatalogu);
    connect(BWejscie, &QPushButton::clicked, this, &TTMRF16::WejscieDoPracy);
    connect(BWyjscie, &QPushButton::clicked, this, &TTMRF16::WyjscieZPracy);
}

void TTMRF16::showEvent(QShowEvent *event)
{
    // Restoring the window after minimising keeps what was typed.
    if (!event->spontaneous()) {
        // The name is written out because this window's objectName() is TMRF16, without the second
        // T that is passed here.
        setWindowTitle(ServiceCaption(caption, u"TTMRF16"_s));
        // Must come before refreshLabel, which reads its text from the shift.
        m_shift.beginShowing();
        refreshLabel();
        const QDate today = workstationToday();
        // Both times are filled in anew from the workstation's day, so times typed in an earlier
        // showing do not carry over.
        EWEJ->setText(EmergencyShift::defaultEntryText(today));
        EWYJ->setText(EmergencyShift::defaultExitText(today));
        // A user who may only view sees whether a shift is open, and no more.
        BWejscie->setEnabled(MayWriteData());
        BWyjscie->setEnabled(MayWriteData());
        // Done after the texts are set and before the base class handles the event, so the window
        // is sized with its contents in place.
        FitAndCentre(this);
    }
    QDialog::showEvent(event);
}

// The label has no other source than the shift, so this has to follow every call that may change
// it.
void TTMRF16::refreshLabel()
{
    EPRAC->setText(m_shift.label());
}

// Cancelling the prompt leaves the earlier choice untouched. The number is read from the dialog
// after it closes, which works because the prompt lives on this function's stack.
void TTMRF16::WczytanieKarty()
{
    TSYSF5 prompt(this);
    prompt.setPrompt(u"Wcztaj kartę"_s, u"Numer karty"_s);
    if (showModal(prompt) != QDialog::Accepted)
        return;
    try {
        m_shift.chooseByCard(dataModule().POLACZENIE(), prompt.NowyNumer);
    } catch (...) {
        reportCurrentException();
    }
    // Runs after an error as well, so the label matches whatever state the failed call left in the
    // shift.
    refreshLabel();
}

// The picker returns a list even when asked for one employee, so only its first entry is used. An
// empty list means nobody was chosen, and the current employee stays.
void TTMRF16::WyborZKatalogu()
{
    const QList<int> chosen = PickEmployees(this, EmployeePick::One);
    if (chosen.isEmpty())
        return;
    try {
        m_shift.chooseById(dataModule().POLACZENIE(), chosen.first());
    } catch (...) {
        reportCurrentException();
    }
    refreshLabel();
}

// The text is handed over as typed, since converting it is openShift's part. The employee is not
// passed because m_shift already knows it, and the window stays open so that an error can be
// corrected and tried again.
void TTMRF16::WejscieDoPracy()
{
    try {
        m_shift.openShift(dataModule().POLACZENIE(), EWEJ->text());
    } catch (...) {
        reportCurrentException();
    }
    refreshLabel();
}

// The counterpart of WejscieDoPracy, reading the exit box instead of the entry box.
void TTMRF16::WyjscieZPracy()
{
    try {
        m_shift.closeShift(dataModule().POLACZENIE(), EWYJ->text());
    } catch (...) {
        reportCurrentException();
    }
    refreshLabel();
}

TTMRF16 &TMRF16()
{
    return keptWindow<TTMRF16>();
}

// The window is created inside the lambdas, when an opener runs, and not while they are being
// registered. The first opener only brings it into being; the second shows it modally, and both
// reach the same kept instance.
void installEmergencyShiftWindow()
{
    setOpener(EmergencyShiftFormHook, std::function<void()>([] { TMRF16(); }));
    setOpener(OpenEmergencyEntryExit, std::function<void()>([] { showModal(TMRF16()); }));
}

} // namespace tmr::timerecords
