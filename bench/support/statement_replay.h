#pragma once

// The statements a window ran (recorded by db::StatementLog) run again
// alone through the same query layer, every row and value read: the
// window's own SQL without its widgets.

#include "db/statement_log.h"

#include <QList>
#include <QSqlDatabase>

#include <functional>

namespace tmr::bench {

// The statements `running` ran that only read (writes would change the data
// the next round starts from).
QList<db::LoggedStatement> recordReads(const std::function<void()> &running, qsizetype *writes = nullptr);

// Runs the statements again; returns the time in ms.
double replayStatements(const QSqlDatabase &db, const QList<db::LoggedStatement> &statements);

} // namespace tmr::bench
