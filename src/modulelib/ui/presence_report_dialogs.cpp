/*
 * Runs two presence reports that share the line printer object TDRUK. For the first, a small
 * dialog takes a date and an hour as text and lets itself be accepted only when both parse to a
 * moment; the report is then written, ended and, if there is something to show, opened in the
 * modal print window. The second takes a year and a month from a dialog of the time records and
 * passes them on as text.
 */
#include "modulelib/ui/presence_report_dialogs.h"

#include "foundation/data/data_module.h"
#include "foundation/print/line_printer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/print/line_print_window.h"
#include "modulelib/presence_reports.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/presence/presence_events.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/period_dialogs.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/ui/kept_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

TSYSF25::TSYSF25(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TSYSF25"_s);
    setWindowTitle(u"Okres"_s);

    EOD = Named(new QLineEdit(this), u"EOD"_s);
    // The blank character of the mask is a space, which text() strips while the separators stay:
    // an untouched field reads as "--", not as an empty string.
    EOD->setInputMask(u"9999-99-99; "_s);
    SOD = Named(new QToolButton(this), u"SOD"_s);
    SOD->setText(u"..."_s);
    EH = Named(new QLineEdit(this), u"EH"_s);
    // Two digits (the first optional), ":", two digits.
    EH->setInputMask(u"09:99; "_s);
    BPrzerwij = Named(new QPushButton(u"&Przerwij"_s, this), u"BPrzerwij"_s);
    BTak = Named(new QPushButton(u"&Tak"_s, this), u"BTak"_s);
    BTak->setDefault(true);

    auto *grid = new QGridLayout;
    auto *dateLabel = new QLabel(u"Data :"_s, this);
    dateLabel->setBuddy(EOD);
    auto *hourLabel = new QLabel(u"Godzina :"_s, this);
    hourLabel->setBuddy(EH);
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(EOD, 0, 1);
    grid->addWidget(SOD, 0, 2);
    grid->addWidget(hourLabel, 1, 0);
    grid->addWidget(EH, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BPrzerwij);
    buttons->addWidget(BTak);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BPrzerwij, &QPushButton::clicked, this, &QDialog::reject);
    // Closes with Yes (6) rather than through accept(), whose result 1 would pass done() without
    // the check of the typed moment.
    connect(BTak, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(SOD, &QToolButton::clicked, this, &TSYSF25::SODClick);
}

void TSYSF25::SODClick()
{
    TDATAF &picker = DATAF();
    // Text that is no date starts the picker on today. The picker's result is not looked at: the
    // date it holds after closing replaces what was typed.
    picker.DATA = parseDate(EOD->text().trimmed()).value_or(workstationToday());
    showModal(picker);
    EOD->setText(formatShortDate(picker.DATA));
}

// Button, Enter and Escape all end here. Only Yes is checked; returning without the call of the
// base keeps the dialog open, while a cancel passes through however incomplete the fields are.
void TSYSF25::done(int result)
{
    if (result == Yes && !timerecords::ParseDateAndHour(EOD->text(), EH->text())) {
        warning(u"Bład konwersji daty"_s);
        return;
    }
    QDialog::done(result);
}

TSYSF25 &SYSF25()
{
    return keptWindow<TSYSF25>();
}

void PrintPresenceAtMoment()
{
    TSYSF25 &dialog = SYSF25();
    const QDateTime now = workstationNow();
    // The dialog is kept, so both fields are overwritten at each call; otherwise the moment of the
    // previous report would be proposed.
    dialog.EOD->setText(formatShortDate(now.date()));
    dialog.EH->setText(formatShortTime(now.time()));
    if (showModal(dialog) != TSYSF25::Yes)
        return;
    // The typed texts go to the report beside the parsed moment, so they are read once and used
    // for both.
    const QString dateText = dialog.EOD->text();
    const QString hourText = dialog.EH->text();
    const std::optional<QDateTime> moment = timerecords::ParseDateAndHour(dateText, hourText);
    if (!moment)
        return;   // the dialog accepts only a real moment
    TDRUK &printer = TDRUK::instance();
    WritePresenceAtMoment(dataModule().POLACZENIE(), printer, *moment, dateText, hourText);
    // False means there is no report to show in a window, so the procedure ends here.
    if (!EndPresenceAtMoment(printer))
        return;
    LinePrintWindow *window = linePrintWindow(printer);
    window->loadControls();
    window->loadReport();
    window->hide();   // a window left showing by an earlier report comes back modal
    showModal(*window);
}

void PrintMonthlyPresenceReport()
{
    timerecords::TSYSF6 &dialog = timerecords::SYSF6();
    if (showModal(dialog) != QDialog::Accepted)
        return;
    PrintMonthlyPresence(dataModule().POLACZENIE(), TDRUK::instance(), dialog.EROK->text(),
                         dialog.EMIES->currentText());
}

} // namespace tmr::modulelib
