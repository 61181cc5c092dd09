#include "batch_company.h"
#include "test_database.h"
#include "test_main.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::test;

// Two workstations run the same batch procedure on one database at once
// (two batch_runner processes on one SQLite file or one PostgreSQL
// database): each employee ends with one row per month, as one run writes
// it, and a workstation that has to wait for the other waits, or is told
// so in a clear message.
class BatchConcurrencyTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BatchCompany> m_company;
    QHash<QString, BatchReferences> m_references;

    const BatchReferences &reference(const QString &procedure)
    {
        if (!m_references.contains(procedure))
            m_references.insert(procedure, runReferences(*m_company, procedure));
        return m_references[procedure];
    }

    // The owners whose rows are neither one run's nor those of a second
    // run over it (a workstation that comes second to an employee generates
    // the schedule again, over the first one's).
    static QList<int> notAsOneOrTwoRuns(const BatchSnapshot &now, const BatchReferences &references)
    {
        QList<int> owners;
        for (const int owner : differingOwners(now, references.once))
            if (now.value(owner) != references.twice.value(owner))
                owners.append(owner);
        return owners;
    }

    // Messages other than the questions both workstations answer.
    static QStringList complaints(const RunnerProcess &run)
    {
        QStringList texts = run.messages();
        texts.removeIf([](const QString &text) { return text.startsWith(u"question: "_s); });
        return texts;
    }

    static int duplicateKeys(const QSqlDatabase &db)
    {
        return db::selectValue(db, u"SELECT COUNT(*) FROM (SELECT TMR_IDN FROM ztmr"
                                   " GROUP BY TMR_IDN, TMR_ROK, TMR_MC HAVING COUNT(*) > 1) d"_s)
            .toInt();
    }

private slots:
    void initTestCase() { m_company = BatchCompany::build(300); }
    void cleanupTestCase() { m_company.reset(); }

    void twoWorkstationsAtOnce_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::newRow("schedule generation") << u"schedule"_s;
        QTest::newRow("reader import") << u"import"_s;
    }
    void twoWorkstationsAtOnce()
    {
        QFETCH(QString, procedure);
        const BatchReferences &references = reference(procedure);
        const auto copy = m_company->copy(u"shared"_s);
        RunnerProcess first(copy->settings(), m_company->company, procedureArguments(procedure));
        RunnerProcess second(copy->settings(), m_company->company, procedureArguments(procedure));
        QVERIFY2(first.waitForEnd() && first.done(), qPrintable(first.output()));
        QVERIFY2(second.waitForEnd() && second.done(), qPrintable(second.output()));
        QCOMPARE(complaints(first), QStringList());
        QCOMPARE(complaints(second), QStringList());

        const QSqlDatabase db = copy->db();
        QCOMPARE(duplicateKeys(db), 0);
        QCOMPARE(notAsOneOrTwoRuns(takeSnapshot(db), references), QList<int>());
    }

    // Another workstation holds the data being written for a while: the
    // batch waits for it and then writes every month as one run does.
    void waitsForAnotherWorkstation()
    {
        const BatchSnapshot &single = reference(u"schedule"_s).once;
        const auto copy = m_company->copy(u"held"_s);
        const QSqlDatabase db = copy->db();
        // An employee of the unit whose March row exists, well into the list.
        int held = 0;
        for (qsizetype i = 150; held == 0; i += 3)
            if (m_company->employees.at(i) % 10 != 0)
                held = m_company->employees.at(i);
        {
            db::Transaction transaction(db);
            db::execute(db, u"UPDATE ztmr SET TMR_ZMIANA = TMR_ZMIANA WHERE TMR_IDN = :ID"_s, {{u":ID"_s, held}});
            RunnerProcess run(copy->settings(), m_company->company, procedureArguments(u"schedule"_s),
                              {u"--tell-waits"_s, u"yes"_s});
            QVERIFY2(run.waitsForLock(db), qPrintable(run.output()));
            transaction.commit();
            QVERIFY2(run.waitForEnd() && run.done(), qPrintable(run.output()));
            QCOMPARE(complaints(run), QStringList());
        }
        QCOMPARE(differingOwners(takeSnapshot(db), single), QList<int>());
    }

    // SQLite: a workstation that holds the database longer than the engine
    // waits (ten seconds) refuses the batch with a clear message; the
    // months written before stay whole, and none is half-written.
    void refusedAfterTheWaitRunsOut()
    {
        if (testingOnPostgres())
            QSKIP("the engine's wait for a held database is SQLite's busy timeout");
        const BatchSnapshot &single = reference(u"schedule"_s).once;
        const BatchSnapshot before = [&] {
            const auto copy = m_company->copy(u"before"_s);
            return takeSnapshot(copy->db());
        }();
        const auto copy = m_company->copy(u"refused"_s);
        const QSqlDatabase db = copy->db();
        RunnerProcess run(copy->settings(), m_company->company, procedureArguments(u"schedule"_s),
                          {u"--step-ms"_s, u"20"_s});
        QVERIFY2(run.waitForCommitted(10), qPrintable(run.output()));
        {
            db::Transaction transaction(db);
            QVERIFY2(run.waitForEnd(30'000), qPrintable(run.output()));
            transaction.commit();
        }
        QVERIFY2(run.failed(), qPrintable(run.output()));
        QCOMPARE(complaints(run), QStringList{u"error: "_s + QString::fromUtf16(db::DatabaseBusyText)});

        const BatchSnapshot now = takeSnapshot(db);
        int whole = 0;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            QVERIFY2(it.value() == before.value(it.key()) || it.value() == single.value(it.key()),
                     qPrintable(u"half-written: "_s + QString::number(it.key())));
            whole += it.value() == single.value(it.key()) && it.value() != before.value(it.key()) ? 1 : 0;
        }
        QVERIFY(whole >= 10);
    }
};

TMR_TEST_MAIN(BatchConcurrencyTest)
#include "test_batch_concurrency.moc"
