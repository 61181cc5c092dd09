#pragma once

// Scripted modal windows for tests: the test answers a window of one type in
// the user's place through the one modal runner. Answers stack: a dialog of
// another type goes to the runner installed before (exec() when none), so a
// test scripts several windows with several calls; setModalRunner({}) in the
// test's cleanup removes them all.

#include "foundation/ui/dialogs/modal_runner.h"

#include <QDialog>

#include <functional>
#include <type_traits>
#include <utility>

namespace tmr::test {

// From now on a W shown modally is shown as to the user and handed to
// `answer`, then hidden again; the answer's return value is the window's
// result, or the window's own result when it returns nothing.
template <typename W, typename Answer>
void answerModal(Answer answer)
{
    ModalRunner others = setModalRunner({});
    setModalRunner([answer = std::move(answer), others = std::move(others)](QDialog &dialog) mutable {
        if (auto *window = dynamic_cast<W *>(&dialog)) {
            // Through QDialog: a window may hide show() with its own.
            dialog.setResult(0);
            dialog.show();
            int result = 0;
            if constexpr (std::is_void_v<std::invoke_result_t<Answer &, W &>>) {
                answer(*window);
                result = dialog.result();
            } else {
                result = int(answer(*window));
            }
            dialog.hide();
            return result;
        }
        return others ? others(dialog) : dialog.exec();
    });
}

} // namespace tmr::test
