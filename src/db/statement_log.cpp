#include "db/statement_log.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace tmr::db {

namespace {

struct Recording
{
    QMutex mutex;
    QList<LoggedStatement> statements;
    QHash<const void *, QVariantList> pending;
};

Recording &recording()
{
    static Recording r;
    return r;
}

} // namespace

namespace detail {

std::atomic<bool> statementLogRecording{false};

void logStatement(const QString &sql, const QVariantList &values, bool native, const QStringList &names)
{
    Recording &r = recording();
    const QMutexLocker lock(&r.mutex);
    r.statements.append({sql, values, names, native});
}

void noteNativeBinding(const void *statement, int position, const QVariant &value)
{
    Recording &r = recording();
    const QMutexLocker lock(&r.mutex);
    QVariantList &values = r.pending[statement];
    while (values.size() < position)
        values.append(QVariant());
    values[position - 1] = value;
}

void logNativeExecution(const void *statement, const QString &sql)
{
    Recording &r = recording();
    const QMutexLocker lock(&r.mutex);
    r.statements.append({sql, r.pending.value(statement), {}, true});
}

} // namespace detail

StatementLog::StatementLog()
{
    Recording &r = recording();
    const QMutexLocker lock(&r.mutex);
    r.statements.clear();
    r.pending.clear();
    detail::statementLogRecording = true;
}

StatementLog::~StatementLog()
{
    detail::statementLogRecording = false;
    Recording &r = recording();
    const QMutexLocker lock(&r.mutex);
    r.statements.clear();
    r.pending.clear();
}

QList<LoggedStatement> StatementLog::statements() const
{
    Recording &r = recording();
    const QMutexLocker lock(&r.mutex);
    return r.statements;
}

} // namespace tmr::db
