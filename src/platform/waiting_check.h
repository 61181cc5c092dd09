#pragma once

// What is checked before the program waits for a person: a message box, a
// modal window, a popup menu or a file dialog. The data layer installs the
// check that no transaction is open (db::checkTransactionsBeforeWaiting,
// db/open_transactions.h).

#include <QString>

#include <functional>

namespace tmr {

// Told what is about to be shown ("warning \"…\"", "window <class> <name>").
using WaitingCheck = std::function<void(const QString &shown)>;

// Installs the check and returns the one it replaces; an empty function
// checks nothing.
WaitingCheck setWaitingCheck(WaitingCheck check);
bool hasWaitingCheck();

// Runs the installed check; every seam that waits for a person calls it
// (showMessage, askYesNoAbort, showModal, showMenu, the file dialogs).
void checkBeforeWaiting(const QString &shown);

} // namespace tmr
