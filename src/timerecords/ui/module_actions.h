#pragma once

// SetupModuleMainWindow: the working-time module's hook into the main
// window, run once when it is first shown. It sets the extension key
// "TMR", repairs absences saved without an employee, hides the suite
// actions this module does not offer and adds the module's own actions.
// Each action is visible only when what it opens is registered at that
// moment, so the windows that come later appear by themselves.

class QWidget;

namespace tmr {
class TOKNOF;
}

namespace tmr::timerecords {

// The suite actions of the main window that this module does not offer.
extern const char16_t *const HiddenSuiteActions[22];

void SetupModuleMainWindow(TOKNOF &window);

// The handlers of the actions that do more than run one opener.
// "Katalog Pracowników": the employee catalogue of employees, filtered to
// the unit of parameter 16 when it holds one, with "Przerwy" opening the
// current employee's absences.
void OpenEmployeeCatalogue(QWidget *owner);
// "Harmonogram wzorcowy": the shift schemes (dictionary kind 90) with the
// seed row U / Umysłowi / 7-15 / r.
void OpenModelScheduleDictionary();
// "Slownik kategorii": the task categories (dictionary kind 366).
void OpenCategoryDictionary();
// (Both are shown through showModal of foundation/ui/dialogs/modal_runner.h.)

} // namespace tmr::timerecords
