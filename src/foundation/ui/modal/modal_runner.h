#pragma once

// How every window shown modally is shown: exec(), unless a test (or a run
// without a person) answers in the user's place through the installed runner.

#include <functional>

class QDialog;

namespace tmr {

using ModalRunner = std::function<int(QDialog &)>;

// Replaces the runner; an empty function restores the fallback (exec()
// unless replaced below). Returns the one it replaces.
ModalRunner setModalRunner(ModalRunner runner);

// Replaces what shows a window no runner answers: exec() in the program,
// an immediate failure in the tests. An empty function restores exec().
// Returns the one it replaces.
ModalRunner setFallbackModalRunner(ModalRunner fallback);

// Shows the dialog modally and gives its result; with a runner installed the
// dialog, prepared but not shown, goes to the runner, whose answer is the
// result.
int showModal(QDialog &dialog);

// Shows the dialog as showModal does with no runner installed: for a runner
// that answers some windows and passes the others on.
int showModalFallback(QDialog &dialog);

} // namespace tmr
