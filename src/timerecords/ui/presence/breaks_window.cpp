/*
 * Lists break events by year and month and writes edits straight from the grid cells. The tick
 * boxes and spin boxes feed filter(), listQuery() turns that into a query, and the inherited
 * reload runs it whenever one of them changes. showEvent sets the cell writer according to the
 * user's rights and moves the filter to the current month before the first load.
 */
#include "timerecords/ui/presence/breaks_window.h"

#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "foundation/ui/kept_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The shared employee columns fill indices 0 to 4, so entry, exit and break kind are 5, 6 and 7.
// The format, the pick list and the editing loop below depend on that order.
QList<GridColumnSpec> breakColumns()
{
    const auto column = ReaderEventColumn;
    QList<GridColumnSpec> specs = ReaderEventEmployeeColumns();
    specs += {
        column(u"ZCZ_CZASOD"_s, {}, u"Wejście"_s, 121),
        column(u"ZCZ_CZASDO"_s, {}, u"Wyjście"_s, 60),
        column(u"ZCZ_ZMIANA"_s, {}, u"Rodzaj przerwy"_s, 80),
    };
    specs[6].displayFormat = u"hh:nn:ss"_s;
    specs[7].pickList = BreakKindTexts();
    // The event's own columns are edited in place; the employee's are not.
    for (int c = 5; c <= 7; ++c)
        specs[c].readOnly = false;
    // Appended last so that the positions used above do not move.
    for (const QString &hidden : {u"ZCZ_ID"_s, u"KON_SKROT"_s, u"ZCZ_KON_ID"_s}) {
        GridColumnSpec spec = column(hidden, {}, {}, 0);
        spec.visible = false;
        specs.append(spec);
    }
    return specs;
}

} // namespace

TTMRF6::TTMRF6(QWidget *parent)
    : ReaderEventListWindow(parent)
{
    setObjectName(u"TTMRF6"_s);
    setWindowTitle(u"Przerwy w pracy"_s);
    CBRok = new QCheckBox(u"Rok : "_s, this);
    CBRok->setObjectName(u"CBRok"_s);
    EROK = new QSpinBox(this);
    EROK->setObjectName(u"EROK"_s);
    EROK->setRange(1900, 2999);
    CBMc = new QCheckBox(u"Miesiąc :"_s, this);
    CBMc->setObjectName(u"CBMc"_s);
    EMC = new QSpinBox(this);
    EMC->setObjectName(u"EMC"_s);
    EMC->setRange(1, 12);

    DS->setColumnSpecs(breakColumns());

    auto *filters = new QHBoxLayout;
    filters->addWidget(CBRok);
    filters->addWidget(EROK);
    filters->addSpacing(12);
    filters->addWidget(CBMc);
    filters->addWidget(EMC);
    filters->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    addListTo(layout);
    resize(820, 480);

    // Clicked reacts to the user alone, while valueChanged also fires when code sets a new value.
    // That is why showEvent blocks the two spin boxes but not the tick boxes.
    connect(CBRok, &QCheckBox::clicked, this, &TTMRF6::reload);
    connect(CBMc, &QCheckBox::clicked, this, &TTMRF6::reload);
    connect(EROK, &QSpinBox::valueChanged, this, &TTMRF6::reload);
    connect(EMC, &QSpinBox::valueChanged, this, &TTMRF6::reload);
}

// An unticked box leaves its field at the filter's default, whatever its spin box shows. With the
// year ticked at 2024 and the month unticked, only year is set.
BreaksFilter TTMRF6::filter() const
{
    BreaksFilter filter;
    if (CBRok->isChecked())
        filter.year = EROK->value();
    if (CBMc->isChecked())
        filter.month = EMC->value();
    return filter;
}

ReaderEventQuery TTMRF6::listQuery() const
{
    return BreaksQuery(dataModule().POLACZENIE(), filter());
}

void TTMRF6::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is spontaneous and must not throw away the chosen year and
    // month.
    if (event->spontaneous())
        return;
    setWindowTitle(ServiceCaption(u"Przerwy w pracy"_s, objectName()));
    // Edited in place, without a check or a stamp; only viewed by a user
    // who may only view.
    if (MayWriteData())
        DS->model()->setCellWriter([db = dataModule().POLACZENIE()](const QVariant &key, const QString &field,
                                                                    const QVariant &value) {
            WriteReaderEventCell(db, key, field, value);
        });
    else
        DS->model()->setCellWriter({});
    {
        // Without the blockers each setValue that changes a value would reload at once, the first
        // time with the new year and the old month. They end with this block, so the single reload
        // below runs with the whole filter in place.
        const QSignalBlocker year(EROK);
        const QSignalBlocker month(EMC);
        const QDate today = workstationToday();
        EROK->setValue(today.year());
        EMC->setValue(today.month());
        CBRok->setChecked(true);
        CBMc->setChecked(true);
    }
    reload();
}

TTMRF6 &TMRF6()
{
    return keptWindow<TTMRF6>();
}

} // namespace tmr::timerecords
