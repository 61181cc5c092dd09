#pragma once

// Scripted modal windows for tests: the test answers a window in the user's
// place through the one modal runner, by its type (answerModal<W>) or by its
// name (answerWindow). Answers stack: a window the newest answer does not
// match goes to the answer installed before; a window no answer matches goes
// to the strict fallback the test main installs, which runs the window's
// own loop only while something happens in it (a step the test queued
// before opening it), and then fails the running test with "unexpected
// window <class> <name>" and rejects the window, within half a second.
// setModalRunner({}) in the test's cleanup removes every answer.

#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace tmr::test {

namespace detail {

// Installs an answer for the windows of type W named `name` (any name when
// empty) in front of the runner installed before.
template <typename W, typename Answer>
void answerMatching(const QString &name, Answer answer)
{
    ModalRunner others = setModalRunner({});
    setModalRunner([name, answer = std::move(answer), others = std::move(others)](QDialog &dialog) mutable {
        auto *window = dynamic_cast<W *>(&dialog);
        if (window && (name.isEmpty() || dialog.objectName() == name)) {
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
        return others ? others(dialog) : showModalFallback(dialog);
    });
}

} // namespace detail

// From now on a W shown modally is shown as to the user and handed to
// `answer`, then hidden again; the answer's return value is the window's
// result, or the window's own result when it returns nothing.
template <typename W, typename Answer>
void answerModal(Answer answer)
{
    detail::answerMatching<W>(QString(), std::move(answer));
}

// The same for the window whose object name is `name` (the form's name,
// e.g. "TSYSF16"), of type W (any dialog by default).
template <typename W = QDialog, typename Answer>
void answerWindow(const QString &name, Answer answer)
{
    detail::answerMatching<W>(name, std::move(answer));
}

// From now on a popup menu is handed to `answer` instead of being shown:
// the action it returns (nullptr: closed without a choice) is the one
// chosen. A later answer replaces the earlier one; setMenuRunner({}) removes it.
// `actionByText` finds a menu's action by its caption (the '&' ignored).
void answerMenu(std::function<QAction *(QMenu &menu)> answer);
QAction *actionByText(const QMenu &menu, const QString &text);

// Installs the fallback of the tests: a window no answer matches, and that
// nothing queued by the test closes in its own loop, fails the running test
// at once, naming it, and is rejected (one whose loop stays busy, after five
// seconds open); a popup menu no answer takes fails
// it at once as "unexpected menu <objectName>", with nothing chosen.
void installStrictModalFallback();

// The failure text for a window nobody answered: "unexpected window <class> <name>".
QString unexpectedWindowText(const QDialog &dialog);
QString unexpectedMenuText(const QMenu &menu);

} // namespace tmr::test
