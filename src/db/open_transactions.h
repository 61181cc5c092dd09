#pragma once

// No transaction stays open while a window waits for a person: on SQLite it
// holds the write lock, so every other workstation's save waits (and then
// fails) for as long as the person reads; on PostgreSQL it holds the rows it
// wrote and the numbering locks. A question is asked before the transaction
// begins, a message shown after it has ended.

#include <QString>
#include <QStringList>

#include <functional>

namespace tmr::db {

// The names of the calling thread's connections that have a transaction open.
QStringList openTransactions();

// Installs the check the message and modal seams run before they wait
// (setWaitingCheck, platform/waiting_check.h): a transaction open on the
// showing thread's connections is told to `report`, by default written to
// the log as a warning (the tests fail instead). The check changes nothing
// stored: the transaction goes on as its code ends it. Another thread's
// transaction holds no window of this one and is not reported.
void checkTransactionsBeforeWaiting(std::function<void(const QString &problem)> report = {});

} // namespace tmr::db
