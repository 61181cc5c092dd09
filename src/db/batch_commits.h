#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tmr::db {

// The commits of a batch procedure (one transaction per employee month).
// While the scope lives, a commit on the connection need not wait for the
// disk, and the end of the scope makes up for it, so everything the batch
// committed is on disk when it is done (also when it was cancelled or
// failed). SQLite in WAL mode commits with synchronous NORMAL; the end puts
// the setting back and syncs the write-ahead log once. PostgreSQL commits
// asynchronously (synchronous_commit off for the session); the end puts the
// setting back and commits one transaction that writes (it takes a
// transaction id), whose commit waits for the server's log up to it and so
// for every commit of the batch before it. A crash of the program loses
// nothing committed; a crash of the machine or server during the batch may
// lose its last months, always whole ones.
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
    // Call it outside the batch's transactions.
    void finish();

private:
    QSqlDatabase m_db;
    QString m_previous; // the engine's setting to restore; empty: nothing changed
    bool m_postgres = false;
};

} // namespace tmr::db
