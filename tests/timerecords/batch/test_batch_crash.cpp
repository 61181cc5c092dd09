#include "batch_company.h"
#include "test_database.h"
#include "test_main.h"

#include "db/db_error.h"
#include "db/query.h"
#include "timerecords/batch/booking.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::test;

// A batch procedure stopped halfway (the process killed, the connection to
// the server broken, a cancel asked for) leaves every employee's month
// either whole, as an uninterrupted run writes it, or as it was before;
// running it again gives the uninterrupted run's rows. The procedures run in
// batch_runner on copies of one generated company.
class BatchCrashTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BatchCompany> m_company;
    BatchSnapshot m_before;
    QHash<QString, BatchReferences> m_references;

    const BatchReferences &reference(const QString &procedure)
    {
        if (!m_references.contains(procedure))
            m_references.insert(procedure, runReferences(*m_company, procedure));
        return m_references[procedure];
    }

    // Every owner's rows are the reference's or the ones before the run;
    // returns how many are the reference's (and differ from before), and
    // how many are still as before (and differ from the reference).
    struct Split
    {
        QList<int> whole;
        int untouched = 0;
        QList<int> mixed;
    };
    Split split(const BatchSnapshot &now, const BatchSnapshot &after) const
    {
        Split result;
        QList<int> owners = m_before.keys() + after.keys() + now.keys();
        std::sort(owners.begin(), owners.end());
        owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
        for (const int owner : std::as_const(owners)) {
            const QString rows = now.value(owner);
            const QString before = m_before.value(owner);
            const QString whole = after.value(owner);
            if (rows == whole && rows != before)
                result.whole.append(owner);
            else if (rows == before && rows != whole)
                ++result.untouched;
            else if (rows != whole && rows != before)
                result.mixed.append(owner);
        }
        return result;
    }

    static void verifySound(const QSqlDatabase &db)
    {
        if (db::engineOf(db) == db::Engine::Sqlite)
            QCOMPARE(db::selectValue(db, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM (SELECT TMR_IDN FROM ztmr"
                                     " GROUP BY TMR_IDN, TMR_ROK, TMR_MC HAVING COUNT(*) > 1) d"_s)
                     .toInt(),
                 0);
    }

    static void procedures()
    {
        QTest::addColumn<QString>("procedure");
        QTest::newRow("reader import") << u"import"_s;
        QTest::newRow("schedule generation") << u"schedule"_s;
        QTest::newRow("booking") << u"booking"_s;
    }

private slots:
    void initTestCase()
    {
        m_company = BatchCompany::build(120);
        m_before = takeSnapshot(m_company->database->db());
    }

    void cleanupTestCase() { m_company.reset(); }

    void killedRunLeavesWholeMonths_data() { procedures(); }
    // SIGKILL while a month is being written (each write waits a little
    // inside its transaction), after at least ten employees were committed.
    void killedRunLeavesWholeMonths()
    {
        QFETCH(QString, procedure);
        const BatchReferences &references = reference(procedure);
        const BatchSnapshot &after = references.once;
        const auto copy = m_company->copy(u"killed"_s);
        {
            RunnerProcess run(copy->settings(), m_company->company, procedureArguments(procedure),
                              {u"--pause-ms"_s, u"20"_s});
            QVERIFY2(run.waitForCommitted(10), qPrintable(run.output()));
            run.kill();
            QVERIFY2(!run.done(), "the run ended before it was killed");
        }

        const QSqlDatabase db = copy->db();
        verifySound(db);
        const Split found = split(takeSnapshot(db), after);
        QCOMPARE(found.mixed, QList<int>()); // owners with half-written rows
        QVERIFY(found.whole.size() >= 10);
        QVERIFY(found.untouched > 0);

        // Running it again gives the rows of one run, and the employees the
        // killed run had written get what a second run gives.
        RunnerProcess again(copy->settings(), m_company->company, procedureArguments(procedure));
        QVERIFY2(again.waitForEnd() && again.done(), qPrintable(again.output()));
        const BatchSnapshot rerun = takeSnapshot(db);
        QList<int> differing;
        for (auto it = rerun.cbegin(); it != rerun.cend(); ++it) {
            const BatchSnapshot &expected = found.whole.contains(it.key()) ? references.twice : after;
            if (it.value() != expected.value(it.key()))
                differing.append(it.key());
        }
        QCOMPARE(differing, QList<int>());
        QCOMPARE(rerun.size(), after.size());
    }

    // Import and booking give the same rows when run twice.
    void secondRunChangesNothing_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::newRow("reader import") << u"import"_s;
        QTest::newRow("booking") << u"booking"_s;
    }
    void secondRunChangesNothing()
    {
        QFETCH(QString, procedure);
        const BatchReferences &references = reference(procedure);
        QCOMPARE(differingOwners(references.twice, references.once), QList<int>());
    }

    void cancelDoesNotStopHalfway_data() { procedures(); }
    // The three procedures show their progress without a cancel button: a
    // cancel flag raised after some employees stops nothing halfway, and
    // the run ends with every month whole.
    void cancelDoesNotStopHalfway()
    {
        QFETCH(QString, procedure);
        const BatchSnapshot &after = reference(procedure).once;
        const auto copy = m_company->copy(u"cancelled"_s);
        RunnerProcess run(copy->settings(), m_company->company, procedureArguments(procedure),
                          {u"--cancel-after"_s, u"10"_s});
        QVERIFY2(run.waitForEnd() && run.done(), qPrintable(run.output()));
        QVERIFY(run.output().contains(u" fixed\n"_s));
        QCOMPARE(differingOwners(takeSnapshot(copy->db()), after), QList<int>());
    }

    void lostConnectionStopsWithMessage_data() { procedures(); }
    // PostgreSQL: the session ended by the server while a month is being
    // written stops the procedure with a clear message; the months committed
    // before are whole and nothing after the break is written.
    void lostConnectionStopsWithMessage()
    {
        QFETCH(QString, procedure);
        if (!testingOnPostgres())
            QSKIP("a server connection exists on PostgreSQL only");
        const BatchSnapshot &after = reference(procedure).once;
        const auto copy = m_company->copy(u"lost"_s);
        const QSqlDatabase db = copy->db();
        RunnerProcess run(copy->settings(), m_company->company, procedureArguments(procedure),
                          {u"--pause-ms"_s, u"20"_s});
        QVERIFY2(run.waitForCommitted(10), qPrintable(run.output()));
        QVERIFY(db::selectValue(db, u"SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
                                    " WHERE datname = current_database() AND pid <> pg_backend_pid()"_s)
                    .toInt()
                > 0);
        QVERIFY2(run.waitForEnd(30'000), qPrintable(run.output()));
        QVERIFY2(run.failed(), qPrintable(run.output()));
        const QStringList errors = run.messages().filter(QRegularExpression(u"^error: "_s));
        QCOMPARE(errors, QStringList{u"error: "_s + QString::fromUtf16(db::ConnectionLostText)});

        const Split found = split(takeSnapshot(db), after);
        QCOMPARE(found.mixed, QList<int>()); // owners with half-written rows
        QVERIFY(found.whole.size() >= 10);
        QVERIFY(found.untouched > 0);
    }
};

TMR_TEST_MAIN(BatchCrashTest)
#include "test_batch_crash.moc"
