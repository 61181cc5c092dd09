#pragma once

// A window prepared by a function (set up, its data opened) and shown
// modally; an error while preparing or showing it is shown to the user.

#include "foundation/ui/modal/modal_runner.h"
#include "platform/messages.h"

namespace tmr {

template <typename Prepare>
void showPreparedModal(Prepare &&prepare)
{
    try {
        showModal(prepare());
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace tmr
