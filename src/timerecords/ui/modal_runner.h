#pragma once

// How the working-time windows' openers show a window modally: exec(),
// unless a test answers in the user's place.

#include <functional>

class QDialog;

namespace tmr::timerecords {

using ModalRunner = std::function<int(QDialog &)>;

// Replaces the runner; an empty function restores exec(). Returns the one
// it replaces.
ModalRunner setModalRunner(ModalRunner runner);

// Shows the dialog modally through the runner and gives its result.
int showModal(QDialog &dialog);

} // namespace tmr::timerecords
