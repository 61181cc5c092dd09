#include "test_database.h"
#include "test_main.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/query_errors.h"
#include "foundation/records/records.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace tmr;

// A save refused for a reason the user can act on keeps that reason in its
// message: the connection lost, a wait for another workstation run out, a
// full disk. Each is made happen on the engine where it can be.
class WriteErrorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }
    bool onPostgres() const { return m_database->engine() == db::Engine::Postgres; }

    void rawExec(const QSqlDatabase &on, const QString &sql)
    {
        QSqlQuery query(on);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }

    // The write every case attempts.
    db::DbError saveFails() { return saveFails(db()); }
    db::DbError saveFails(const QSqlDatabase &on)
    {
        try {
            db::Transaction transaction(on);
            db::execute(on, u"INSERT INTO t_saved (v) VALUES (:V)"_s, {{u":V"_s, QString(200'000, u'x')}});
            transaction.commit();
        } catch (const db::DbError &e) {
            return e;
        }
        qFatal("the save did not fail");
    }

private slots:
    void init()
    {
        wSYSTEM.set(2, u"ANNA"_s);
        m_database = std::make_unique<test::TestDatabase>();
        rawExec(db(), u"CREATE TABLE t_saved (v TEXT)"_s);
    }

    void cleanup()
    {
        db::closeConnection(u"holder"_s);
        m_database.reset();
    }

    void lostConnection()
    {
        if (onPostgres()) {
            // The administrator ends the session.
            const QVariant pid = db::selectValue(db(), u"SELECT pg_backend_pid()"_s);
            QSqlDatabase holder = db::openConnection(u"holder"_s, m_database->settings());
            db::selectValue(holder, u"SELECT pg_terminate_backend(:PID)"_s, {{u":PID"_s, pid}});
        }
        // SQLite: a connection that is no longer open (PostgreSQL's driver
        // reports a connection whose session ended so).
        QSqlDatabase own = db();
        if (!onPostgres())
            own.close();
        const db::DbError e = saveFails(own);
        QCOMPARE(e.fault(), db::DbFault::ConnectionLost);
        QCOMPARE(WriteErrorText(WriteAction::Save, u"karty czasu pracy"_s, e),
                 u"Nie można zapisać karty czasu pracy.\n"_s + QString::fromUtf16(db::ConnectionLostText));
        QCOMPARE(WriteErrorText(WriteAction::Delete, u"wiersza"_s, e),
                 u"Nie można usunąć wiersza.\n"_s + QString::fromUtf16(db::ConnectionLostText));
    }

    // A connection that broke off and cannot be opened again (the server
    // out of reach) is told as lost, with the reason of the failed opening.
    void serverOutOfReach()
    {
        if (!onPostgres())
            QSKIP("the embedded engine has no server");
        db::ConnectionSettings settings = m_database->settings();
        settings.server = u"127.0.0.1:1"_s;
        try {
            db::openConnection(u"holder"_s, settings);
            QFAIL("a connection to a closed port");
        } catch (const db::DbError &e) {
            QCOMPARE(WriteErrorText(WriteAction::Save, u"karty czasu pracy"_s, e),
                     u"Nie można zapisać karty czasu pracy.\n"_s + QString::fromUtf16(db::ConnectionLostText)
                         + u"\nNie można połączyć się z serwerem bazy danych."_s);
        }
    }

    void busyData()
    {
        // Another workstation holds the table; this one waits only briefly.
        QSqlDatabase holder = db::openConnection(u"holder"_s, m_database->settings());
        db::Transaction holding(holder);
        if (onPostgres()) {
            rawExec(holder, u"LOCK TABLE t_saved IN EXCLUSIVE MODE"_s);
            rawExec(db(), u"SET lock_timeout = '50ms'"_s);
        } else {
            db::execute(holder, u"INSERT INTO t_saved (v) VALUES ('held')"_s);
            rawExec(db(), u"PRAGMA busy_timeout = 50"_s);
        }
        const db::DbError e = saveFails();
        holding.rollback();
        QCOMPARE(e.fault(), db::DbFault::Busy);
        QCOMPARE(e.message(), QString::fromUtf16(db::DatabaseBusyText));
        QCOMPARE(WriteErrorText(WriteAction::Save, u"karty czasu pracy"_s, e),
                 u"Nie można zapisać karty czasu pracy.\n"_s + QString::fromUtf16(db::DatabaseBusyText));
    }

    void fullDisk()
    {
        db::DbError e{QString(), QString()};
        if (onPostgres()) {
            // The server's own answer; its disk is not filled here.
            e = db::DbError::fromEngine(u"wykonanie polecenia"_s,
                                        u"could not extend file \"base/16384/16402\": No space left on device"_s,
                                        u"INSERT INTO t_saved (v) VALUES (:V)"_s, u"53100"_s);
        } else {
            // The file may not grow: SQLite answers as on a full disk.
            const QVariant pages = db::selectValue(db(), u"PRAGMA page_count"_s);
            rawExec(db(), u"PRAGMA max_page_count = "_s + pages.toString());
            e = saveFails();
        }
        QCOMPARE(e.fault(), db::DbFault::DiskFull);
        QCOMPARE(e.message(), QString::fromUtf16(db::DiskFullText));
        QCOMPARE(WriteErrorText(WriteAction::Save, u"karty czasu pracy"_s, e),
                 u"Nie można zapisać karty czasu pracy.\n"_s + QString::fromUtf16(db::DiskFullText));
        // SQLite's I/O error of a -shm file that cannot grow on a nearly full disk.
        const db::DbError shm = db::DbError::fromEngine(u"otwarcie bazy danych"_s, u"disk I/O error"_s,
                                                        u"PRAGMA journal_mode = WAL"_s, u"4874"_s);
        QCOMPARE(shm.fault(), db::DbFault::DiskFull);
        QCOMPARE(shm.message(), QString::fromUtf16(db::DiskFullText));
        // Only the service account also reads the engine's answer.
        wSYSTEM.set(2, QString::fromUtf16(ServiceNick));
        QVERIFY(WriteErrorText(WriteAction::Save, u"karty czasu pracy"_s, e).contains(e.engineMessage()));
    }

    // Any other refusal still says that nothing was saved.
    void otherReasons()
    {
        const db::DbError unique = db::DbError::fromEngine(u"zapis"_s, u"duplicate key"_s, {}, u"23505"_s);
        QCOMPARE(unique.fault(), db::DbFault::Other);
        QCOMPARE(WriteErrorText(WriteAction::Save, u"użytkownika"_s, unique),
                 u"Nie można zapisać użytkownika.\nTaka wartość już istnieje w bazie danych."_s);
        const db::DbError other = db::DbError::fromEngine(u"zapis"_s, u"syntax error"_s, {}, u"42601"_s);
        QCOMPARE(WriteErrorText(WriteAction::Save, u"danych"_s, other),
                 u"Nie można zapisać danych.\nZmiany nie zostały zapisane."_s);
    }
};

TMR_TEST_MAIN(WriteErrorsTest)
#include "test_write_errors.moc"
