/*
 * Restores databases from backup files on the engine the fixture provides, and checks either the
 * restored rows or the error and the absence of leftovers. A test takes the sample, alters a copy
 * of it, writes a file by hand or dumps a server database, then passes the file to
 * ReadBackupContents or RestoreDatabase. The fixture is renewed for each test, while the directory
 * of backup files lasts for the whole run, so file names are shared between tests. Cases that make
 * sense on one engine skip on the other.
 */
#include "test_main.h"
#include "login_fixture.h"

#include "db/query.h"
#include "foundation/login/database_restore.h"
#include "foundation/data/row_insert.h"
#include "foundation/text/progress.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// A progress that runs a test's step at the first step of the work.
class SteppingProgress : public NullProgress
{
public:
    // Left empty, it makes Postep() do nothing beyond returning false.
    std::function<void()> atFirstStep;
    bool Postep() override
    {
        // The member is emptied before the step runs, so a Postep() call made from within the step
        // cannot start it again. The exchanged function lives on as a temporary until its call
        // ends.
        if (atFirstStep)
            std::exchange(atFirstStep, nullptr)();
        return false;
    }
};

// The LIKE pattern of the temporary databases of restores.
QString restoringPattern()
{
    // An unescaped underscore in LIKE matches any one character. The backslash is PostgreSQL's
    // default escape, so a prefix "a_b" would give the pattern "a\_b%".
    return QString::fromUtf16(db::RestoringDatabasePrefix).replace(u"_"_s, u"\\_"_s) + u'%';
}

// Whether this process holds a record lock on the file (/proc/locks), as a
// SQLite connection in WAL mode does on its database and -shm file.
bool holdsRecordLock(const QString &file)
{
    // The file is looked up by stat() and not opened: closing a descriptor of it would release the
    // POSIX locks this process holds on it, the very thing being asked about. A missing file
    // counts as not locked.
    struct stat info{};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    // The kernel prints the process id, then the device numbers as two hex digits each and the
    // inode in decimal. Process 1234 with inode 99 on device 8:1 gives " 1234 08:01:99 ". The
    // spaces at both ends keep process 234 or inode 991 from matching.
    const QString lock = u" %1 %2:%3:%4 "_s.arg(::getpid())
                             .arg(major(info.st_dev), 2, 16, QChar(u'0'))
                             .arg(minor(info.st_dev), 2, 16, QChar(u'0'))
                             .arg(info.st_ino);
    QFile locks(u"/proc/locks"_s);
    return locks.open(QIODevice::ReadOnly) && QString::fromLatin1(locks.readAll()).contains(lock);
}

} // namespace

