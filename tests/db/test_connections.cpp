#include "test_main.h"
#include "test_database.h"

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/server_time.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace tmr::db;

namespace {

// The rows of t_peer as another program on the database file reads them
// ("who n"), after it added `peer n` when n is given; it opens and closes
// the file each time. A failure comes back as its text.
QStringList peerRows(const QString &file, int n = 0)
{
    QProcess peer;
    QStringList arguments{file};
    if (n > 0)
        arguments << QString::number(n);
    peer.start(QStringLiteral(TMR_SQLITE_PEER), arguments);
    if (!peer.waitForFinished(30000) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0)
        return {u"sqlite_peer failed: "_s + QString::fromLocal8Bit(peer.readAllStandardError())};
    return QString::fromUtf8(peer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList ownRows(const QSqlDatabase &db)
{
    QStringList rows;
    QSqlQuery query(db);
    if (!query.exec(u"SELECT who, n FROM t_peer ORDER BY who, n"_s))
        return {query.lastError().text()};
    while (query.next())
        rows << query.value(0).toString() + u' ' + query.value(1).toString();
    return rows;
}

} // namespace

// Choosing the engine, one connection per thread, the list of databases and
// the server's time.
class ConnectionsTest : public QObject
{
    Q_OBJECT

private slots:
    void serverNameChoosesTheEngine_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");

        QTest::newRow("empty") << QString() << true << QString() << 0;
        QTest::newRow("(local)") << u"(local)"_s << true << u"(local)"_s << 0;
        QTest::newRow("(LOCAL) instance") << u"(LOCAL)\\KO"_s << true << u"(LOCAL)\\KO"_s << 0;
        QTest::newRow("host") << u"db.firma.pl"_s << false << u"db.firma.pl"_s << 0;
        QTest::newRow("host and port") << u"10.0.0.5:5433"_s << false << u"10.0.0.5"_s << 5433;
        QTest::newRow("localhost") << u"localhost"_s << false << u"localhost"_s << 0;
        QTest::newRow("ipv6 and port") << u"[::1]:5433"_s << false << u"::1"_s << 5433;
        QTest::newRow("bad port") << u"srv:abc"_s << false << u"srv"_s << 0;
    }

    void serverNameChoosesTheEngine()
    {
        QFETCH(QString, server);
        QFETCH(bool, embedded);
        QFETCH(QString, host);
        QFETCH(int, port);
        ConnectionSettings settings;
        settings.server = server;
        QCOMPARE(settings.engine() == Engine::Sqlite, embedded);
        if (!embedded) {
            QCOMPARE(settings.host(), host);
            QCOMPARE(settings.port(), port);
        }
    }

    void eachThreadGetsItsOwnConnection()
    {
        tmr::test::TestDatabase database(u"shared"_s);
        const QSqlDatabase mine = database.db();
        executeDirect(mine, u"CREATE TABLE t_thread (A INTEGER)"_s);
        execute(mine, u"INSERT INTO t_thread (A) VALUES (42)"_s);
        QCOMPARE(connection(u"shared"_s).connectionName(), mine.connectionName());

        QString otherName;
        int seen = 0;
        bool closed = false;
        QThread *worker = QThread::create([&] {
            try {
                const QString qtName = threadConnectionName(u"shared"_s);
                {
                    QSqlDatabase own = connection(u"shared"_s);
                    otherName = own.connectionName();
                    seen = selectValue(own, u"SELECT A FROM t_thread"_s).toInt();
                    execute(own, u"INSERT INTO t_thread (A) VALUES (43)"_s);
                }
                closeThreadConnections();
                closed = !QSqlDatabase::contains(qtName);
            } catch (const std::exception &e) {
                qWarning("%s", e.what());
            }
        });
        worker->start();
        QVERIFY(worker->wait(20000));
        delete worker;

        QVERIFY(!otherName.isEmpty());
        QVERIFY(otherName != mine.connectionName());
        QCOMPARE(seen, 42);
        QVERIFY(closed);
        QCOMPARE(selectValue(mine, u"SELECT COUNT(*) FROM t_thread"_s).toInt(), 2);
        QVERIFY(mine.isOpen());
    }

    // The tests keep the sessions they close to their PostgreSQL databases:
    // the next opening of the connection takes the session back as a new one
    // would be, and a session that cannot be made so is ended.
    void keptSessionComesBackAsNew()
    {
        tmr::test::TestDatabase database(u"kept"_s);
        if (database.engine() != Engine::Postgres)
            QSKIP("PostgreSQL only: the embedded engine has no sessions");
        const auto backend = [] { return selectValue(connection(u"kept"_s), u"SELECT pg_backend_pid()"_s).toInt(); };
        const int first = backend();
        {
            const QSqlDatabase db = connection(u"kept"_s);
            executeDirect(db, u"CREATE TEMPORARY TABLE t_kept (A INTEGER)"_s);
            selectValue(db, u"SELECT pg_advisory_lock(4711)"_s);
            executeDirect(db, u"BEGIN"_s); // left open: the close rolls it back
            executeDirect(db, u"INSERT INTO t_kept (A) VALUES (1)"_s);
            closeConnection(u"kept"_s);
        }
        openConnection(u"kept-other"_s, database.settings());
        QVERIFY(selectValue(connection(u"kept-other"_s), u"SELECT pg_try_advisory_lock(4711)"_s).toBool());
        closeConnection(u"kept-other"_s);

        QCOMPARE(backend(), first);
        const QSqlDatabase db = connection(u"kept"_s);
        {
            // No transaction open: a statement of the simple protocol starts its own.
            QSqlQuery sameStart(db);
            QVERIFY(sameStart.exec(u"SELECT now() = statement_timestamp()"_s) && sameStart.next());
            QVERIFY(sameStart.value(0).toBool());
        }
        QVERIFY(selectValue(db, u"SELECT to_regclass('pg_temp.t_kept')"_s).isNull());
        QCOMPARE(selectValue(db, u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"_s)
                     .toInt(),
                 0);

        // A changed session setting is not handed on; nor is a session to
        // a connection opened again with other settings.
        executeDirect(db, u"SET lock_timeout = '1s'"_s);
        closeConnection(u"kept"_s);
        const int second = backend();
        QVERIFY(second != first);
        QCOMPARE(selectValue(connection(u"kept"_s), u"SELECT current_setting('lock_timeout')"_s).toString(), u"0"_s);
        closeConnection(u"kept"_s);
        ConnectionSettings other = database.settings();
        other.applicationName = u"tmr-tests-inne"_s;
        openConnection(u"kept"_s, other);
        QVERIFY(backend() != second);
    }

    void unknownConnectionIsAnError()
    {
        QVERIFY(!isConfigured(u"never connected"_s));
        QVERIFY_THROWS_EXCEPTION(DbError, connection(u"never connected"_s));
    }

    void listsAndFindsDatabases()
    {
        tmr::test::TestDatabase database;
        ConnectionSettings settings = database.settings();
        const QStringList names = listDatabases(settings);
        QVERIFY2(names.contains(settings.database), qPrintable(names.join(u", "_s)));
        QVERIFY(!names.contains(u"postgres"_s));
        QVERIFY(!names.contains(u"template1"_s));
        QVERIFY(databaseExists(settings));

        settings.database = u"tmr_no_such_base"_s;
        QVERIFY(!databaseExists(settings));
        QVERIFY_THROWS_EXCEPTION(DbError, openConnection(u"missing"_s, settings));
        QVERIFY(!isConfigured(u"missing"_s));
        QVERIFY(!databaseExists(settings)); // a failed connect creates nothing
    }

    void embeddedDatabasesAreFilesOfTheDataFolder()
    {
        if (tmr::test::testingOnPostgres())
            QSKIP("files of the embedded engine");
        tmr::test::TestDatabase database;
        ConnectionSettings settings;
        settings.server = u"(local)"_s; // the data folder comes from TMR_DATA_DIR
        settings.database = u"Druga"_s;
        createDatabase(settings);
        QCOMPARE(listDatabases(settings), (QStringList{u"Druga"_s, u"tmr_test"_s}));
        QVERIFY(openConnection(u"second"_s, settings).isOpen());
        closeConnection(u"second"_s);

        for (const QString &bad : {u"../x"_s, u"a/b"_s, u".hidden"_s, u""_s, u"a\\b"_s}) {
            settings.database = bad;
            QVERIFY_THROWS_EXCEPTION(DbError, createDatabase(settings));
            QVERIFY(!databaseExists(settings));
        }
    }

    // The program opens further connections (every login opens two, the
    // rate worker and each restricted statement their own) while another
    // program opens and closes the same file, both writing: each sees the
    // other's committed rows, and after both closed every row is there.
    // Taking others' rights off the files on each opening leaves the first
    // connection's locks in place.
    void anotherProgramOnTheFileKeepsEveryCommit()
    {
        if (tmr::test::testingOnPostgres())
            QSKIP("files of the embedded engine");
        tmr::test::TestDatabase database(u"first"_s);
        const QString file = databaseFile(database.settings());
        executeDirect(database.db(), u"CREATE TABLE t_peer (who TEXT, n INTEGER)"_s);

        QStringList expected;
        QStringList names{u"first"_s};
        for (int n = 1; n <= 3; ++n) {
            const QString round = QString::number(n);
            execute(connection(u"first"_s), u"INSERT INTO t_peer (who, n) VALUES ('tmr', "_s + round + u')');
            expected << u"tmr "_s + round;
            // Rights for others, as an older file has them: each opening takes them off.
            const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
            for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                QVERIFY2(QFile::setPermissions(file + suffix, open), qPrintable(u"gone: "_s + file + suffix));
            names << u"further"_s + round;
            openConnection(names.last(), database.settings());
            for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
                QCOMPARE(QFile::permissions(file + suffix) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

            expected << u"peer "_s + round;
            expected.sort();
            QCOMPARE(peerRows(file, n), expected);
            QCOMPARE(ownRows(connection(u"first"_s)), expected);
            QCOMPARE(ownRows(connection(names.last())), expected);
        }
        for (const QString &name : std::as_const(names))
            closeConnection(name);
        QCOMPARE(peerRows(file), expected);
    }

    void serverTimeIsTheEnginesLocalTime()
    {
        tmr::test::TestDatabase database;
        const QDateTime now = serverNow(database.db());
        QVERIFY(now.isValid());
        QCOMPARE(now.timeSpec(), Qt::LocalTime);
        // The scratch server runs on this machine.
        QVERIFY2(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(now.toString(Qt::ISODate)));
    }
};

TMR_TEST_MAIN(ConnectionsTest)
#include "test_connections.moc"
