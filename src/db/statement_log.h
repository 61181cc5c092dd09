#pragma once

// A record of the statements the process runs, so that a window's work can
// be measured apart from its SQL: while a StatementLog records, every
// statement that db::Query or a native statement runs successfully is
// noted with its bound values, and the same statements can be run again
// alone through the same layer. Nothing is noted while none records.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>

namespace tmr::db {

struct LoggedStatement
{
    QString sql;
    QVariantList values; // in the order of the statement's parameters
    QStringList names;   // db::Query: the parameters' keys (db::parameterKey), one per value
    bool native = false; // run by a NativeStatement, else by db::Query
};

// Records from its making to its end (one at a time).
class StatementLog
{
public:
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog &) = delete;
    StatementLog &operator=(const StatementLog &) = delete;

    // What was run so far, in order.
    QList<LoggedStatement> statements() const;
};

namespace detail {
extern std::atomic<bool> statementLogRecording;
void logStatement(const QString &sql, const QVariantList &values, bool native, const QStringList &names = {});
// A native statement's bound value, kept until the statement runs.
void noteNativeBinding(const void *statement, int position, const QVariant &value);
void logNativeExecution(const void *statement, const QString &sql);
} // namespace detail

} // namespace tmr::db
