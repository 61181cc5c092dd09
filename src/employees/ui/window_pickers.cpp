/*
 * Sets up a window obtained from its accessor and runs it modally. The two pickers read their
 * answer from the window's fields only after it closes.
 */
#include "employees/ui/window_pickers.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/modal/modal_runner.h"

namespace tmr::employees {

QDate PickDate(const QDate &shown)
{
    TDATAF &picker = DATAF();
    picker.DATA = shown;
    showModal(picker);
    return picker.DATA;
}

std::optional<QString> ChooseDictionaryName(int kind)
{
    dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
    form.call().newCall(kind);
    // Any result other than Chosen gives nullopt, so NAZWA is never taken as a choice.
    if (showModal(form) != dictionaries::TSLOWNIKF::Chosen)
        return std::nullopt;
    return form.NAZWA;
}

void OpenNamedDictionary(int kind, const QString &name)
{
    dictionaries::TSLOWNIKF &form = dictionaries::SLOWNIKF();
    form.call().newCall(kind);
    form.NAZWA = name;
    showModal(form);
}

} // namespace tmr::employees
