/*
 * Shows one employee's events for a month in a read-only grid and prints them. The caller sets ID,
 * ROK and MC first; showEvent then builds the title and the query from them, and hideEvent closes
 * the model again. The print takes its caption from the window title, so it depends on showEvent
 * having run.
 */
#include "timerecords/ui/presence/employee_events_window.h"

#include "foundation/data/data_module.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/messages.h"
#include "timerecords/presence/reader_event_queries.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/presence/reader_event_lists.h"
#include "foundation/ui/kept_window.h"
#include "timerecords/ui/employee_month_window.h"
#include "foundation/grid/grid_column_builders.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {


// Each column is marked unsorted, which together with the grid's disabled auto-sort leaves the
// rows in the query's default order. Positions 2 and 3 are the event type and the break kind,
// whose values are shown through pick lists. The hidden ZCZ_ID follows them, so it does not shift
// those positions.
QList<GridColumnSpec> eventColumns()
{
    const auto column = [](const QString &field, const QString &caption, int width) {
        return Unsorted(ColumnSpec(field, caption, width));
    };
    QList<GridColumnSpec> specs{column(u"ZCZ_CZASOD"_s, u"Wejście"_s, 120), column(u"ZCZ_CZASDO"_s, u"Wyjście"_s, 120),
                                column(u"ZCZ_TYP"_s, u"Rodzaj"_s, 65), column(u"ZCZ_ZMIANA"_s, u"Przerwa"_s, 65)};
    specs[2].pickList = EventTypeTexts();
    specs[3].pickList = BreakKindShortTexts();
    GridColumnSpec key = column(u"ZCZ_ID"_s, {}, 0);
    key.visible = false;
    specs.append(key);
    return specs;
}

} // namespace

TTMRF10::TTMRF10(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TTMRF10"_s);
    setWindowTitle(u"RCP Pracownika"_s);
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setMultiSelect(true);
    DS->setAutoSort(false);
    DS->setReadOnly(true);
    DS->setColumnSpecs(eventColumns());
    DS->model()->setKeyField(QString::fromUtf16(ReaderEventKey));
    // The appearance is a copy, so the changes take effect only once it is set back on the grid.
    GridAppearance appearance = DS->appearance();
    appearance.color = GridAppearance::defaultColor; // the lists' money-green
    appearance.stripes = true;
    DS->setAppearance(appearance);
    BWydruk = new QPushButton(u"Wydruk"_s, this);
    BWydruk->setObjectName(u"BWydruk"_s);
    // Keeps Enter in the dialog from triggering the print.
    BWydruk->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BWydruk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DS, 1);
    layout->addLayout(buttons);
    resize(460, 420);
    connect(BWydruk, &QPushButton::clicked, this, &TTMRF10::Wydruk);
}

void TTMRF10::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The month is already loaded when the window system merely shows the window again.
    if (event->spontaneous())
        return;
    // Names, title and query share one try block. If the names cannot be read, the query is not
    // opened either, and the grid does not show events under a title that belongs to someone else.
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        const auto [surname, firstName] = EmployeeNames(db, ID);
        setWindowTitle(ServiceCaption(EmployeeEventsCaption(surname, firstName, ROK, MC), objectName()));
        const ReaderEventQuery query = EmployeeEventsQuery(db, ID, ROK, MC);
        DS->setQuery(db, query.select, query.bindings);
        // Opened only after the query and its bindings are set, with the order that came with that
        // same query.
        DS->open(query.defaultOrder);
    } catch (...) {
        reportCurrentException();
    }
}

// The window is kept and reused for other employees, so the rows are released here and do not
// linger until the next showing.
void TTMRF10::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    DS->model()->close();
}

// The same caption serves the title lines and the document title, so paper and screen name the
// same employee and month.
ReportDocument TTMRF10::buildPrint()
{
    const QString caption = windowTitle();
    return ReaderEventGridPrint(
        *DS, EmployeeEventsPrintTitles(wSYSTEM[SystemSlot::Database], wSYSTEM[SystemSlot::ApplicationTitle], wSYSTEM[SystemSlot::UserFullName], caption),
        caption);
}

// Errors from building or previewing are reported here, because an exception must not leave a
// slot.
void TTMRF10::Wydruk()
{
    try {
        const ReportDocument document = buildPrint();
        PreviewReaderEventGrid(*DS, document, this);
    } catch (...) {
        reportCurrentException();
    }
}

TTMRF10 &TMRF10(QWidget *owner)
{
    return keptWindow<TTMRF10>(owner);
}

// The three numbers end up as the window's ID, ROK and MC, in that order, so year and month must
// not be swapped.
void openEmployeeEvents(QWidget *owner, int employeeId, int year, int month)
{
    showEmployeeMonth<TTMRF10>(owner, employeeId, year, month);
}

} // namespace tmr::timerecords
