#pragma once

// How every window shown modally is shown: exec(), unless a test (or a run
// without a person) answers in the user's place through the installed runner.

#include <functional>

class QDialog;

namespace tmr {

using ModalRunner = std::function<int(QDialog &)>;

// Replaces the runner; an empty function restores exec(). Returns the one
// it replaces.
ModalRunner setModalRunner(ModalRunner runner);

// Shows the dialog modally and gives its result; with a runner installed the
// dialog, prepared but not shown, goes to the runner, whose answer is the
// result.
int showModal(QDialog &dialog);

} // namespace tmr
