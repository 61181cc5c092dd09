/*
 * Lists the employees of the current company that have rows in a chosen year and issues a yearly
 * card for each marked one. Przelicz fills the grid, the user marks rows, and Drukuj takes the
 * marked keys as employee ids, building one document per employee with the same report object.
 * Each document goes through PreviewOrPrint, whose false result ends the run. Hiding the window
 * closes the grid's rows, so Przelicz has to run again after the next showing.
 */
#include "modulelib/ui/yearly_card_dialog.h"

#include "foundation/data/data_module.h"
#include "foundation/print/line_printer.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "modulelib/ui/month_card_dialog.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/grid/grid_column_builders.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

const QString caption = u"Wydruk Ewidencji Czasu Pracy"_s;

} // namespace

bool PreviewOrPrint(const ReportDocument &document, bool preview, QWidget *parent)
{
    // A preview counts as done whatever the user does in it, so a run over several employees goes
    // on to the next card.
    if (preview) {
        previewReport(document, parent);
        return true;
    }
    LinePrintServices &services = linePrintServices();
    // Asked before printing, so that a missing printer gives the warning and a false result
    // instead of a print attempt.
    if (!services.printerInstalled()) {
        warning(noPrinterWarningText());
        return false;
    }
    return services.printDocument(document, QString());
}

TTMRF15::TTMRF15(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TTMRF15"_s);
    setWindowTitle(caption);

    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(u"SpinEdit1"_s);
    SpinEdit1->setRange(2000, 2100);
    BitBtn1 = new QPushButton(u"Przelicz"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter in the
    // year field would start the query or the printing.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(u"Drukuj"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);
    CheckBox1 = new QCheckBox(u"Podgląd"_s, this);
    CheckBox1->setObjectName(u"CheckBox1"_s);
    CheckBox1->setChecked(true);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setMultiSelect(true);
    DS->setReadOnly(true);
    // The marks are kept by this key, and Drukuj uses the marked keys directly as employee ids;
    // another key field would print the wrong cards.
    DS->model()->setKeyField(u"KON_ID"_s);
    DS->setColumnSpecs({ColumnSpec(u"KON_NAZWA1"_s, u"Nazwisko"_s, 200), ColumnSpec(u"KON_NAZWA2"_s, u"Imię"_s, 150),
                        ColumnSpec(u"KON_STAN"_s, u"Stanowisko"_s, 80)});

    auto *top = new QHBoxLayout;
    auto *yearLabel = new QLabel(u"Rok :"_s, this);
    yearLabel->setBuddy(SpinEdit1);
    top->addWidget(yearLabel);
    top->addWidget(SpinEdit1);
    top->addWidget(BitBtn1);
    top->addStretch();
    top->addWidget(CheckBox1);
    top->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DS, 1);
    resize(520, 480);

    connect(BitBtn1, &QPushButton::clicked, this, &TTMRF15::Przelicz);
    connect(BitBtn2, &QPushButton::clicked, this, &TTMRF15::Drukuj);
}

void TTMRF15::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // They must not put the year back to the current one while the user is working.
    if (event->spontaneous())
        return;
    setWindowTitle(ServiceCaption(caption, objectName()));
    SpinEdit1->setValue(workstationToday().year());
}

void TTMRF15::hideEvent(QHideEvent *event)
{
    // Minimizing also sends a hide event, but a spontaneous one, and then the rows stay open.
    if (!event->spontaneous())
        DS->model()->close();
    QDialog::hideEvent(event);
}

void TTMRF15::Przelicz()
{
    try {
        // The join gives one row per ztmr row of the employee; the grouping folds them, so someone
        // with twelve months in the year is listed once.
        DS->setQuery(dataModule().POLACZENIE(),
                     u"SELECT hkontrah.KON_ID, hkontrah.KON_NAZWA1, hkontrah.KON_NAZWA2, hkontrah.KON_STAN"
                     " FROM hkontrah INNER JOIN ztmr ON ztmr.TMR_IDN = hkontrah.KON_ID AND ztmr.TMR_ROK = :ROK"
                     " WHERE hkontrah.KON_FIRMA = :FIRMA"
                     " GROUP BY hkontrah.KON_ID, hkontrah.KON_NAZWA1, hkontrah.KON_NAZWA2, hkontrah.KON_STAN"_s,
                     {{u":ROK"_s, SpinEdit1->value()}, {u":FIRMA"_s, CurrentCompanyId()}});
        DS->open(u"KON_NAZWA1, KON_NAZWA2"_s);
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF15::Drukuj()
{
    GridQueryModel *model = DS->model();
    if (!model->isOpen())
        return;
    try {
        const QVariantList employees = model->markedKeysInRowOrder();
        if (employees.isEmpty()) {
            warning(u"Brak oznaczonych pracowników do wydruku."_s);
            return;
        }
        // Year and preview choice are read before the loop and hold for the whole run; only the
        // employee id changes from card to card.
        m_card.ROK = SpinEdit1->value();
        const bool preview = CheckBox1->isChecked();
        ProgressRun progress(caption, int(employees.size()), true);
        for (const QVariant &employee : employees) {
            if (progress.step())
                break;
            m_card.ID = employee.toInt();
            // Stopping at the first false keeps a run over, say, five employees without a printer
            // to a single warning.
            if (!PreviewOrPrint(m_card.build(dataModule().POLACZENIE(), QtTextMeasure()), preview,
                                LibraryReportParent(this)))
                break;
        }
    } catch (...) {
        reportCurrentException();
    }
}

TTMRF15 &TMRF15()
{
    return keptWindow<TTMRF15>();
}

} // namespace tmr::modulelib
