// The exports of the module library ORB_TMR, each a Typ_DLL bound by its
// name in capitals. Every export runs the preamble (RunExport), then opens
// one window or runs one procedure, and returns 0; none writes into wPARAM.

#include "employees/ui/window_openers.h"
#include "foundation/records/records.h"
#include "modulelib/ui/emergency_opening_window.h"
#include "modulelib/employee_id_list.h"
#include "modulelib/ui/export_preamble.h"
#include "modulelib/ui/group_schedules_window.h"
#include "modulelib/ui/month_card_dialog.h"
#include "modulelib/ui/yearly_card_dialog.h"
#include "modulelib/ui/presence_report_dialogs.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/ui/batch/batch_entry_points.h"
#include "timerecords/ui/calendar/company_calendar_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/time_card/time_card_window.h"
#include "timerecords/ui/window_openers.h"

using namespace Qt::StringLiterals;
using tmr::modulelib::RunExport;

#define TMR_EXPORT extern "C" __attribute__((visibility("default")))

// The company calendar of the login's company (slot 9), read again at every
// showing, so a host that switched company sees the new one.
TMR_EXPORT int32_t TMR2(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] {
        tmr::runOpener(tmr::timerecords::CompanyCalendarOpener, nullptr, false, 0);
    });
}

// A new time card: employee slot 0, mode slot 1, year slot 11, month slot
// 12 (an empty year or month, or 0, keeps the current one; a year outside
// 1900 to 9999 or a month outside 1 to 12 is warned and opens nothing).
TMR_EXPORT int32_t TMR3(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] {
        using tmr::modulelib::IntegerSlot;
        using tmr::modulelib::PeriodSlot;
        const QString name = u"TMR3"_s;
        const std::optional<int> employee = IntegerSlot(name, 0);
        if (!employee)
            return;
        const std::optional<int> mode = IntegerSlot(name, 1);
        if (!mode)
            return;
        const std::optional<int> year =
            PeriodSlot(name, 11, tmr::timerecords::FirstPeriodYear, tmr::timerecords::LastPeriodYear);
        if (!year)
            return;
        const std::optional<int> month = PeriodSlot(name, 12, 1, 12);
        if (!month)
            return;
        tmr::runOpener(tmr::timerecords::TimeCardOpener, nullptr, *employee, *mode, *year, *month);
    });
}

TMR_EXPORT int32_t TMR5(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::runOpener(tmr::timerecords::OpenAttendanceReport); });
}

TMR_EXPORT int32_t TMR6(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::runOpener(tmr::timerecords::OpenBreaksAtWork); });
}

// Group schedules of the employees listed in wPARAM slots 0 to 50 (kept window).
TMR_EXPORT int32_t TMR7(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] {
        tmr::modulelib::RebuildChosenIdList(tmr::wPARAM);
        tmr::showModal(tmr::modulelib::TMRF7());
    });
}

TMR_EXPORT int32_t TMR8(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::runOpener(tmr::timerecords::GenerateSchedulesOpener); });
}

TMR_EXPORT int32_t TMR9(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::runOpener(tmr::timerecords::ImportReaderEventsOpener); });
}

TMR_EXPORT int32_t TMR12(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::runOpener(tmr::timerecords::SetUpYearVacationOpener); });
}

TMR_EXPORT int32_t TMR13(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::runOpener(tmr::timerecords::VerifyMonthRecordsOpener); });
}

// Emergency opening of several employees' shift (kept window).
TMR_EXPORT int32_t TMR14(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::showModal(tmr::modulelib::TMRF14()); });
}

// Who should be at work at a moment and who is missing.
TMR_EXPORT int32_t TMR15(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::modulelib::PrintPresenceAtMoment(); });
}

// The monthly presence table with the breaks taken.
TMR_EXPORT int32_t TMR16(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::modulelib::PrintMonthlyPresenceReport(); });
}

TMR_EXPORT int32_t TMR17(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::runOpener(tmr::timerecords::BookScheduleAsExecutedOpener); });
}

// One employee's absences, employee slot 0.
TMR_EXPORT int32_t PRZERWA(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] {
        if (const std::optional<int> employee = tmr::modulelib::IntegerSlot(u"PRZERWA"_s, 0))
            tmr::runOpener(tmr::employees::EmployeeAbsencesOpener, nullptr, *employee);
    });
}

// The month card: unit, year and month asked by TTMRF4, the card previewed
// over the host's window of slot 50.
TMR_EXPORT int32_t TMR4(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::modulelib::PrintMonthCard(); });
}

// The yearly cards of the marked employees (kept window).
TMR_EXPORT int32_t TMR18(TmrRecord *system, TmrRecord *param, void *app)
{
    return RunExport(system, param, app, [] { tmr::showModal(tmr::modulelib::TMRF15()); });
}
