/*
 * Shows the entries of one HR-card schema for a range of dates in a kept TSYSF window.
 * PrepareHrCardPlan stores the schema and the flag in file-level variables, and the query callback
 * reads them together with the two date boxes each time the list is opened. Columns and title come
 * from the schema and are set at every call, while callbacks and hidden actions are set once.
 */
#include "employees/ui/hr_records/hr_card_plan_list.h"

#include "employees/hr_records/hr_card_schema.h"
#include "foundation/data/data_module.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The schema and the flag of the latest call, for the callbacks.
int s_schemaId = 0;
bool s_plan = true;

struct PlanListWindow;

TSYSF &planList()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, PlanListWindow>(nullptr, &created);
    if (!created)
        return *list;
    list->setObjectName(u"PRACOWF7"_s);
    // HrCardPlanBuildQuery
    list->UstawQS = [](TSYSF &w) {
        // A typed date that is no date leaves the list as it is.
        const std::optional<QDate> first = FilterDate(w.EOD);
        // The second box is read only after the first has given a date, so two bad entries are
        // dealt with one at a time.
        const std::optional<QDate> last = first ? FilterDate(w.EDO) : std::nullopt;
        if (!first || !last)
            return;
        const PlanQuery q = HrCardPlanQuery(dataModule().POLACZENIE(), s_schemaId, s_plan, *first, *last);
        w.OpenQS(q.sql, q.bindings, u"KON_NAZWA1"_s);
    };
    // HrCardPlanSetupPanels
    list->UstawPasek = [](TSYSF &w) {
        w.Sterowanie1->hide();
        w.Sterowanie2->show();
        for (QWidget *control : {static_cast<QWidget *>(w.LOD), static_cast<QWidget *>(w.EOD),
                                 static_cast<QWidget *>(w.SOD), static_cast<QWidget *>(w.LDO),
                                 static_cast<QWidget *>(w.EDO), static_cast<QWidget *>(w.SDO)})
            control->show();
        const QDate today = workstationToday();
        // The proposed range is the whole current month. Its end is the first day plus one month
        // minus one day, which suits any month length: in February of a leap year it runs from
        // 02-01 to 02-29.
        const QDate first(today.year(), today.month(), 1);
        w.EOD->setText(first.toString(u"yyyy-MM-dd"_s));
        w.EDO->setText(first.addMonths(1).addDays(-1).toString(u"yyyy-MM-dd"_s));
    };
    for (QAction *a : {list->Action1, list->Action2, list->Action3, list->Action4, list->Action5, list->Action6})
        a->setVisible(false);
    return *list;
}

} // namespace

TSYSF &PrepareHrCardPlan(int schemaId, bool plan)
{
    // Both values must be in place before the window is shown, as the query callback takes them
    // from here.
    s_schemaId = schemaId;
    s_plan = plan;
    const std::optional<HrCardSchema> schema = ReadHrCardSchema(dataModule().POLACZENIE(), schemaId);
    TSYSF &list = planList();
    // A schema that is not found gives way to a default one, so the window is still prepared, with
    // the default name and columns.
    const HrCardSchema shown = schema.value_or(HrCardSchema());
    list.TYTUL = u"Plan "_s + shown.KAS_NAZWA;
    list.KOLUMNY = HrCardPlanColumns(shown);
    list.setWindowState(Qt::WindowNoState);
    list.setGeometry(30, 80, ScaledWidth(1500), 800);
    LoadSaveWindowPlacement(&list, true, list.PARAM);
    return list;
}

void ShowHrCardPlan(int schemaId, bool plan)
{
    try {
        showModal(PrepareHrCardPlan(schemaId, plan));
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace tmr::employees
