/*
 * Each test writes integers into one small table and reads back which of them are left, so the
 * surviving values show which scopes committed and which rolled back. A unique index on the value
 * supplies the failures: inserting a number twice raises DbError exactly where a test wants it.
 * The table is declared once in the catalogue, and init() then builds a database for each test, so
 * no rows carry over. The checks are written to hold on both SQLite and PostgreSQL, which refuse
 * work after an error at different points.
 */
#include "other_session.h"
#include "test_main.h"
#include "test_database.h"

#include "db/batch_commits.h"
#include "db/open_transactions.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema_catalogue.h"
#include "db/transaction.h"


#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr::db;

// Transaction scopes: commit, rollback by the destructor, savepoints, the
// statement whose error is ignored, and the exclusive lock.
class TransactionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<tmr::test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    void insert(int value)
    {
        // A value that is already in the table raises DbError here, which is how the tests break a
        // scope on purpose.
        execute(db(), u"INSERT INTO t_rows (TR_VALUE) VALUES (:V)"_s, {{u":V"_s, value}});
    }

    QList<int> values()
    {
        // Sorting by value keeps the comparisons independent of the order in which rows were
        // inserted or rolled back.
        Query query(db(), u"SELECT TR_VALUE FROM t_rows ORDER BY TR_VALUE"_s);
        query.exec();
        QList<int> result;
        while (query.next())
            result.append(query.value(0).toInt());
        return result;
    }

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase() before the first init(), so the table is in the catalogue
        // before any TestDatabase is built. Without the unique index no duplicate would fail, and
        // most of the error paths below would go untested.
        catalogue().declare(TableDef(u"t_rows"_s)
                                .identity(u"TR_ID"_s)
                                .integer(u"TR_VALUE"_s, Nullability::NotNull)
                                .uniqueIndex({u"TR_VALUE"_s}));
    }

    void init() { m_database = std::make_unique<tmr::test::TestDatabase>(); }
    void cleanup() { m_database.reset(); }

    void commitKeepsAndDestructorRollsBack()
    {
        {
            Transaction transaction(db());
            insert(1);
            transaction.commit();
        }
        {
            // There is no commit in this block, so leaving it destroys the scope and takes 2 back.
            // The depth of 0 checked below shows that both ways of ending a scope close it.
            Transaction transaction(db());
            insert(2);
        }
        QCOMPARE(values(), QList<int>{1});
        QCOMPARE(transactionDepth(db()), 0);
    }

    void errorRollsBackTheWholeSave()
    {
        try {
            Transaction transaction(db());
            insert(5);
            insert(5); // unique index
            transaction.commit();
            QFAIL("the duplicate was accepted");
        } catch (const DbError &e) {
            // Stack unwinding destroys the transaction before this handler runs, so the rollback
            // is already done when the values are read. The first 5 was accepted by the engine,
            // yet it goes too.
            QVERIFY(!e.engineMessage().isEmpty());
            QVERIFY(e.sql().contains(u"INSERT INTO t_rows"_s));
        }
        QCOMPARE(values(), QList<int>{});
        // The connection works on after the failed transaction.
        insert(6);
        QCOMPARE(values(), QList<int>{6});
    }

    void caughtErrorStillPreventsTheCommit()
    {
        Transaction transaction(db());
        insert(1);
        try {
            insert(1);
        } catch (const DbError &) {
            // the caller goes on as if nothing happened
        }
        // Swallowing the exception does not save the transaction: the scope remembers the failure,
        // and commit() throws instead of keeping the valid first row. It also ends the scope, so
        // the insert of 2 below runs outside any transaction and stays.
        QVERIFY_THROWS_EXCEPTION(DbError, transaction.commit());
        QVERIFY(!transaction.isActive());
        QCOMPARE(values(), QList<int>{});
        insert(2);
        QCOMPARE(values(), QList<int>{2});
    }

    // An inner scope opened after a caught failure must not make the outer
    // transaction committable again (its rollback used to clear the mark).
    void innerScopeKeepsAnEarlierFailure_data()
    {
        QTest::addColumn<bool>("throughIgnoringError");
        QTest::newRow("execIgnoringError") << true;
        QTest::newRow("nested scope") << false;
    }

    void innerScopeKeepsAnEarlierFailure()
    {
        // Both data rows try to store 2, which is not a duplicate. If it is refused, the cause can
        // only be the earlier failure and not the index.
        QFETCH(bool, throughIgnoringError);
        Transaction transaction(db());
        insert(1);
        try {
            insert(1);
        } catch (const DbError &) {
        }
        if (throughIgnoringError) {
            // PostgreSQL refuses the savepoint, SQLite refuses its commit.
            QVERIFY(!execIgnoringError(db(), u"INSERT INTO t_rows (TR_VALUE) VALUES (:V)"_s, {{u":V"_s, 2}}));
        } else {
            // The constructor, the insert or the commit may be the one to throw, depending on the
            // engine, so the whole inner scope sits in the try and only the fact of a refusal
            // counts.
            bool refused = false;
            try {
                Transaction inner(db());
                insert(2);
                inner.commit();
            } catch (const DbError &) {
                refused = true;
            }
            QVERIFY(refused);
        }
        // The inner work is over but the outer scope is still open, even though it can no longer
        // commit. Only its failing commit() brings the depth down to 0.
        QCOMPARE(transactionDepth(db()), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, transaction.commit());
        QCOMPARE(transactionDepth(db()), 0);
        QCOMPARE(values(), QList<int>{});
    }

    void nestedScopesAreSavepoints()
    {
        {
            Transaction outer(db());
            insert(1);
            {
                Transaction inner(db());
                QVERIFY(inner.isSavepoint());
                insert(2);
                try {
                    // The value 1 is already in the outer scope, so this insert throws and the
                    // inner commit is skipped. The destructor of inner then rolls back to the
                    // savepoint, which removes 2 but keeps 1. With 3 and the committed 4 added
                    // later, the result is 1, 3, 4.
                    insert(1); // fails inside the savepoint only
                    inner.commit();
                } catch (const DbError &) {
                }
            }
            QCOMPARE(transactionDepth(db()), 1);
            insert(3); // the outer transaction is still usable (PostgreSQL too)
            {
                Transaction inner(db());
                insert(4);
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(values(), (QList<int>{1, 3, 4}));

        {
            Transaction outer(db());
            Transaction inner(db());
            insert(7);
            // Committing a savepoint only hands its work to the outer scope. As outer is never
            // committed, 7 disappears with it.
            inner.commit();
        }
        QCOMPARE(values(), (QList<int>{1, 3, 4}));
    }

    void ignoredErrorDoesNotAbortTheTransaction()
    {
        {
            Transaction transaction(db());
            insert(1);
            QString error;
            QVERIFY(!execIgnoringError(db(), u"INSERT INTO t_rows (TR_VALUE) VALUES (:V)"_s,
                                       {{u":V"_s, 1}}, &error));
            QVERIFY(!error.isEmpty());
            // No table t_none is declared, so this fails as a schema statement rather than as a
            // constraint, and it must leave the transaction just as usable.
            QVERIFY(!execIgnoringError(db(), u"ALTER TABLE t_none ADD COLUMN X INTEGER"_s));
            QVERIFY(execIgnoringError(db(), u"INSERT INTO t_rows (TR_VALUE) VALUES (:V)"_s, {{u":V"_s, 2}}));
            insert(3);
            // This commit succeeds after two failed statements, unlike the one after a caught
            // DbError, because execIgnoringError() does not mark the transaction as failed.
            transaction.commit();
        }
        QCOMPARE(values(), (QList<int>{1, 2, 3}));
        // Outside a transaction, too.
        QVERIFY(!execIgnoringError(db(), u"INSERT INTO t_rows (TR_VALUE) VALUES (2)"_s));
        QVERIFY(execIgnoringError(db(), u"CREATE INDEX ix_extra ON t_rows (TR_ID)"_s));
        QCOMPARE(transactionDepth(db()), 0);
    }

    void lockSerialisesTwoConnections()
    {
        // The main thread holds the lock; a second connection on another
        // thread, seen waiting for it, gets it only after the commit.
        std::atomic<bool> committed{false};
        // A plain bool is enough: the other thread writes it, and this thread reads it only after
        // finish() has returned.
        bool acquiredAfterCommit = false;
        // Ended last: a failed check rolls the holder back first.
        std::unique_ptr<tmr::test::OtherSession> other;
        Transaction transaction(db());
        transaction.lock(u"numbering"_s);
        insert(1);

        // The second session works on its own connection, since a QSqlDatabase may be used only in
        // the thread that created it. The flags captured by reference are declared before other,
        // so they outlive it.
        other = std::make_unique<tmr::test::OtherSession>(m_database->connectionName(), [&](const QSqlDatabase &own) {
            Transaction second(own);
            second.lock(u"numbering"_s);
            // The flag is read as soon as lock() returns, so a lock that did not block would
            // record false here.
            acquiredAfterCommit = committed;
            execute(own, u"INSERT INTO t_rows (TR_VALUE) VALUES (2)"_s);
            second.commit();
        });
        // Wait until the other session is seen blocked. If the commit came first, the second lock
        // would be free at once and the test would prove nothing.
        QVERIFY(other->waitsForLock(db()));
        // Set this before the commit: the commit releases the lock, and the other thread could
        // read the flag before a later assignment was made.
        committed = true;
        transaction.commit();
        QCOMPARE(other->finish(), QString());
        QVERIFY2(acquiredAfterCommit, "the second connection did not wait for the lock");
        QCOMPARE(values(), (QList<int>{1, 2}));
    }

    void misuseIsReported()
    {
        Transaction transaction(db());
        transaction.commit();
        QVERIFY_THROWS_EXCEPTION(DbError, transaction.commit());
        QVERIFY_THROWS_EXCEPTION(DbError, transaction.lock(u"x"_s));
        {
            Transaction outer(db());
            Transaction inner(db());
            // The refused commit leaves both scopes to their destructors, which run inner first
            // and then outer, so the depth returns to 0.
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit()); // inner still open
        }
        QCOMPARE(transactionDepth(db()), 0);
    }

    // A batch's commits skip waiting for the disk only while the batch
    // lasts, however it ends; inside a transaction nothing changes. Every
    // month committed before a failure stays, whole.
    void batchCommitsWaitAgainWhenTheBatchEnds()
    {
        const bool sqlite = m_database->engine() == Engine::Sqlite;
        // The scratch server commits asynchronously already: the session waits here.
        if (!sqlite)
            executeDirect(db(), u"SET synchronous_commit TO on"_s);
        // The level is asked of the engine itself, so the checks see the real session setting and
        // not what BatchCommits believes it to be.
        const auto level = [&] {
            return selectValue(db(), sqlite ? u"PRAGMA synchronous"_s
                                            : u"SELECT current_setting('synchronous_commit')"_s)
                .toString();
        };
        const QString before = level();
        // SQLite reports the level as a number, where 1 is NORMAL and 2 is FULL; PostgreSQL
        // reports a word. The check on the starting level makes sure there is something to lower.
        const QString during = sqlite ? u"1"_s : u"off"_s;
        QVERIFY(sqlite ? before.toInt() >= 2 : before == u"on"_s);
        try {
            BatchCommits batch(db());
            QCOMPARE(level(), during);
            // Values 1 and 2 are committed in transactions of their own. The third round inserts
            // 3, then fails on the duplicate 1, so its transaction takes 3 back and the batch is
            // destroyed after it. That leaves 1 and 2, with the starting level restored.
            for (int value = 1; value <= 3; ++value) {
                Transaction transaction(db());
                insert(value);
                if (value == 3)
                    insert(1); // a duplicate: the third month fails
                transaction.commit();
            }
            QFAIL("the duplicate was accepted");
        } catch (const DbError &) {
        }
        QCOMPARE(values(), (QList<int>{1, 2}));
        QCOMPARE(level(), before);
        {
            BatchCommits batch(db());
            insert(4);
            // finish() restores the level while the object still exists; the check after the block
            // shows that the destructor leaves it so.
            batch.finish();
            QCOMPARE(level(), before);
        }
        {
            Transaction transaction(db());
            BatchCommits batch(db());
            QCOMPARE(level(), before);
        }
        QCOMPARE(level(), before);
        QCOMPARE(values(), (QList<int>{1, 2, 4}));
    }
};

TMR_TEST_MAIN(TransactionsTest)
#include "test_transactions.moc"
