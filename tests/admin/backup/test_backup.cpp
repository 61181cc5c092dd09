#include "test_main.h"
#include "connected_database.h"
#include "schema_database.h"

#include "admin/backup/database_backup.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/restricted_reading.h"
#include "db/transaction.h"
#include "foundation/data/protected_data.h"
#include "foundation/data/row_insert.h"
#include "foundation/login/database_restore.h"
#include "platform/clock.h"
#include "platform/disk_space.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tmr;

// The backup rules: the file's name and folder, the reminder's arithmetic,
// backups that restore on both engines, and failures that leave no file.
class BackupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    QTemporaryDir m_folder;

    QSqlDatabase db() const { return m_db->db(); }

    static int count(const QSqlDatabase &db, const QString &table)
    {
        return db::selectValue(db, u"SELECT COUNT(*) FROM "_s + table).toInt();
    }

    // The files of a folder.
    static QStringList files(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void init() { m_db = std::make_unique<test::ConnectedDatabase>(); }
    void cleanup() { m_db.reset(); }

    void fileNameAndPath()
    {
        FixedClock clock(QDateTime(QDate(2024, 9, 16), QTime(8, 5, 59)));
        const QString name = admin::BackupFileName(u"PLACE"_s, workstationNow());
        QCOMPARE(name, u"PLACE202409160805.BAK"_s);
        QCOMPARE(admin::BackupPath(u"/var/kopie"_s, name), u"/var/kopie/PLACE202409160805.BAK"_s);
        QCOMPARE(admin::BackupPath(u"/var/kopie/"_s, name), u"/var/kopie/PLACE202409160805.BAK"_s);
        QCOMPARE(admin::BackupPath(u"C:\\KO\\"_s, name), u"C:\\KO\\PLACE202409160805.BAK"_s);
    }

    void folderFromArguments()
    {
        QCOMPARE(admin::BackupFolder(u"/srv/a"_s, {}), u"/srv/a"_s);
        QCOMPARE(admin::BackupFolder(u"/srv/a"_s, {u"KATALOG=/mnt/x"_s, u"-v"_s, u"Katalog=/mnt/y"_s}), u"/mnt/y"_s);
        QCOMPARE(admin::BackupFolder(u"/srv/a"_s, {u"katalog"_s, u"xkatalog=/b"_s}), u"/srv/a"_s);
    }

    void reminder_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("repair");
        QTest::newRow("off") << u"0"_s << u""_s << false << false;
        QTest::newRow("empty interval") << u""_s << u""_s << false << false;
        QTest::newRow("eight days") << u"7"_s << u"2024-09-08 08:00  Ewa Lis"_s << true << false;
        QTest::newRow("exactly seven days") << u"7"_s << u"2024-09-09 08:30  Ewa Lis"_s << false << false;
        QTest::newRow("six days") << u"7"_s << u"2024-09-10 09:00  Ewa Lis"_s << false << false;
        QTest::newRow("never") << u"7"_s << u""_s << true << false;
        QTest::newRow("unreadable") << u"7"_s << u"wczoraj"_s << true << false;
        QTest::newRow("no valid date") << u"7"_s << u"2024-13-01 08:00"_s << true << false;
        QTest::newRow("word interval") << u"tydzień"_s << u"2024-09-08 08:00  X"_s << true << true;
        QTest::newRow("65536 is 0 days") << u"65536"_s << u""_s << false << false;
    }
    void reminder()
    {
        QFETCH(QString, interval);
        QFETCH(QString, last);
        QFETCH(bool, due);
        QFETCH(bool, repair);
        const admin::BackupReminderCheck check =
            admin::CheckBackupReminder(interval, last, QDateTime(QDate(2024, 9, 16), QTime(8, 30)));
        QCOMPARE(check.due, due);
        QCOMPARE(check.repairInterval, repair);
    }

    // A backup taken while another connection holds a write transaction
    // open restores under a new name with the committed rows.
    void backupRestores()
    {
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"EWA"_s}});
        insertRow(db(), u"sparametry"_s, {{u"PAR_ID"_s, 61}, {u"PAR_WARTOSC"_s, u"7"_s}});
        for (int i = 0; i < 5; ++i)
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 213}, {u"SLO_KOD"_s, QString::number(i)}});

        const db::ConnectionSettings settings = m_db->settings();
        const QString holderName = u"holder"_s;
        const QString folder = m_folder.filePath(u"kopia d'Arco"_s);
        const QString path = admin::BackupPath(folder, admin::BackupFileName(settings.database, workstationNow()));
        {
            const QSqlDatabase holder = db::openConnection(holderName, settings);
            db::Transaction open(holder);
            insertRow(holder, u"slownik"_s, {{u"SLO_SLOWNIK"_s, 213}, {u"SLO_KOD"_s, u"niezatwierdzony"_s}});
            admin::WriteDatabaseBackup(settings, path);
            // A second backup in the same minute replaces the first.
            admin::WriteDatabaseBackup(settings, path);
        }
        db::closeConnection(holderName);
        QCOMPARE(files(folder), QStringList{QFileInfo(path).fileName()});

        db::ConnectionSettings copy = settings;
        copy.database = settings.database + u"_kopia"_s;
        RestoreDatabase(copy, path);
        {
            const QString copyName = u"copy"_s;
            {
                const QSqlDatabase restored = db::openConnection(copyName, copy);
                for (const QString &table : {u"slownik"_s, u"snick"_s, u"sparametry"_s})
                    QCOMPARE(count(restored, table), count(db(), table));
                QCOMPARE(count(restored, u"slownik"_s), 5);
            }
            db::closeConnection(copyName);
        }
        if (m_db->engine() == db::Engine::Postgres)
            test::dropServerDatabase(copy);
    }

    // Once a user who is no administrator has run a statement on the
    // restricted connection (its role set up, row security on sparametry),
    // the program's backup restores, and so does a dump as earlier versions
    // wrote it (with the role's policies and password table). The restored
    // database takes none of the role's password: its users' restricted
    // statements run under a new one and still see no protected row.
    void backupAfterRestrictedReading()
    {
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"JAN"_s}});
        insertRow(db(), u"sparametry"_s, {{u"PAR_ID"_s, 61}, {u"PAR_WARTOSC"_s, u"7"_s}});
        insertRow(db(), u"sparametry"_s, {{u"PAR_ID"_s, 67}, {u"PAR_WARTOSC"_s, u"smtp;jan;tajne;"_s}});
        const db::ConnectionSettings settings = m_db->settings();
        const auto visibleParameters = [](const db::ConnectionSettings &s) {
            return OpenRestrictedReading(s)->read(u"select PAR_WARTOSC from sparametry"_s, {}).rows;
        };
        const QList<QList<QVariant>> visible{{u"7"_s}};
        QCOMPARE(visibleParameters(settings), visible);

        const bool postgres = m_db->engine() == db::Engine::Postgres;
        const auto storedPassword = [](const QSqlDatabase &d) {
            return db::selectValue(d, u"SELECT haslo FROM "_s + QString::fromUtf16(db::RestrictedPasswordTable)).toString();
        };
        QTemporaryDir folder;
        QStringList backups{folder.filePath(u"program.BAK"_s)};
        admin::WriteDatabaseBackup(settings, backups[0]);
        if (postgres) {
            // pg_dump as earlier versions of the program ran it.
            backups.append(folder.filePath(u"earlier.BAK"_s));
            QStringList arguments{u"--format=custom"_s, u"--no-owner"_s, u"--no-privileges"_s, u"--host"_s,
                                  settings.host(), u"--username"_s, settings.user, u"--file"_s, backups[1]};
            if (settings.port() > 0)
                arguments << u"--port"_s << QString::number(settings.port());
            arguments << settings.database;
            QProcess dump;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            if (!settings.password.isEmpty())
                environment.insert(u"PGPASSWORD"_s, settings.password);
            dump.setProcessEnvironment(environment);
            dump.start(u"pg_dump"_s, arguments);
            QVERIFY2(dump.waitForFinished(60000) && dump.exitCode() == 0, dump.readAllStandardError().constData());
        }

        for (int i = 0; i < backups.size(); ++i) {
            db::ConnectionSettings copy = settings;
            copy.database = settings.database + u"_odtw"_s + QString::number(i);
            const auto dropCopy = qScopeGuard([&] {
                if (postgres)
                    test::dropServerDatabase(copy);
            });
            RestoreDatabase(copy, backups[i]);
            const QString copyName = u"copy"_s;
            {
                const QSqlDatabase restored = db::openConnection(copyName, copy);
                QCOMPARE(count(restored, u"sparametry"_s), 2);
                if (postgres) {
                    // Nothing of the role came with the data.
                    QVERIFY(db::selectValue(restored, u"SELECT to_regclass(:T) IS NULL"_s,
                                            {{u":T"_s, QString::fromUtf16(db::RestrictedPasswordTable)}})
                                .toBool());
                    QVERIFY(!db::selectValue(restored, u"SELECT relrowsecurity FROM pg_class WHERE relname = 'sparametry'"_s)
                                 .toBool());
                }
                QCOMPARE(visibleParameters(copy), visible);
                if (postgres)
                    QVERIFY(storedPassword(restored) != storedPassword(db()));
                // The restored database's own backup restores too.
                admin::WriteDatabaseBackup(copy, folder.filePath(u"again.BAK"_s));
            }
            db::closeConnection(copyName);
        }
    }

    // A database holding what a restore refuses gets no backup: the program
    // says why and leaves no file, so no backup is found unrestorable on the
    // day it is needed. (A SQLite backup restores as the file it is: a
    // table beside the program's is no obstacle there.)
    void unrestorableBackupNotWritten_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("refusal"); // the message's start; empty: written
        QTest::addColumn<QString>("named");
        const QString entries = u"Baza danych zawiera elementy, których program nie odtwarza z archiwum"_s;
        const QString data = u"Baza danych zawiera dane spoza tabel programu"_s;
        const bool postgres = test::testingOnPostgres();
        QTest::newRow("view") << QStringList{u"CREATE VIEW v_nicki AS SELECT UZY_NICK FROM snick"_s} << entries
                              << u"v_nicki"_s;
        QTest::newRow("table with rows")
            << QStringList{u"CREATE TABLE raport_x (a INTEGER)"_s, u"INSERT INTO raport_x VALUES (1)"_s}
            << (postgres ? data : QString()) << u"tabela raport_x"_s;
        QTest::newRow("column with a value")
            << QStringList{u"ALTER TABLE snick ADD COLUMN uwagi_x TEXT"_s,
                           u"INSERT INTO snick (UZY_NICK, uwagi_x) VALUES ('EWA', 'x')"_s}
            << (postgres ? data : QString()) << u"kolumna snick.uwagi_x"_s;
        QTest::newRow("empty table") << QStringList{u"CREATE TABLE raport_y (a INTEGER)"_s} << QString() << QString();
    }
    void unrestorableBackupNotWritten()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, refusal);
        QFETCH(QString, named);
        for (const QString &sql : statements)
            db::executeDirect(db(), sql);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"X.BAK"_s);
        try {
            admin::WriteDatabaseBackup(m_db->settings(), path);
            QVERIFY2(refusal.isEmpty(), "the backup was written");
            QVERIFY(QFileInfo(path).size() > 0);
            return;
        } catch (const Error &e) {
            QVERIFY2(!refusal.isEmpty() && e.message().startsWith(refusal), qPrintable(e.message()));
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(u"Archiwum nie zostałoby odtworzone, więc go nie zapisano."_s),
                     qPrintable(e.message()));
        }
        QCOMPARE(files(folder.path()), QStringList());
    }

    // A folder whose parents are missing is made with them, each owner-only;
    // one that cannot be made (under a file) fails, named in the message,
    // and leaves nothing.
    void missingParent()
    {
        const QString folder = m_folder.filePath(u"brak/kopie"_s);
        admin::WriteDatabaseBackup(m_db->settings(), folder + u"/X.BAK"_s);
        QVERIFY(QFileInfo(folder + u"/X.BAK"_s).size() > 0);
        QCOMPARE(QFileInfo(m_folder.filePath(u"brak"_s)).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());

        const QString blocked = folder + u"/X.BAK/kopie"_s;
        try {
            admin::WriteDatabaseBackup(m_db->settings(), blocked + u"/Y.BAK"_s);
            QFAIL("the backup under a file was written");
        } catch (const Error &e) {
            QCOMPARE(e.message(), u"Nie można utworzyć katalogu "_s + blocked + u"."_s);
        }
        QVERIFY(!QFileInfo::exists(blocked));
    }

    // pg_dump run through its path: a stand-in that outlives the limit is
    // killed and leaves no file; one that fails leaves none either; a
    // missing one is named. The earlier backup stays in every case.
    void postgresToolFailures()
    {
        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
        QTemporaryDir tools;
        const auto writeTool = [&tools](const QByteArray &body) {
            QFile script(tools.filePath(u"pg_dump"_s));
            script.open(QIODevice::WriteOnly | QIODevice::Truncate);
            script.write("#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        };
        qputenv("PATH", tools.path().toUtf8());
        db::ConnectionSettings settings;
        settings.server = u"localhost:1"_s;
        settings.database = u"KADRY"_s;
        settings.user = u"jan"_s;
        const QString backup = m_folder.filePath(u"KADRY.BAK"_s);
        {
            QFile earlier(backup);
            earlier.open(QIODevice::WriteOnly);
            earlier.write("earlier");
        }

        QVERIFY_THROWS_EXCEPTION(RestoreError, WritePostgresBackup(settings, backup));
        writeTool("exec sleep 30");
        QElapsedTimer timer;
        timer.start();
        QVERIFY_THROWS_EXCEPTION(RestoreError, WritePostgresBackup(settings, backup, 1));
        QVERIFY(timer.elapsed() < 20000);
        writeTool("while [ \"$1\" != --file ]; do shift; done; echo partial > \"$2\"; echo 'pg_dump: error' >&2; exit 1");
        QVERIFY_THROWS_EXCEPTION(RestoreError, WritePostgresBackup(settings, backup, 5));
        QCOMPARE(files(m_folder.path()), QStringList{u"KADRY.BAK"_s});

        // The arguments arrive one by one, the path with its quote intact.
        // (The written file is checked through pg_restore's contents list.)
        {
            QFile list(tools.filePath(u"pg_restore"_s));
            list.open(QIODevice::WriteOnly | QIODevice::Truncate);
            list.write("#!/bin/sh\n[ \"$1\" = --list ] || exit 0\n"
                       "echo '1; 1 1 TABLE public snick x'\necho '2; 1 2 TABLE public tmr_schema x'\n");
            list.close();
            list.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const QString quoted = m_folder.filePath(u"d'Arco.BAK"_s);
        writeTool("for a in \"$@\"; do echo \"$a\"; done > \"" + tools.filePath(u"args"_s).toUtf8()
                  + "\"; while [ \"$1\" != --file ]; do shift; done; echo dump > \"$2\"");
        WritePostgresBackup(settings, quoted, 5);
        QFile args(tools.filePath(u"args"_s));
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList given = QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(given.contains(u"localhost"_s));
        QVERIFY(given.contains(u"jan"_s));
        QCOMPARE(given.last(), u"KADRY"_s);
        QCOMPARE(given[given.indexOf(u"--file"_s) + 1], quoted + QString::fromUtf16(TemporaryFileSuffix));
        QFile written(quoted);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("dump\n"));
    }

    // pg_dump's English messages reach the user as a Polish reason; its own
    // text stays in the detail. No file is left.
    void postgresToolReasons_data()
    {
        QTest::addColumn<QByteArray>("toolErrors");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << QByteArray("pg_dump: error: could not write to output file: No space left on device")
                                   << u"Brak miejsca na dysku dla pliku archiwum."_s;
        QTest::newRow("server down")
            << QByteArray("pg_dump: error: connection to server at \"localhost\" (127.0.0.1), port 1 failed:"
                          " Connection refused")
            << u"Nie można połączyć się z serwerem bazy danych."_s;
        QTest::newRow("password") << QByteArray("pg_dump: error: connection to server failed: FATAL:  password"
                                                " authentication failed for user \"jan\"")
                                  << u"Niepoprawna nazwa użytkownika lub hasło do bazy danych."_s;
        QTest::newRow("connection lost")
            << QByteArray("pg_dump: error: Dumping the contents of table \"ztmr\" failed: PQgetResult() failed.\n"
                          "pg_dump: detail: Error message from server: server closed the connection unexpectedly")
            << QString::fromUtf16(db::ConnectionLostText);
        QTest::newRow("anything else") << QByteArray("pg_dump: error: aborting because of server version mismatch")
                                       << u"Program pg_dump zakończył się błędem."_s;
    }

    void postgresToolReasons()
    {
        QFETCH(QByteArray, toolErrors);
        QFETCH(QString, reason);
        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
        QTemporaryDir tools;
        QFile script(tools.filePath(u"pg_dump"_s));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nwhile [ \"$1\" != --file ]; do shift; done; echo partial > \"$2\"\necho '" + toolErrors
                     + "' >&2\nexit 1\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", tools.path().toUtf8() + ":/usr/bin:/bin");
        db::ConnectionSettings settings;
        settings.server = u"localhost:1"_s;
        settings.database = u"KADRY"_s;
        QTemporaryDir folder;
        try {
            WritePostgresBackup(settings, folder.filePath(u"KADRY.BAK"_s), 5);
            QFAIL("the backup succeeded");
        } catch (const RestoreError &e) {
            QCOMPARE(e.message(), reason);
            QVERIFY2(e.detail().contains(QString::fromUtf8(toolErrors.split('\n').last())), qPrintable(e.detail()));
        }
        QCOMPARE(files(folder.path()), QStringList());
    }

    // What a backup or restore killed before it ended left behind goes at
    // the next start: its temporary file (one a backup still writes, locked,
    // stays) and the journal SQLite kept beside it; other files stay.
    void abandonedFilesRemovedAtStart()
    {
        QTemporaryDir folder;
        const QString suffix = QString::fromUtf16(TemporaryFileSuffix);
        const QStringList names{u"A.BAK"_s + suffix, u"B.BAK"_s + suffix, u"C.BAK"_s + suffix + u"-journal"_s,
                                u"D.BAK"_s + suffix, u"D.BAK"_s + suffix + u"-journal"_s, u"notatki.part"_s,
                                u"E.BAK"_s};
        for (const QString &name : names) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // A backup at work on B holds its lock.
        const int writer = ::open(QFile::encodeName(folder.filePath(u"B.BAK"_s + suffix)).constData(), O_RDONLY);
        QVERIFY(writer >= 0);
        QCOMPARE(::flock(writer, LOCK_EX | LOCK_NB), 0);
        const auto release = qScopeGuard([writer] { ::close(writer); });

        // The folder given by the argument, as the backup window reads it.
        admin::RemoveAbandonedBackupFiles(m_db->settings(), u"/nie/ma/takiego"_s,
                                          {u"katalog="_s + folder.path()});
        QCOMPARE(files(folder.path()), (QStringList{u"B.BAK"_s + suffix, u"E.BAK"_s, u"notatki.part"_s}));
    }

    // A full disk: the backup says so in Polish and leaves nothing, neither
    // the temporary file nor a journal beside it. The disk is a small
    // tmpfs, which only root can mount.
    void fullDisk()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir disk;
        if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, disk.path()})
            != 0)
            QSKIP("no tmpfs could be mounted");
        const auto unmount = qScopeGuard([&disk] { QProcess::execute(u"umount"_s, {disk.path()}); });
        for (int i = 0; i < 200; ++i)
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 213}, {u"SLO_KOD"_s, QString(500, u'x')}});
        const QString path = disk.filePath(u"X.BAK"_s);
        try {
            admin::WriteDatabaseBackup(m_db->settings(), path);
            QFAIL("the backup fitted");
        } catch (const Error &e) {
            QCOMPARE(e.message(), DiskFullText(path));
        }
        QCOMPARE(files(disk.path()), QStringList());
    }
};

TMR_TEST_MAIN(BackupTest)
#include "test_backup.moc"
