/*
 * Fills the table of window openers in one call, so that other code can open a window by its key
 * without including the window's header. Windows with an install function register themselves
 * through it; the six lists shown by a plain function are bound to their keys here.
 */
#include "employees/ui/install_windows.h"

#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/absences/absence_list_windows.h"
#include "employees/ui/badges/badge_designer.h"
#include "employees/ui/catalogue/employee_catalogue_window.h"
#include "employees/ui/card/employee_card_window.h"
#include "employees/ui/hr_records/employment_history_list.h"
#include "employees/ui/hr_records/hr_card_plan_list.h"
#include "employees/ui/pay/payroll_component_windows.h"
#include "employees/ui/skills/positions_dictionary_window.h"
#include "employees/ui/pay/sickness_base_window.h"
#include "employees/ui/skills/skills_dictionary_window.h"
#include "employees/ui/pay/vacation_pay_window.h"

namespace tmr::employees {

void installWindows()
{
    installVacationPayWindow();
    installSicknessBaseWindow();
    installAbsenceEditorWindow();
    installBadgeDesigner();
    installAbsenceListWindows();
    installPayrollComponentWindows();
    installEmployeeCatalogue();
    installEmployeeCardWindow();
    // std::function takes its signature from the function named, so that function must have a
    // single overload, and its parameters must be those the key's callers pass.
    setOpener(EmploymentHistoryOpener, std::function(ShowEmploymentHistory));
    setOpener(PpkEventsOpener, std::function(ShowPpkEvents));
    setOpener(HrCardPlanOpener, std::function(ShowHrCardPlan));
    setOpener(SkillsDictionaryOpener, std::function(ShowSkillsDictionary));
    setOpener(PositionsDictionaryOpener, std::function(ShowPositionsDictionary));
    setOpener(TrainedPersonsOpener, std::function(ShowPersonsTrainedForPosition));
}

} // namespace tmr::employees
