#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tmr::db {

// The commits of a batch procedure (one transaction per employee month).
// While the scope lives, a commit on the connection need not wait for the
// disk where the engine lets the batch make up for it at its end: SQLite in
// WAL mode commits with synchronous NORMAL, and the end of the scope puts
// the setting back and syncs the write-ahead log once, so everything the
// batch committed is on disk when it is done (also when it was cancelled or
// failed). A crash of the program loses nothing committed; a crash of the
// machine during the batch may lose its last months, always whole ones.
// PostgreSQL's commits keep waiting for the disk: a client cannot make an
// asynchronous commit durable afterwards unless a later transaction of its
// own writes, which a batch's last employee need not do.
// Opened inside a transaction or inside another batch it changes nothing.
class BatchCommits
{
public:
    explicit BatchCommits(const QSqlDatabase &db);
    // Ends the batch as finish() does; a failure is not reported here.
    ~BatchCommits();

    BatchCommits(const BatchCommits &) = delete;
    BatchCommits &operator=(const BatchCommits &) = delete;

    // Puts the connection's setting back and makes every commit of the
    // batch durable; throws DbError when the disk could not be synced.
    void finish();

private:
    QSqlDatabase m_db;
    QString m_previous; // SQLite's synchronous level to restore; empty: nothing changed
};

} // namespace tmr::db
