/*
 * Separates the reads a callback ran from its writes, then times those reads run again.
 * recordReads() holds a statement log open around the callback and filters what it collected;
 * replayStatements() sends each entry back down the path it was logged on, native or db::Query,
 * and fetches every value of every row.
 */
#include "statement_replay.h"

#include "db/native_statement.h"
#include "db/query.h"

#include <QElapsedTimer>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tmr::bench {

namespace {

bool writes(const db::LoggedStatement &s)
{
    // Six characters are enough to tell the three words apart: " update t" becomes UPDATE and
    // counts as a write.
    const QString head = s.sql.trimmed().left(6).toUpper();
    return head == u"INSERT"_s || head == u"UPDATE"_s || head == u"DELETE"_s;
}

} // namespace

QList<db::LoggedStatement> recordReads(const std::function<void()> &running, qsizetype *written)
{
    const db::StatementLog log;
    running();
    QList<db::LoggedStatement> reads;
    const QList<db::LoggedStatement> all = log.statements();
    for (const db::LoggedStatement &s : all)
        if (!writes(s))
            reads.append(s);
    // Callers may pass null; 12 logged with 9 reads kept gives 3.
    if (written)
        *written = all.size() - reads.size();
    return reads;
}

double replayStatements(const QSqlDatabase &db, const QList<db::LoggedStatement> &statements)
{
    // Preparing and binding fall inside the measured time too.
    QElapsedTimer timer;
    timer.start();
    for (const db::LoggedStatement &s : statements) {
        if (s.native) {
            db::NativeStatement &native = db::NativeStatement::prepared(db, s.sql);
            // Native parameters count from 1, so value 0 goes to parameter 1.
            for (qsizetype i = 0; i < s.values.size(); ++i)
                native.bind(int(i) + 1, s.values.at(i));
            native.exec();
            const int columns = native.columnCount();
            while (native.next())
                for (int c = 0; c < columns; ++c)
                    native.value(c);
            native.finish();
            continue;
        }
        db::Query query(db, s.sql);
        // db::Query notes its values by parameter, with the parameters' keys.
        for (qsizetype i = 0; i < s.values.size(); ++i)
            query.bind(s.names.at(i), s.values.at(i));
        query.exec();
        // -1 means not asked yet: the first row sets the count once, and an empty result never
        // asks.
        int columns = -1;
        while (query.next()) {
            if (columns < 0)
                columns = query.record().count();
            for (int c = 0; c < columns; ++c)
                query.value(c);
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace tmr::bench
