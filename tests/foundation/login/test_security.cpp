#include "test_main.h"
#include "login_server.h"
#include "module_folder.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/data_module.h"
#include "foundation/data/row_insert.h"
#include "foundation/login/access_gate.h"
#include "foundation/login/login_gateway.h"
#include "foundation/data/password.h"
#include "foundation/modules/module_calls.h"
#include "foundation/print/report_document.h"
#include "foundation/records/records.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/settings.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The permission bits of a file or folder.
int modeOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

// What an attacker or a careless site could use: a server password built
// into the program, data files other local accounts can read, a database
// of another program filled with our tables, a users' table without its
// password column, a server name that only looks local, and module names
// that lead out of the program's folder.
class SecurityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LoginServer> m_server;
    std::unique_ptr<TDANE> m_dane;

    bool logIn(const QString &nick, const QString &password)
    {
        m_server->writeLoginSlots(nick, password, u"0"_s);
        m_dane->Login();
        if (m_dane->Connected())
            m_dane->Baza();
        return m_dane->DatabaseOpen();
    }

    // The tables of the server's database, lower case and sorted.
    QStringList tables()
    {
        const QString name = u"security-tables"_s;
        QStringList names;
        {
            const QSqlDatabase db = db::openConnection(name, m_server->settings());
            db::Query query(db, db::engineOf(db) == db::Engine::Postgres
                                    ? u"SELECT tablename FROM pg_tables WHERE schemaname = current_schema()"_s
                                    : u"SELECT name FROM sqlite_master WHERE type = 'table'"
                                      " AND name NOT LIKE 'sqlite%'"_s);
            query.exec();
            while (query.next())
                names.append(query.value(0).toString().toLower());
        }
        db::closeConnection(name);
        names.sort();
        return names;
    }

    void execOnServer(const QString &sql)
    {
        const QString name = u"security-exec"_s;
        {
            const QSqlDatabase db = db::openConnection(name, m_server->settings());
            db::executeDirect(db, sql);
        }
        db::closeConnection(name);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        m_server = std::make_unique<test::LoginServer>();
        m_dane = std::make_unique<TDANE>();
    }

    void cleanup()
    {
        m_dane.reset();
        m_server.reset();
    }

    // The login window's SQL login and password come from the settings file
    // only; the program's sources hold no site's password.
    void noBuiltInServerPassword()
    {
        WriteBeforeLoginValues();
        LoginFields fields = InitialLoginFields();
        QCOMPARE(fields.sqlLogin, QString());
        QCOMPARE(fields.sqlPassword, QString());

        {
            SettingsFile file;
            file.setValue(QString::fromUtf16(rememberedLoginsKey), QString::fromUtf16(defaultSqlLoginName),
                          u"kadry"_s);
            file.setValue(QString::fromUtf16(rememberedLoginsKey), QString::fromUtf16(defaultSqlPasswordName),
                          u"tajne"_s);
            QVERIFY(file.sync());
        }
        fields = InitialLoginFields();
        QCOMPARE(fields.sqlLogin, u"kadry"_s);
        QCOMPARE(fields.sqlPassword, u"tajne"_s);

        // The password the program once shipped with, written in two halves
        // so this file does not hold it either.
        const QByteArray shipped = QByteArray("Lum_") + QByteArray("4718");
        QDirIterator files(QStringLiteral(TMR_SOURCE_DIR) + u"/src"_s, QDir::Files, QDirIterator::Subdirectories);
        int read = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(shipped), qPrintable(file.fileName()));
            ++read;
        }
        QVERIFY(read > 100);
    }

    // Settings, the data folder, databases with their log files and PDF
    // reports are their owner's only; an older settings file or database
    // loses the rights of the group and others when it is next used.
    void privateFiles()
    {
        if (m_server->settings().engine() != db::Engine::Sqlite)
            QSKIP("files of the embedded engine");
        QTemporaryDir root;
        db::ConnectionSettings settings;
        settings.server = u"(local)"_s;
        settings.database = u"PRYWATNA"_s;
        settings.dataFolder = root.filePath(u"dane/firma"_s);
        QCOMPARE(modeOf(db::dataFolder(settings)), 0700);
        QCOMPARE(modeOf(root.filePath(u"dane"_s)), 0700);

        db::createDatabase(settings);
        const QString file = db::databaseFile(settings);
        QCOMPARE(modeOf(file), 0600);
        {
            const QSqlDatabase db = db::openConnection(u"private"_s, settings);
            db::executeDirect(db, u"CREATE TABLE t (a INTEGER)"_s);
            db::executeDirect(db, u"INSERT INTO t VALUES (1)"_s);
            QCOMPARE(modeOf(file + u"-wal"_s), 0600);
            QCOMPARE(modeOf(file + u"-shm"_s), 0600);
        }
        db::closeConnection(u"private"_s);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                | QFile::ReadOther));
        db::openConnection(u"private"_s, settings);
        db::closeConnection(u"private"_s);
        QCOMPARE(modeOf(file), 0600);

        {
            SettingsFile settingsFile;
            settingsFile.setValue(u"SOFTWARE\\KO\\ORB"_s, u"Serwer"_s, u"x"_s);
            QVERIFY(settingsFile.sync());
        }
        QCOMPARE(modeOf(settingsFilePath()), 0600);
        QVERIFY(QFile::setPermissions(settingsFilePath(), QFile::ReadOwner | QFile::WriteOwner
                                                              | QFile::ReadGroup | QFile::ReadOther));
        { const SettingsFile reading; }
        QCOMPARE(modeOf(settingsFilePath()), 0600);

        ReportDocument report;
        report.addPage();
        const QString pdf = root.filePath(u"Raport.pdf"_s);
        QVERIFY(writeReportPdf(report, pdf));
        QCOMPARE(modeOf(pdf), 0600);
    }

    // A database that holds tables of another program (no users' table, no
    // schema version) is not filled with the program's tables.
    void foreignDatabaseRefused()
    {
        m_server.reset();
        m_server = std::make_unique<test::LoginServer>(test::LoginServer::Tables::None);
        execOnServer(u"CREATE TABLE towary (tow_id INTEGER, tow_nazwa VARCHAR(40))"_s);
        test::ScriptedMessages messages;
        messages.expectError(u"Błąd bazy danych:\nWybrana baza danych nie jest bazą programu: zawiera tabele"
                             " innego programu, a nie ma tabeli użytkowników (snick) ani wersji schematu"
                             " programu. Nie utworzono w niej żadnej tabeli."_s,
                             u"Logowanie"_s);
        QVERIFY(!logIn(u"DEMO"_s, QString()));
        QCOMPARE(tables(), QStringList{u"towary"_s});
    }

    // A users' table that lost its password column gets it back on connect,
    // and nobody logs in with an empty password then.
    void passwordColumnAddedBack()
    {
        {
            const QSqlDatabase db = m_server->setup();
            insertRow(db, u"snick"_s, {{u"UZY_NICK"_s, u"ANNA"_s}, {u"UZY_HASLO"_s, StoredFormOfPassword(u"x"_s)},
                                       {u"UZY_U3"_s, 2}});
            db::executeDirect(db, u"ALTER TABLE snick DROP COLUMN "_s
                                      + db::dialectOf(db).quoteIdentifier(u"UZY_HASLO"_s));
        }
        m_server->closeSetup();

        test::ScriptedMessages messages;
        messages.expectWarning(u"Nie można odczytać hasła użytkownika z bazy danych (kolumna UZY_HASLO)."
                               "\r\nHasło musi ustawić administrator bazy danych."_s,
                               u"Logowanie"_s);
        QVERIFY(!logIn(u"ANNA"_s, QString()));
        const QSqlDatabase db = m_server->setup();
        QVERIFY(db::selectValue(db, u"SELECT UZY_HASLO FROM snick WHERE UZY_NICK = 'ANNA'"_s).isNull());
    }

    void gateByAddress_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("local");
        QTest::newRow("embedded") << u"(local)\\KO"_s << true;
        QTest::newRow("no server") << QString() << true;
        QTest::newRow("localhost") << u"localhost"_s << true;
        QTest::newRow("loopback with port") << u"127.0.0.1:5432"_s << true;
        QTest::newRow("10/8") << u"10.1.2.3"_s << true;
        QTest::newRow("172.16/12") << u"172.16.0.1"_s << true;
        QTest::newRow("172.16/12, last") << u"172.31.255.254"_s << true;
        QTest::newRow("192.168/16") << u"192.168.1.10:5433"_s << true;
        QTest::newRow("IPv6 loopback") << u"[::1]:5432"_s << true;
        QTest::newRow("IPv6 unique-local") << u"fd12:3456::1"_s << true;
        QTest::newRow("public, 172. outside /12") << u"172.217.16.14"_s << false;
        QTest::newRow("public") << u"81.2.3.4"_s << false;
        QTest::newRow("IPv6 public") << u"2001:db8::1"_s << false;
        QTest::newRow("private-looking name") << u"10.example.invalid"_s << false;
        QTest::newRow("loopback-looking name") << u"127.evil.invalid"_s << false;
        QTest::newRow("unresolvable") << u"serwer.invalid"_s << false;
    }

    // The "local network only" rule tests the addresses a name resolves to.
    void gateByAddress()
    {
        QFETCH(QString, server);
        QTEST(IsLocalNetworkServer(server), "local");
    }

    // A library name with a folder in it is a missing library, even where a
    // library file lies at the place it names.
    void moduleNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << u"../x"_s;
        QTest::newRow("backslash") << u"..\\x"_s;
        QTest::newRow("subfolder") << u"sub/x"_s;
    }

    void moduleNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        test::ModuleFolder folder;
        QVERIFY2(folder.isValid(), qPrintable(folder.error()));
        // Where "ORB_" + the name would lead: <folder>/libORB_../X.so and so on.
        const QString target = moduleFilePath(u"ORB_"_s + NormaliseModuleName(name));
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QVERIFY(QFile::copy(folder.file(u"libORB_TMR.so"_s), target));

        test::ScriptedMessages messages;
        messages.expectWarning(u"Błąd ładowania biblioteki ORB_"_s + NormaliseModuleName(name)
                                   + u", funkcja TMR3"_s,
                               u"ORB - ładowanie DLL"_s);
        QCOMPARE(CallModule(name, u"TMR3"_s, true), TMR_NOT_HANDLED);
        // A plug-in of wSYSTEM slot 43 goes the same way.
        wSYSTEM.set(43, name + u';');
        QCOMPARE(CallModule(name, u"Export_TMR"_s), TMR_NOT_HANDLED);
        QVERIFY(!test::isLoaded(target));
    }
};

TMR_TEST_MAIN(SecurityTest)
#include "test_security.moc"
