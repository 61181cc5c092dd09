#pragma once

// The program parameters window TSYSF31 as its tests open it.

#include "scripted_modals.h"

#include "admin/ui/parameters/program_parameters_window.h"
#include "foundation/ui/modal/modal_runner.h"

#include <functional>

namespace tmr::test {

// Opens the window as the menu does, lets `change` work it as the user
// would, and closes it.
inline void openProgramParameters(const std::function<void(TSYSF31 &)> &change = {})
{
    answerModal<TSYSF31>([&](TSYSF31 &w) {
        if (change)
            change(w);
        return 0;
    });
    programParametersWindow().ShowModal();
    setModalRunner({});
}

} // namespace tmr::test
