/*
 * Starts the built program as a child process with login arguments and judges it by its exit code,
 * its error output and the databases it leaves. The embedded tests pass temporary data and
 * settings directories to the child, then open or prepare the same database from the test process
 * through ConnectionSettings naming that data directory. The PostgreSQL test starts a scratch
 * server by script and takes the login from the script's output. Database handles live in an inner
 * block, so they are gone before their named connection is closed.
 */
#include "program_run.h"
#include "test_main.h"
#include "test_server.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/schema_update.h"
#include "foundation/data/row_insert.h"
#include "schemas/all_schemas.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::test;

namespace {

QString scratchScript()
{
    // TMR_SOURCE_DIR has to be a string literal: it is joined to the path at compile time.
    return QStringLiteral(TMR_SOURCE_DIR "/scripts/pg-scratch");
}

} // namespace

// The program started with a login on its command line: a fresh
// installation restores the sample database and logs in without a window.
class ProgramStartTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    // Shared by three of the tests; the one that writes its own ORB.ini uses a local directory, so
    // its service settings do not reach the others.
    QTemporaryDir m_config;

private slots:
    void embeddedServerGetsTheSample()
    {
        const ProgramRun run = runProgram(builtProgram(), {u"uz=DEMO"_s, u"pa="_s, u"se=(local)\\KO"_s, u"ba=PROBE"_s},
                                   m_data.path(), m_config.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(u"Bazę odtworzono poprawnie."_s), qPrintable(run.errors));
        // The run counts as windowless when the word is absent from the error output.
        QVERIFY2(!run.errors.contains(u"window"_s), qPrintable(run.errors));
        // The windows are gone before the connections close.
        QVERIFY2(!run.errors.contains(u"still in use"_s), qPrintable(run.errors));

        registerAllSchemas();
        // The server is given without the \KO of the command line; the data directory is what has
        // to match the child's run.
        db::ConnectionSettings settings{u"(local)"_s, u"PROBE"_s, false, {}, {}, {}, {}, m_data.path()};
        QVERIFY(db::databaseExists(settings));
        {
            // Qt warns when a connection is removed while a QSqlDatabase still refers to it, hence
            // the block around the handle.
            const QSqlDatabase db = db::openConnection(u"probe"_s, settings);
            QCOMPARE(db::selectValue(db, u"SELECT UZY_NAZWISKO FROM snick WHERE UZY_NICK = 'DEMO'"_s).toString(),
                     u"Użytkownik demonstracyjny"_s);
        }
        db::closeConnection(u"probe"_s);

        // The login set-up ran: the login is remembered.
        QSettings ini(m_config.filePath(u"ORB.ini"_s), QSettings::IniFormat);
        // Server and database are remembered as one value joined by a semicolon.
        QCOMPARE(ini.value(u"SOFTWARE/KO/ORB/BAZA/BAZAO"_s).toString(), u"(local)\\KO;PROBE"_s);
    }

    void deniedUserEndsWithoutWindow()
    {
        // A data directory of its own, where the test makes FIRMA before the program starts, so no
        // sample has to be restored.
        QTemporaryDir data;
        registerAllSchemas();
        db::ConnectionSettings settings{u"(local)"_s, u"FIRMA"_s, false, {}, {}, {}, {}, data.path()};
        db::createDatabase(settings);
        {
            const QSqlDatabase db = db::openConnection(u"setup"_s, settings);
            db::ensureSchema(db);
            insertRow(db, u"snick"_s, {{u"UZY_NICK"_s, u"EWA"_s}, {u"UZY_NAZWISKO"_s, u"Ewa Nowak"_s},
                                       {u"UZY_U3"_s, 0}, {u"UZY_U1"_s, 4}});
        }
        // The set-up connection is closed before the child process opens the same database.
        db::closeConnection(u"setup"_s);

        const ProgramRun run = runProgram(builtProgram(), {u"uz=EWA"_s, u"se=(local)\\KO"_s, u"ba=FIRMA"_s}, data.path(), m_config.path());
        // A refused login also ends with exit code 0, so the message checked next is what tells it
        // from a successful one.
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(u"Brak dostępu do modułu dla użytkownika : Ewa Nowak"_s), qPrintable(run.errors));
    }

    // The maker's service is read from the settings file at start: a server
    // that cannot be reached and is one of its host names gets the hosted
    // service's connection-error text with the support contact.
    void makerServiceFromSettings()
    {
        QTemporaryDir data;
        QTemporaryDir config;
        {
            // QSettings writes its changes out at the latest when destroyed; the block makes sure
            // the file is complete before the program reads it.
            QSettings ini(config.filePath(u"ORB.ini"_s), QSettings::IniFormat);
            // The second entry equals the se= argument below, which is what makes the address
            // count as the maker's. Nothing is expected to listen on port 1, so connecting fails.
            ini.setValue(u"SOFTWARE/KO/ORB/SERWIS/Serwery"_s, u"db1.ko.example;127.0.0.1:1"_s);
            ini.setValue(u"SOFTWARE/KO/ORB/SERWIS/SerwerGlowny"_s, u"db.ko.example"_s);
            ini.setValue(u"SOFTWARE/KO/ORB/SERWIS/Kontakt"_s, u"pomoc@ko.example"_s);
        }
        const ProgramRun run = runProgram(builtProgram(), {u"uz=DEMO"_s, u"pa="_s, u"se=127.0.0.1:1"_s, u"ba=FIRMA"_s, u"su=postgres"_s},
                                   data.path(), config.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(u"Wystąpił problem z połączeniem do serwera db.ko.example."_s),
                 qPrintable(run.errors));
        QVERIFY2(run.errors.contains(u"W przypadku dalszych problemów proszę o kontakt pomoc@ko.example"_s),
                 qPrintable(run.errors));
    }

    void postgresServerGetsTheSample()
    {
        if (qEnvironmentVariableIsEmpty("TMR_TEST_PG"))
            QSKIP("TMR_TEST_PG names no PostgreSQL server");
        // A server of its own, without databases, as on a fresh installation.
        QTemporaryDir state;
        const QString stateFile = state.filePath(u"pg"_s);
        // Stopped also when the start failed half-way.
        struct Stop
        {
            // The destructor also runs when a failed check returns early. Being declared after the
            // temporary directory, this object is destroyed before it, so the state file still
            // exists when the script is told to stop.
            QString script, state;
            ~Stop() { QProcess::execute(u"bash"_s, {script, u"stop"_s, state}); }
        } stop{scratchScript(), stateFile};
        QProcess start;
        start.start(u"bash"_s, {scratchScript(), u"start"_s, stateFile});
        // Two minutes, as Qt's default wait of 30 seconds may be short for setting up a server.
        QVERIFY(start.waitForFinished(120000));
        QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
        // The program's login, a non-superuser with a password.
        const db::ConnectionSettings login =
            postgresServer(QString::fromUtf8(start.readAllStandardOutput())).login;

        db::ConnectionSettings maintenance = login;
        // PostgreSQL cannot drop the database a session is connected to, so the drop goes through
        // another one.
        maintenance.database = u"postgres"_s;
        {
            const QSqlDatabase db = db::openConnection(u"maintenance"_s, maintenance);
            db::executeDirect(db, u"DROP DATABASE IF EXISTS tmr_test"_s);
        }
        db::closeConnection(u"maintenance"_s);

        const ProgramRun run = runProgram(builtProgram(), {u"uz=DEMO"_s, u"pa="_s, u"se="_s + login.server, u"ba=PROBE"_s,
                                                           u"su="_s + login.user, u"sp="_s + login.password},
                                   m_data.path(), m_config.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(u"Bazę odtworzono poprawnie."_s), qPrintable(run.errors));

        db::ConnectionSettings probe = maintenance;
        probe.database = u"PROBE"_s;
        {
            // The embedded test leaves a PROBE in the shared m_data too, so the proof is read from
            // the server itself.
            const QSqlDatabase db = db::openConnection(u"probe"_s, probe);
            QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM snick WHERE UZY_NICK = 'DEMO'"_s).toInt(), 1);
        }
        db::closeConnection(u"probe"_s);
    }
};

TMR_TEST_MAIN(ProgramStartTest)
#include "test_program_start.moc"
