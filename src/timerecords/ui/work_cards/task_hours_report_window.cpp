/*
 * Turns the generic list window into the task-hours report and opens it modally. The arguments are
 * kept in file-level variables, since the two callbacks receive nothing but the window: setBar
 * fills the period controls from them, and buildQuery combines them with the controls' current
 * state into the SELECT. The columns and callbacks are set once, when the kept window is created,
 * so PrepareTaskHoursReport has to store new arguments before the window is used again.
 */
#include "timerecords/ui/work_cards/task_hours_report_window.h"

#include "foundation/data/data_module.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/grid/list_window.h"
#include "platform/messages.h"
#include "timerecords/work_cards/task_hours_report.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/window_openers.h"
#include "foundation/ui/kept_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The report's arguments, read by the window's callbacks.
int s_employeeId = 0;
int s_year = 0;
int s_month = 0;

// Both parts must be positive: year 2024 with month 0 is no preset, and the user then chooses the
// whole period.
bool presetPeriod()
{
    return s_year > 0 && s_month > 0;
}

TKolumna taskColumn(const QString &field, const QString &caption, int width, bool visible = true)
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.Visible = visible;
    k.ReadOnly = true;
    return k;
}

// TaskReportSetBar
void setBar(TSYSF &w)
{
    if (!presetPeriod()) {
        // The user picks the year and the month; the register is not used.
        w.Sterowanie1->show();
        // The casts give the braced list a single element type, which the range-for needs to
        // deduce it.
        for (QWidget *c : {static_cast<QWidget *>(w.EREJ), static_cast<QWidget *>(w.LREJ),
                           static_cast<QWidget *>(w.SREJ), static_cast<QWidget *>(w.PREJ), w.DBNavigator1})
            c->hide();
    } else {
        w.Sterowanie1->hide();
        w.EROK->setValue(s_year);
        // The boxes are ticked although their panel is hidden, because buildQuery takes the year
        // and month only from ticked boxes. Without this a fixed period would not limit the
        // report.
        w.SROK->setChecked(true);
        w.EMC->setValue(s_month);
        w.SMC->setChecked(true);
    }
    w.Sterowanie2->show();
    w.CB1->setText(u"Analityka"_s);
    w.CB1->setChecked(true);
    w.CB1->show();
    w.CB2->setText(u"Kategoria"_s);
    w.CB2->show();
}

// TaskReportBuildQuery
void buildQuery(TSYSF &w)
{
    TaskReportFilter filter;
    filter.employeeId = s_employeeId;
    // An unticked box leaves its optional empty and so drops that limit: 2024 alone asks for the
    // whole year, and 2024 with 3 for March 2024.
    if (w.SROK->isChecked())
        filter.year = w.EROK->value();
    if (w.SMC->isChecked())
        filter.month = w.EMC->value();
    filter.byCategory = w.CB2->isChecked();
    const TaskReportQuery query = BuildTaskReportQuery(dataModule().POLACZENIE(), filter);
    w.OpenQS(query.select, query.bindings, query.defaultOrder);
}

// Used purely as a template argument, so it needs no definition; it gives this report its own
// instantiation of keptWindow.
struct ReportWindowWindow;

TSYSF &reportWindow()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, ReportWindowWindow>(nullptr, &created);
    // A window that already exists keeps its columns and callbacks; the new arguments take effect
    // through the static variables.
    if (!created)
        return *list;
    list->setObjectName(u"TMRO2"_s);
    list->TYTUL = u"Raport realizacji zadań"_s;
    list->Filtrowanie = true;
    TKolumna employee = taskColumn(u"KON_SKROT"_s, u"Pracownik"_s, 200);
    employee.Podsumy = true;
    TKolumna category = taskColumn(u"UPR_NAZ10"_s, u"Kategoria"_s, 100);
    category.Podsumy = true;
    TKolumna hours = taskColumn(u"UPR_GODZ"_s, u"Godziny"_s, 63);
    hours.Suma_Wydruk = true;
    list->KOLUMNY = {taskColumn(u"ID"_s, u"ID"_s, 30, false),
                     taskColumn(u"DS_OZN"_s, u"DS_OZN"_s, 30, false),
                     taskColumn(u"UPR_OD"_s, u"Data od"_s, 120),
                     taskColumn(u"UPR_DO"_s, u"Data do"_s, 120),
                     employee,
                     category,
                     taskColumn(u"UPR_NAZ9"_s, u"Komentarz"_s, 100),
                     hours};
    list->UstawPasek = &setBar;
    list->UstawQS = &buildQuery;
    // The report neither edits nor chooses.
    for (QAction *a : {list->Action1, list->Action2, list->Action3, list->Action4, list->Action5, list->Action6,
                       list->Action9})
        a->setVisible(false);
    return *list;
}

} // namespace

TSYSF &PrepareTaskHoursReport(int employeeId, int year, int month)
{
    s_employeeId = employeeId;
    s_year = year;
    s_month = month;
    TSYSF &list = reportWindow();
    list.setWindowState(Qt::WindowNoState);
    // The default rectangle comes before the placement call, so that it cannot overwrite a
    // placement applied there.
    list.setGeometry(0, 30, 800, 500);
    LoadSaveWindowPlacement(&list, true, list.PARAM);
    return list;
}

int ShowTaskHoursReport(int employeeId, int year, int month)
{
    return showModal(PrepareTaskHoursReport(employeeId, year, month));
}

void installTaskHoursReport()
{
    setOpener(OpenTaskHoursReport, std::function<void()>([] {
                  try {
                      // Zeros mean all employees and a period chosen in the window.
                      ShowTaskHoursReport(0, 0, 0);
                  } catch (...) {
                      reportCurrentException();
                  }
              }));
    setOpener(OpenTaskHoursReportFor, std::function<void(int, int, int)>([](int employeeId, int year, int month) {
                  try {
                      ShowTaskHoursReport(employeeId, year, month);
                  } catch (...) {
                      reportCurrentException();
                  }
              }));
}

} // namespace tmr::timerecords
