/*
 * Asks for a unit, a year and a month and previews the month card for them. PrintMonthCard drives
 * the run: it shows the kept dialog, copies the choices into the kept report, builds the document
 * from the database and hands it to the preview. Dialog and report outlive the call, so the last
 * choices are proposed again next time, and the report's fields have to be set before each build.
 */
#include "modulelib/ui/month_card_dialog.h"

#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

TTMRF4::TTMRF4(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TTMRF4"_s);
    setWindowTitle(u"Wydruk"_s);

    ESKAD = new QComboBox(this);
    ESKAD->setObjectName(u"ESKAD"_s);
    EROK = new QSpinBox(this);
    EROK->setObjectName(u"EROK"_s);
    EROK->setRange(2000, 2100);
    EMC = new QComboBox(this);
    EMC->setObjectName(u"EMC"_s);
    // The items run from 1 to 12 without gaps, so the item index plus 1 is the month: in March the
    // constructor picks index 2 and month() gives 3 back.
    for (int m = 1; m <= 12; ++m)
        EMC->addItem(QString::number(m));
    BOK = new QPushButton(u"OK"_s, this);
    BOK->setObjectName(u"BOK"_s);
    BOK->setDefault(true);
    BAbort = new QPushButton(u"Przerwij"_s, this);
    BAbort->setObjectName(u"BAbort"_s);

    auto *form = new QFormLayout;
    form->addRow(u"Jednostka :"_s, ESKAD);
    form->addRow(u"Rok :"_s, EROK);
    form->addRow(u"Miesiąc :"_s, EMC);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOK);
    buttons->addWidget(BAbort);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BAbort, &QPushButton::clicked, this, &QDialog::reject);

    const QDate today = workstationToday();
    EROK->setValue(today.year());
    EMC->setCurrentIndex(today.month() - 1);
    // The list starts with the entry for all units, so a failed read of the units is reported and
    // still leaves the combo one item to stand on.
    QStringList units{QString::fromUtf16(AllUnits)};
    try {
        units = MonthCardUnitItems(dataModule().POLACZENIE());
    } catch (...) {
        reportCurrentException();
    }
    ESKAD->addItems(units);
    ESKAD->setCurrentIndex(0);
}

QString TTMRF4::unit() const
{
    return MonthCardUnit(ESKAD->currentText());
}

int TTMRF4::year() const
{
    return EROK->value();
}

int TTMRF4::month() const
{
    return EMC->currentIndex() + 1;
}

TTMRF4 &TMRF4()
{
    return keptWindow<TTMRF4>();
}

TTMRW1 &TMRW1()
{
    static TTMRW1 report;
    return report;
}

QWidget *LibraryReportParent(QWidget *fallback)
{
    bool ok = false;
    // An empty or non-numeric text clears ok. That, a zero, or a handle that belongs to no widget
    // of this application leads to the fallback; with no fallback and no active window the result
    // is null.
    const qulonglong handle = wSYSTEM.get(SystemSlot::ApplicationWindow).trimmed().toULongLong(&ok);
    if (QWidget *window = ok && handle != 0 ? QWidget::find(WId(handle)) : nullptr)
        return window;
    return fallback ? fallback : QApplication::activeWindow();
}

void PrintMonthCard(QWidget *fallbackParent)
{
    TTMRF4 &dialog = TMRF4();
    if (showModal(dialog) != QDialog::Accepted)
        return;
    TTMRW1 &report = TMRW1();
    report.ROK = dialog.year();
    report.MC = dialog.month();
    report.ID = 0;
    report.JEDNOSTKA = dialog.unit();
    const ReportDocument document = report.build(dataModule().POLACZENIE(), QtTextMeasure());
    previewReport(document, LibraryReportParent(fallbackParent));
}

} // namespace tmr::modulelib