// Backup files: the sample written by the generator, what a backup holds,
// and a new database restored from it on either engine.
class RestoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LoginFixture> m_fixture;
    // Removed with the test object, not between tests; a test that copies to a fixed name must
    // first delete what an earlier run of it left.
    QTemporaryDir m_files;

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        // The helpers stop the program with qFatal because QVERIFY returns without a value and
        // cannot be used in a function that returns one.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        file.write(content);
        // The file is closed as the function returns, so its content is written out before the
        // caller reads it.
        return path;
    }

    // A SQLite file made by plain SQL statements.
    QString sqliteFile(const QString &name, const QStringList &statements)
    {
        // An existing file is opened and changed, not replaced. unknownDataInBackup() and
        // sqliteBackupWithTriggerOrView() rely on this to add statements to a copy of the sample.
        const QString path = m_files.filePath(name);
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        for (const QString &sql : statements)
            sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }

    // A copy of the sample whose table `table` has its first row pointing
    // past the end of its page: the header and the schema still read well.
    QString damagedSample(const QString &table)
    {
        const QString path = m_files.filePath(u"uszkodzona.bak"_s);
        // QFile::copy does not overwrite, so a copy from an earlier test would make it fail.
        QFile::remove(path);
        if (!QFile::copy(test::sampleBackupFile(), path))
            qFatal("cannot copy the sample");
        // The copy takes over the permissions of its source, which may be read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        // The root page is where the table's tree starts; the page size comes along in the same
        // row to turn the page number into a file offset.
        sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master"
                               " WHERE name = ?1", -1, &stmt, nullptr);
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_ROW)
            qFatal("no table %s", name.constData());
        const qint64 root = sqlite3_column_int64(stmt, 0);
        const qint64 pageSize = sqlite3_column_int64(stmt, 1);
        sqlite3_finalize(stmt);
        // SQLite lets go of the file before its bytes are changed directly.
        sqlite3_close(db);

        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            qFatal("cannot open %s", qPrintable(path));
        // A leaf page's header is 8 bytes; the first cell pointer follows it.
        file.seek((root - 1) * pageSize + 8);
        // Cell pointers are big-endian offsets within the page. With a page of 4096 bytes the
        // value is 4094, written as 0x0F 0xFE, which leaves two bytes for the row. Pages count
        // from 1, so for root page 5 the write above lands at 4 * 4096 + 8 = 16392. The offset 8
        // holds while the table fits in one leaf page; an interior page has a longer header.
        const quint16 pastTheEnd = quint16(pageSize - 2);
        file.write(QByteArray{char(pastTheEnd >> 8), char(pastTheEnd & 0xff)});
        return path;
    }

    // A custom-format dump of a database of the PostgreSQL server.
    QString pgDump(const QString &database, const QString &fileName)
    {
        const db::ConnectionSettings s = m_fixture->settings(database);
        const QString dump = m_files.filePath(fileName);
        QProcess pgDump;
        QStringList arguments{u"-Fc"_s, u"-h"_s, s.host(), u"-U"_s, s.user, u"-f"_s, dump, database};
        // Without a port in the settings pg_dump falls back to its own default.
        if (s.port() > 0)
            arguments << u"-p"_s << QString::number(s.port());
        // The password goes through the environment, as pg_dump has no option that takes it.
        // Setting a process environment replaces the inherited one, so it starts from a copy of
        // the system's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!s.password.isEmpty())
            environment.insert(u"PGPASSWORD"_s, s.password);
        pgDump.setProcessEnvironment(environment);
        pgDump.start(u"pg_dump"_s, arguments);
        // The wait also returns false when pg_dump could not be started or takes longer than a
        // minute.
        if (!pgDump.waitForFinished(60000) || pgDump.exitCode() != 0)
            qFatal("pg_dump failed: %s", pgDump.readAllStandardError().constData());
        return dump;
    }

    // Runs statements on a database of the server.
    void execute(const QString &database, const QStringList &statements)
    {
        {
            // The handle ends with the block, before the connection is closed by name. For a dump
            // this order matters too: the changes are made and the session is closed before
            // pg_dump starts.
            const QSqlDatabase db = db::openConnection(u"setup"_s, m_fixture->settings(database));
            for (const QString &sql : statements)
                db::executeDirect(db, sql);
        }
        db::closeConnection(u"setup"_s);
    }

    // Compares the whole message. A failure here returns from this helper and not from the calling
    // test, which goes on to its next check with the failure already recorded. Exceptions of other
    // types pass through to the caller.
    void expectRestoreError(const db::ConnectionSettings &settings, const QString &file, const QString &message)
    {
        try {
            RestoreDatabase(settings, file);
            QFAIL("the restore succeeded");
        } catch (const RestoreError &e) {
            QCOMPARE(e.message(), message);
        }
    }

