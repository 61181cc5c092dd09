#pragma once

// How the working-time windows' openers show a window modally: exec(),
// unless a test answers in the user's place.

#include <functional>

class QDialog;
class QWidget;

namespace tmr::timerecords {

using ModalRunner = std::function<int(QDialog &)>;

// Replaces the runner; an empty function restores exec(). Returns the one
// it replaces.
ModalRunner setModalRunner(ModalRunner runner);

// Shows the dialog modally through the runner and gives its result.
int showModal(QDialog &dialog);

// The same for a window kept between showings, placed over its caller
// first: a window with another parent is moved under `owner` (its window
// flags kept). A null owner leaves the parent as it is.
int showModalOver(QDialog &dialog, QWidget *owner);

} // namespace tmr::timerecords