private slots:
    // Qt Test calls this before each test function, and for a data-driven one before each row.
    void init() { m_fixture = std::make_unique<test::LoginFixture>(); }
    // Reset here and not left to init(): there the new fixture would be built before the
    // assignment destroyed the old one.
    void cleanup() { m_fixture.reset(); }

    void sampleHoldsTheProgramTables()
    {
        // The sample is a SQLite file whichever engine the tests run on, so the engine is fixed
        // here and not taken from the fixture.
        const BackupContents contents = ReadBackupContents(test::sampleBackupFile(), db::Engine::Sqlite);
        QCOMPARE(contents.format, BackupFormat::SqliteDatabase);
        QVERIFY(contents.complete);
    }

    void restoreSample()
    {
        // The name the fixture returns is used from here on, in the settings and in the expected
        // message, not the literal passed in.
        const QString name = m_fixture->database(u"PROBE"_s);
        const db::ConnectionSettings settings = m_fixture->settings(name);
        RestoreDatabase(settings, test::sampleBackupFile());
        QVERIFY(db::databaseExists(settings));

        {
            const QSqlDatabase db = db::openConnection(u"restored"_s, settings);
            QCOMPARE(db::selectValue(db, u"SELECT UZY_U0 FROM snick WHERE UZY_NICK = 'DEMO'"_s).toInt(), 1);
            QCOMPARE(db::selectValue(db, u"SELECT KON_SKROT FROM hkontrah WHERE KON_TYP = 'F'"_s).toString(),
                     u"Firma Demonstracyjna"_s);
            // With the 'F' row above this makes the four rows that postgresDumpRoundTrip() counts.
            QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM hkontrah WHERE KON_TYP = 'J'"_s).toInt(), 3);
            QCOMPARE(db::toDateTime(db::selectValue(db, u"SELECT KON_DATA_ZMI FROM hkontrah WHERE KON_ID = 1"_s)),
                     QDateTime(QDate(2020, 11, 2), QTime(8, 0)));
            // New rows continue after the restored ones.
            const int maxId = db::selectValue(db, u"SELECT MAX(KON_ID) FROM hkontrah"_s).toInt();
            // Rows copied with their ids do not move a PostgreSQL sequence. Unless the restore
            // sets it, the first new row could get an id already in use. With a highest id of 4,
            // an id of 5 or more passes.
            QVERIFY(insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}}).toInt() > maxId);
        }
        db::closeConnection(u"restored"_s);

        // A database of that name is never overwritten.
        expectRestoreError(settings, test::sampleBackupFile(),
                           u"Baza danych \""_s + name + u"\" już istnieje."_s);
    }

    // The log and shared-memory files of a database deleted by hand are
    // removed, so they cannot be replayed into the restored one.
    void staleLogFilesRemoved()
    {
        if (m_fixture->postgres())
            QSKIP("embedded engine only");
        const QString name = m_fixture->database(u"STARA"_s);
        const db::ConnectionSettings settings = m_fixture->settings(name);
        const QString target = db::databaseFile(settings);
        // No database has been made yet, so the directory for its file may not exist either.
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
            QFile stale(target + suffix);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            // The content is no valid log, and the database file itself is missing, as after a
            // deletion by hand.
            stale.write(QByteArray(4096, 'x'));
        }
        RestoreDatabase(settings, test::sampleBackupFile());
        // Checked before the database is opened, because a connection in WAL mode creates its own
        // -wal and -shm files.
        for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QVERIFY2(!QFileInfo::exists(target + suffix), qPrintable(suffix));
        {
            const QSqlDatabase db = db::openConnection(u"restored"_s, settings);
            // SQLite answers with the single row "ok" when it finds no damage.
            QCOMPARE(db::selectValue(db, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
            QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM snick WHERE UZY_NICK = 'DEMO'"_s).toInt(), 1);
        }
        db::closeConnection(u"restored"_s);
    }

    void notABackup()
    {
        const QString text = writeFile(u"notatka.bak"_s, "To nie jest archiwum.\n");
        // SQLite itself opens a file of zero bytes as an empty database, so the refusal has to
        // come from the reader of backups.
        const QString empty = writeFile(u"pusty.bak"_s, QByteArray());
        for (const QString &file : {text, empty}) {
            try {
                // The settings for X serve to tell the engine; no database of that name is made.
                ReadBackupContents(file, m_fixture->settings(u"X"_s).engine());
                QFAIL("read as a backup");
            } catch (const RestoreError &e) {
                QCOMPARE(e.message(), u"Plik nie jest archiwum bazy danych."_s);
            }
        }
    }

    void backupOfAnotherProgram()
    {
        const QString file = sqliteFile(u"obca.bak"_s, {u"CREATE TABLE towary (ID INTEGER)"_s});
        const BackupContents contents = ReadBackupContents(file, db::Engine::Sqlite);
        // Reading a well-formed database with foreign tables does not throw; it reports the
        // contents as incomplete. RestoreDatabase() is what turns this into an error.
        QVERIFY(!contents.complete);
        const QString name = m_fixture->database(u"OBCA"_s);
        expectRestoreError(m_fixture->settings(name), file, u"Błędny plik archiwum"_s);
        QVERIFY(!db::databaseExists(m_fixture->settings(name)));
    }

    void postgresDumpNeedsPostgres()
    {
        // The file begins with the signature of pg_dump's custom format, so the error must speak
        // of the wrong engine and not of a file that is no archive.
        const QString file = writeFile(u"dump.bak"_s, "PGDMP\x01\x0e\x00\x04\x08\x01\x01\x01");
        try {
            ReadBackupContents(file, db::Engine::Sqlite);
            QFAIL("a dump read for the embedded engine");
        } catch (const RestoreError &e) {
            QCOMPARE(e.message(), u"Archiwum serwera PostgreSQL można odtworzyć tylko na serwerze PostgreSQL."_s);
        }
    }

    void postgresDumpRoundTrip()
    {
        if (!m_fixture->postgres())
            QSKIP("PostgreSQL only");
        const QString first = m_fixture->database(u"zrodlo"_s);
        // The source is itself restored from the sample, so the dump holds known rows.
        RestoreDatabase(m_fixture->settings(first), test::sampleBackupFile());
        // Texts the dump writes with escapes, and a NULL.
        const QString awkward = u"Tab\tnowa\nlinia \\ \"cudzysłów\" żółć"_s;
        // The text is copied before replace(), which changes its object, because the original is
        // compared with the restored value later. Doubling apostrophes keeps the SQL literal valid
        // whatever the text holds; the double quotes in it need no escape there.
        execute(first, {u"UPDATE hkontrah SET KON_SKROT = '"_s + QString(awkward).replace(u"'"_s, u"''"_s)
                            + u"', KON_NIP = NULL WHERE KON_TYP = 'F'"_s});

        const QString dump = pgDump(first, u"zrodlo.bak"_s);

        const BackupContents contents = ReadBackupContents(dump, db::Engine::Postgres);
        QCOMPARE(contents.format, BackupFormat::PostgresDump);
        QVERIFY(contents.complete);

        // A name with a space, quotes and capitals has to be quoted wherever the restore puts it
        // into SQL.
        const QString second = m_fixture->database(u"Kopia \"B\""_s);
        RestoreDatabase(m_fixture->settings(second), dump);
        {
            const QSqlDatabase db = db::openConnection(u"restored"_s, m_fixture->settings(second));
            QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM hkontrah"_s).toInt(), 4);
            QCOMPARE(db::selectValue(db, u"SELECT KON_SKROT FROM hkontrah WHERE KON_TYP = 'F'"_s).toString(), awkward);
            // A NULL must come back as NULL and not as an empty text or as the dump's mark for it.
            QVERIFY(db::selectValue(db, u"SELECT KON_NIP FROM hkontrah WHERE KON_TYP = 'F'"_s).isNull());
            QCOMPARE(db::toDateTime(db::selectValue(db, u"SELECT KON_DATA_ZMI FROM hkontrah WHERE KON_ID = 1"_s)),
                     QDateTime(QDate(2020, 11, 2), QTime(8, 0)));
            // New rows continue after the restored ones.
            const int maxId = db::selectValue(db, u"SELECT MAX(KON_ID) FROM hkontrah"_s).toInt();
            QVERIFY(insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"J"_s}}).toInt() > maxId);
        }
        db::closeConnection(u"restored"_s);

        // A cut dump cannot be listed.
        QFile whole(dump);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // Forty bytes keep the signature but not the full table of contents, so the file is
        // recognised as a dump and fails while being listed.
        const QString cut = writeFile(u"cut.bak"_s, whole.read(40));
        QVERIFY_THROWS_EXCEPTION(RestoreError, ReadBackupContents(cut, db::Engine::Postgres));
    }

    void failedCopyLeavesNoDatabase()
    {
        if (!m_fixture->postgres())
            QSKIP("PostgreSQL only: the embedded engine copies the file whole");
        // Two users of one nick break the users' key on the way.
        const QString file = sqliteFile(u"zepsuta.bak"_s,
                                        {u"CREATE TABLE tmr_schema (VERSION INTEGER)"_s,
                                         u"CREATE TABLE snick (UZY_NICK TEXT, UZY_U3 INTEGER)"_s,
                                         u"INSERT INTO snick VALUES ('ANNA', 1), ('ANNA', 2)"_s});
        const QString name = m_fixture->database(u"zepsuta"_s);
        try {
            RestoreDatabase(m_fixture->settings(name), file);
            QFAIL("the restore succeeded");
        } catch (const RestoreError &e) {
            // The failing statement shows that the restore got as far as copying rows and was not
            // refused beforehand. This gives the check for a leftover database its meaning.
            QVERIFY2(e.statement().startsWith(u"INSERT INTO \"snick\""_s), qPrintable(e.statement()));
        }
        QVERIFY(!db::databaseExists(m_fixture->settings(name)));
    }

    // A damaged backup is refused on either engine and leaves nothing.
    void damagedBackupRefused()
    {
        const QString file = damagedSample(u"hkontrah"_s);
        // The damage does not show when the contents are listed, so the refusal has to come from
        // the restore itself.
        QVERIFY(ReadBackupContents(file, m_fixture->settings(u"X"_s).engine()).complete);
        const QString name = m_fixture->database(u"USZK"_s);
        const db::ConnectionSettings settings = m_fixture->settings(name);
        try {
            RestoreDatabase(settings, file);
            QFAIL("the restore succeeded");
        } catch (const RestoreError &e) {
            // Just the first line is compared; more text follows the line break.
            QVERIFY2(e.message().startsWith(u"Plik archiwum jest uszkodzony.\r\n"_s), qPrintable(e.message()));
        }
        QVERIFY(!db::databaseExists(settings));
        // On the embedded engine the restore works in a file with the temporary suffix beside the
        // target, and that file must be gone as well.
        if (!m_fixture->postgres())
            QVERIFY(!QFileInfo::exists(db::databaseFile(settings) + QString::fromUtf16(TemporaryFileSuffix)));
    }

    // Tables and columns holding data the schema catalogue does not know
    // (a backup of a newer version) would be lost on the way to PostgreSQL:
    // such a backup is refused there. Empty ones do not matter. The embedded
    // engine copies the file whole and keeps them.
    void unknownDataInBackup_data()
    {
        // Each row gives the statements run on a copy of the sample and the list expected in the
        // PostgreSQL refusal. An empty list means that the backup is accepted on both engines.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("table with rows")
            << QStringList{u"CREATE TABLE tmr_nowa (NOW_ID INTEGER, NOW_OPIS TEXT)"_s,
                           u"INSERT INTO tmr_nowa VALUES (1, 'x')"_s}
            << u"tabela tmr_nowa"_s;
        QTest::newRow("column with values")
            << QStringList{u"ALTER TABLE hkontrah ADD COLUMN KON_NOWA TEXT"_s,
                           u"UPDATE hkontrah SET KON_NOWA = 'y' WHERE KON_TYP = 'F'"_s}
            << u"kolumna hkontrah.KON_NOWA"_s;
        // A column filled with 0 holds data, unlike one of NULLs. The expected text lists the
        // column before the table although the table is made first.
        QTest::newRow("both")
            << QStringList{u"CREATE TABLE tmr_nowa (NOW_ID INTEGER)"_s, u"INSERT INTO tmr_nowa VALUES (1)"_s,
                           u"ALTER TABLE snick ADD COLUMN UZY_NOWA INTEGER"_s, u"UPDATE snick SET UZY_NOWA = 0"_s}
            << u"kolumna snick.UZY_NOWA, tabela tmr_nowa"_s;
        // The same kinds of additions without data: nothing would be lost, so nothing is reported.
        QTest::newRow("empty table, column of NULLs")
            << QStringList{u"CREATE TABLE tmr_nowa (NOW_ID INTEGER)"_s,
                           u"ALTER TABLE hkontrah ADD COLUMN KON_NOWA TEXT"_s}
            << QString();
    }

    void unknownDataInBackup()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, unknown);
        const QString file = m_files.filePath(u"nowsza.bak"_s);
        // Every data row uses the same file name; without this the copy would fail from the second
        // row on.
        QFile::remove(file);
        QVERIFY(QFile::copy(test::sampleBackupFile(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // Opens the copy made above, as the name resolves to the same path in m_files, and adds
        // the statements to it.
        sqliteFile(u"nowsza.bak"_s, statements);

        const QString name = m_fixture->database(u"NOWSZA"_s);
        const db::ConnectionSettings settings = m_fixture->settings(name);
        if (m_fixture->postgres() && !unknown.isEmpty()) {
            try {
                RestoreDatabase(settings, file);
                QFAIL("the restore succeeded");
            } catch (const RestoreError &e) {
                // The colon before and the full stop after pin the whole list: for the first row
                // ": tabela tmr_nowa. " would not match if another item were named beside it.
                QVERIFY2(e.message().contains(u": "_s + unknown + u". "_s), qPrintable(e.message()));
            }
            QVERIFY(!db::databaseExists(settings));
            // The refused rows end here; what follows is for restores expected to succeed.
            return;
        }
        RestoreDatabase(settings, file);
        {
            const QSqlDatabase db = db::openConnection(u"restored"_s, settings);
            QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM snick WHERE UZY_NICK = 'DEMO'"_s).toInt(), 1);
            // Both data rows that name a table put one row in it. On PostgreSQL this point is
            // reached just with the empty list, where the extra table need not exist.
            if (!m_fixture->postgres() && unknown.contains(u"tabela"_s))
                QCOMPARE(db::selectValue(db, u"SELECT COUNT(*) FROM tmr_nowa"_s).toInt(), 1);
        }
        db::closeConnection(u"restored"_s);
    }

    // Only tables and their data are restored: a backup carrying code that
    // would run in the new database is refused before anything is made.
    void sqliteBackupWithTriggerOrView()
    {
        const QString file = m_files.filePath(u"wyzwalacz.bak"_s);
        QFile::remove(file);
        QVERIFY(QFile::copy(test::sampleBackupFile(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // The trigger would empty hkontrah at the next insert of a user. The view is created first
        // but the expected message lists the trigger first, so the order there is not that of
        // creation.
        sqliteFile(u"wyzwalacz.bak"_s, {u"CREATE VIEW uzytkownicy AS SELECT UZY_NICK FROM snick"_s,
                                        u"CREATE TRIGGER czysc AFTER INSERT ON snick BEGIN DELETE FROM hkontrah; END"_s});
        const QString name = m_fixture->database(u"WYZWALACZ"_s);
        expectRestoreError(m_fixture->settings(name), file,
                           u"Archiwum zawiera elementy, których program nie odtwarza (odtwarzane są tylko tabele"
                           " i ich dane): TRIGGER czysc, VIEW uzytkownicy. Bazy nie odtworzono."_s);
        QVERIFY(!db::databaseExists(m_fixture->settings(name)));
    }

    void dumpWithFunctionAndTriggerRefused()
    {
        if (!m_fixture->postgres())
            QSKIP("PostgreSQL only");
        const QString source = m_fixture->database(u"kod"_s);
        RestoreDatabase(m_fixture->settings(source), test::sampleBackupFile());
        // The function comes first, since the trigger refers to it.
        execute(source, {u"CREATE FUNCTION f_audyt() RETURNS trigger LANGUAGE plpgsql"
                         " AS $$ BEGIN RETURN NEW; END $$"_s,
                         u"CREATE TRIGGER t_audyt BEFORE INSERT ON snick FOR EACH ROW EXECUTE FUNCTION f_audyt()"_s});
        const QString dump = pgDump(source, u"kod.bak"_s);

        const QString name = m_fixture->database(u"kod_kopia"_s);
        try {
            RestoreDatabase(m_fixture->settings(name), dump);
            QFAIL("the restore succeeded");
        } catch (const RestoreError &e) {
            QVERIFY2(e.message().startsWith(u"Archiwum zawiera elementy, których program nie odtwarza"_s),
                     qPrintable(e.message()));
            // Both items have to be named, in the form of type, schema and name; their order and
            // the text around them are left open.
            QVERIFY2(e.message().contains(u"FUNCTION public f_audyt()"_s), qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"TRIGGER public snick t_audyt"_s), qPrintable(e.message()));
        }
        QVERIFY(!db::databaseExists(m_fixture->settings(name)));
    }

    // A dump whose table data would run "COPY ... TO PROGRAM" on the server:
    // the dump's text is read, never executed.
    void dumpRunningAProgramRefused()
    {
        if (!m_fixture->postgres())
            QSKIP("PostgreSQL only");
        const QString source = m_fixture->database(u"program"_s);
        RestoreDatabase(m_fixture->settings(source), test::sampleBackupFile());
        const QString dump = pgDump(source, u"program.bak"_s);

        // The data entry of snick loads with a statement of the same length
        // that runs a program on the server.
        const QString marker = m_files.filePath(u"uruchomiono"_s);
        QFile file(dump);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The custom format keeps the COPY statement as plain text in the table of contents, apart
        // from the table's data, so it can be found by a byte search.
        const qsizetype start = bytes.indexOf("COPY public.snick (");
        QVERIFY(start >= 0);
        // The end lies just past the line break, so the span covers the whole statement including
        // its last byte.
        const qsizetype end = bytes.indexOf("FROM stdin;\n", start) + qsizetype(strlen("FROM stdin;\n"));
        QByteArray crafted = "COPY (SELECT 1) TO PROGRAM 'touch " + QFile::encodeName(marker) + "';";
        // Strictly smaller, as one byte is needed for the line break; otherwise the padding below
        // would get a negative length.
        QVERIFY(crafted.size() < end - start);
        // Spaces and a line break fill the span exactly: for a span of 100 bytes and a command of
        // 70, 29 spaces and the break. The lengths stored in the dump and the positions after the
        // statement thus stay valid.
        crafted += QByteArray(end - start - crafted.size() - 1, ' ') + '\n';
        bytes.replace(start, end - start, crafted);
        // Reading moved the position to the end. The new bytes are as many as the old, so writing
        // from the start replaces the whole file and leaves no remainder.
        file.seek(0);
        file.write(bytes);
        // Closing writes out the buffer before the restore reads the file.
        file.close();

        const QString name = m_fixture->database(u"program_kopia"_s);
        try {
            RestoreDatabase(m_fixture->settings(name), dump);
            QFAIL("the restore succeeded");
        } catch (const RestoreError &e) {
            QVERIFY2(e.message().startsWith(u"Archiwum zawiera polecenie, którego program nie odtwarza: COPY (SELECT 1)"
                                            " TO PROGRAM"_s),
                     qPrintable(e.message()));
        }
        QVERIFY(!db::databaseExists(m_fixture->settings(name)));
        // The command would have created this file, so its absence shows that the text was not
        // executed.
        QVERIFY(!QFileInfo::exists(marker));
    }

    // A restore fills its database under a temporary name: while it works
    // no database of the target's name exists, and one whose connection
    // breaks off leaves none; the loss is told as such.
    void lostConnectionLeavesNoDatabase()
    {
        if (!m_fixture->postgres())
            QSKIP("PostgreSQL only");
        const QString name = m_fixture->database(u"przerwana"_s);
        db::ConnectionSettings settings = m_fixture->settings(name);
        // The process id tells this restore's sessions from those of another test run on the same
        // server.
        settings.applicationName = u"tmr-test-przerwana-"_s + QString::number(QCoreApplication::applicationPid());
        // A second connection, to another database, watches from outside and has to outlive the
        // session it ends.
        const QSqlDatabase server = db::openConnection(u"watcher"_s, m_fixture->settings(u"postgres"_s));

        QString temporary;
        // Starts as true so that the test fails if the step does not run at all.
        bool targetSeen = true;
        SteppingProgress progress;
        progress.atFirstStep = [&] {
            targetSeen = db::selectValue(server, u"SELECT COUNT(*) FROM pg_database WHERE datname = :NAME"_s,
                                         {{u":NAME"_s, name}})
                             .toInt()
                > 0;
            // The application name alone could also match a session of the restore in another
            // database; the pattern picks the one working in the temporary database.
            db::Query session(server, u"SELECT pid, datname FROM pg_stat_activity WHERE application_name = :APP"
                                      " AND datname LIKE :PATTERN"_s);
            session.bind(u":APP"_s, settings.applicationName).bind(u":PATTERN"_s, restoringPattern()).exec();
            // Without a matching session the name stays empty, and the check after the restore
            // fails.
            if (!session.next())
                return;
            const int pid = session.value(0).toInt();
            temporary = session.value(1).toString();
            db::selectValue(server, u"SELECT pg_terminate_backend(:PID)"_s, {{u":PID"_s, pid}});
            // The session is gone before the restore goes on.
            const QDeadlineTimer deadline(20000);
            // pg_terminate_backend() sends a signal and does not wait for the session to end. The
            // loop asks again every 5 ms, for 20 seconds at most.
            while (db::selectValue(server, u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :PID"_s,
                                   {{u":PID"_s, pid}})
                       .toInt()
                   > 0
                   && !deadline.hasExpired())
                QThread::msleep(5);
        };
        // The progress object is local to this test, so the previous one is put back on both
        // paths, before a failing check can return from the function.
        Progress *previous = setProgress(&progress);
        try {
            RestoreDatabase(settings, test::sampleBackupFile());
            setProgress(previous);
            QFAIL("the restore succeeded");
        } catch (const RestoreError &e) {
            setProgress(previous);
            QCOMPARE(e.message(), QString::fromUtf16(RestoreConnectionLostText));
        }
        QVERIFY(!targetSeen);
        // Proves that the step found and ended a session; otherwise the count of leftovers below
        // would say nothing.
        QVERIFY(!temporary.isEmpty());
        QVERIFY(!db::databaseExists(settings));
        // The temporary database is looked up by the name noted during the restore, since
        // databaseExists() above asks for the target's name.
        QCOMPARE(db::selectValue(server, u"SELECT COUNT(*) FROM pg_database WHERE datname = :NAME"_s,
                                 {{u":NAME"_s, temporary}})
                     .toInt(),
                 0);
        db::closeConnection(u"watcher"_s);
    }

    // The temporary database of a restore that was killed is dropped by the
    // next restore; that of a restore still at work elsewhere (its lock
    // held) stays. Neither is offered in the list of databases.
    void killedRestoreCleanedByTheNext()
    {
        if (!m_fixture->postgres())
            QSKIP("PostgreSQL only");
        const QString prefix = QString::fromUtf16(db::RestoringDatabasePrefix);
        // The process id at the end keeps the names apart from those of other runs on the same
        // server.
        const QString killed = prefix + u"0000000000dead"_s + QString::number(QCoreApplication::applicationPid());
        const QString working = prefix + u"00000000000a11"_s + QString::number(QCoreApplication::applicationPid());
        const QSqlDatabase server = db::openConnection(u"elsewhere"_s, m_fixture->settings(u"postgres"_s));
        for (const QString &temporary : {killed, working})
            db::executeDirect(server, u"CREATE DATABASE \""_s + temporary + u'"');
        // The lock belongs to the "elsewhere" session, so that connection must stay open until the
        // next restore has finished. The pair of keys, a fixed number and the hash of the database
        // name, has to agree with what the restore tries to lock. The call returns false at once
        // when the lock is taken, instead of waiting.
        QVERIFY(db::selectValue(server, u"SELECT pg_try_advisory_lock(1953329778, hashtext(:NAME))"_s,
                                {{u":NAME"_s, working}})
                    .toBool());
        const QStringList listed = db::listDatabases(m_fixture->settings(u"postgres"_s));
        QVERIFY(!listed.contains(killed));
        QVERIFY(!listed.contains(working));

        const QString name = m_fixture->database(u"nastepna"_s);
        RestoreDatabase(m_fixture->settings(name), test::sampleBackupFile());
        QVERIFY(db::databaseExists(m_fixture->settings(name)));
        // Asks the server's catalogue directly, because listDatabases() leaves these names out.
        const auto exists = [&](const QString &database) {
            return db::selectValue(server, u"SELECT COUNT(*) FROM pg_database WHERE datname = :NAME"_s,
                                   {{u":NAME"_s, database}})
                       .toInt()
                > 0;
        };
        QVERIFY(!exists(killed));
        QVERIFY(exists(working));
        // The restore left this database alone, so the test drops it itself.
        db::executeDirect(server, u"DROP DATABASE \""_s + working + u'"');
        db::closeConnection(u"elsewhere"_s);
    }

    void readingAnOpenDatabaseKeepsItsLocks()
    {
        if (m_fixture->postgres())
            QSKIP("embedded engine only");
        // A file a connection of this process has open, chosen as a backup:
        // reading it must not end the connection's locks, or another program
        // closing the file would take the write-ahead log from under it.
        const QString name = m_fixture->database(u"OTWARTA"_s);
        // The handle stays in scope to the end of the test, as the locks exist while the
        // connection is open.
        const QSqlDatabase db = m_fixture->create(name);
        const QString file = db::databaseFile(m_fixture->settings(name));
        // Checked beforehand too: without locks to begin with, the checks after the reading could
        // not show that they were kept.
        QVERIFY(holdsRecordLock(file) && holdsRecordLock(file + u"-shm"_s));
        // POSIX record locks belong to the process and the file. Closing one descriptor of the
        // file drops them all, even those taken through another, so a reader that simply opened
        // and closed the file would end them.
        QVERIFY(ReadBackupContents(file, db::Engine::Sqlite).complete);
        QVERIFY(holdsRecordLock(file));
        QVERIFY(holdsRecordLock(file + u"-shm"_s));
    }

    void backupOfALiveDatabase()
    {
        if (m_fixture->postgres())
            QSKIP("embedded engine only");
        // A database in WAL mode with rows not yet checkpointed is copied whole.
        const QString name = m_fixture->database(u"ZRODLO"_s);
        // Kept open during the backup: SQLite checkpoints and removes the log when the last
        // connection closes, and then no rows would be left waiting in it.
        const QSqlDatabase db = m_fixture->create(name);
        m_fixture->addUser(name, u"ANNA"_s, u"x"_s);
        const QString backup = m_files.filePath(u"zrodlo.bak"_s);
        // The new user may still be in the -wal file, which a plain copy of the database file
        // would miss.
        WriteSqliteBackup(db::databaseFile(m_fixture->settings(name)), backup);
        QVERIFY(ReadBackupContents(backup, db::Engine::Sqlite).complete);

        RestoreDatabase(m_fixture->settings(u"KOPIA"_s), backup);
        {
            const QSqlDatabase copy = db::openConnection(u"restored"_s, m_fixture->settings(u"KOPIA"_s));
            // The row written just before the backup has to survive both steps, the backup and the
            // restore.
            QCOMPARE(db::selectValue(copy, u"SELECT COUNT(*) FROM snick WHERE UZY_NICK = 'ANNA'"_s).toInt(), 1);
        }
        db::closeConnection(u"restored"_s);
    }
};

TMR_TEST_MAIN(RestoreTest)
#include "test_restore.moc"
