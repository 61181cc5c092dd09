/*
 * Runs the backup window, the backup reminder and the data reset against a real test database,
 * with modal windows and message boxes answered by scripts. Before each test `init` seeds the
 * session record, opens a new database and fixes two different times, one for the local clock and
 * one for the server. A test then registers its answers and expected messages, opens the window or
 * calls the hook, and reads the outcome back from system parameters, tables and files. Answers
 * have to be registered before the call that needs them, because that call returns after the modal
 * has closed. `cleanup` takes the replacements away again.
 */
#include "counting_progress.h"
#include "scripted_messages.h"
#include "test_main.h"
#include "connected_database.h"
#include "scripted_modals.h"

#include "admin/backup/database_backup.h"
#include "admin/ui/admin_windows.h"
#include "admin/ui/backup/backup_window.h"
#include "foundation/login/database_restore.h"
#include "db/connection.h"
#include "db/query.h"
#include "foundation/data/registry_settings.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/settings.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The line break in both questions is a bare \r, unlike the \n in the backup messages further
// down.
const QString reminderQuestion = u"Należy wykonać archiwowanie bazy danych.\rCzy chcesz zarchiwować teraz ?"_s;
const QString resetQuestion = u"Uwaga ! Kasowanie wszystkich danych z bazy\rCzy kontynuować operację ?"_s;

} // namespace

// The backup window TSYSF19 against the database and its parameters, the
// reminder at close and the reset of the business data.
class BackupWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    // Supplies the 08:05 in the backup's file name. The 08:30 stored with the last backup comes
    // from the server time source.
    std::unique_ptr<FixedClock> m_clock;
    // Lives as long as the test object, so the tests share one folder; the entries they create in
    // it (`KO`, `plik`) need different names.
    QTemporaryDir m_folder;
    // Counts how often the window was shown. `reminder` relies on it to tell a question answered
    // Yes from one answered No.
    int m_shows = 0;

    QSqlDatabase db() const { return m_db->db(); }

    int count(const QString &sql) const { return db::selectValue(db(), sql).toInt(); }

    // Shows the window and lets `work` run in it.
    void showWindow(const std::function<void(TSYSF19 &)> &work)
    {
        // The handler runs inside `ShowModal`, so it is registered first. It hands back the result
        // the window has after `work`, so a button clicked there decides how the modal ends.
        test::answerModal<TSYSF19>([&](TSYSF19 &w) {
            ++m_shows;
            // An empty `work` is allowed, and calling an empty std::function would throw.
            if (work)
                work(w);
            return w.result();
        });
        backupWindow().ShowModal();
    }

private slots:
    void init()
    {
        // Settings written by an earlier test must not reach this one, so the file goes before the
        // database is connected.
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"EWA"_s);
        // Entry 4 becomes the start of the backup's file name, and entry 6 below is the name put
        // after the time of the last backup.
        wSYSTEM.set(4, u"PLACE"_s);
        wSYSTEM.set(6, u"Ewa Lis"_s);
        m_db = std::make_unique<test::ConnectedDatabase>();
        // The database is new, so values cached from the previous one must not be read in its
        // place.
        ResetSystemParameterCache();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2024, 9, 16), QTime(8, 5)));
        // Set 25 minutes after the fixed clock on purpose: the expected texts then show which of
        // the two times each value was taken from.
        setServerNowSource([] { return QDateTime(QDate(2024, 9, 16), QTime(8, 30)); });
        admin::installWindows();
        // An empty list keeps a KATALOG argument set by one test from changing the folder in the
        // next.
        TSYSF19::setArguments(QStringList());
        m_shows = 0;
    }

    void cleanup()
    {
        setModalRunner({});
        TSYSF19::setArguments(std::nullopt);
        setServerNowSource({});
        m_clock.reset();
        m_db.reset();
        // Comes after the database is gone, so nothing read from it stays cached.
        ResetSystemParameterCache();
    }

    void fieldsAndArguments()
    {
        QVERIFY(hasOpener<MainWindowActionOpener>(u"ActZad1"_s));
        QVERIFY(hasOpener<MainWindowActionOpener>(u"Action14"_s));
        showWindow([](TSYSF19 &w) {
            // With nothing saved and no arguments the fields show their defaults. The file name is
            // entry 4 plus date and time: PLACE, 20240916, 0805, then .BAK.
            QCOMPARE(w.EKatalog->text(), pathInFolder(defaultScreenDirectory(), u"ARCHIWUM"_s));
            QCOMPARE(w.EPlik->text(), u"PLACE202409160805.BAK"_s);
            QCOMPARE(w.EDni->text(), u"7"_s);
            w.EDni->setText(u"14"_s);
            // Leaving by this button still saves the days: parameter 61 holds 14 afterwards.
            w.BPrzerwij->click();
        });
        QCOMPARE(SystemParameter(61), u"14"_s);
        // The same key comes twice in different letter case, and the second value, /mnt/y, is the
        // one expected in the field.
        TSYSF19::setArguments(QStringList{u"KATALOG=/mnt/x"_s, u"Katalog=/mnt/y"_s});
        showWindow([](TSYSF19 &w) {
            QCOMPARE(w.EKatalog->text(), u"/mnt/y"_s);
            // A cleared field does not overwrite the saved interval, so 61 is still 14 below,
            // while the folder taken from the argument is saved in 68.
            w.EDni->clear();
        });
        QCOMPARE(SystemParameter(68), u"/mnt/y"_s);
        QCOMPARE(SystemParameter(61), u"14"_s);
    }

    // A fresh account: the whole missing path is made, owner-only, and the
    // user is told where the file went.
    void backupWritesFileAndParameter()
    {
        // Neither level exists yet, so the backup has to create two folders. The space and the
        // apostrophe in the inner name check that the path survives any quoting on its way.
        const QString parent = m_folder.filePath(u"KO"_s);
        const QString folder = parent + u"/kopia d'Arco"_s;
        SystemParameter(68, folder);
        showWindow([&folder](TSYSF19 &w) {
            test::ScriptedMessages messages;
            // Expected before the click, because the message comes up while `click` is still
            // running.
            messages.expectInfo(u"Archiwum bazy danych zapisano w pliku:\n"_s + folder + u"/PLACE202409160805.BAK"_s);
            w.BArchiwizuj->click();
            QCOMPARE(w.LStatus->text(), u"ARCHIWIZOWANIE ZAKOŃCZONE POPRAWNIE"_s);
            QCOMPARE(w.LOstatnie->text(), u"2024-09-16 08:30  Ewa Lis"_s);
            QCOMPARE(w.result(), TSYSF19::ResultArchiwizuj);
        });
        QCOMPARE(SystemParameter(60), u"2024-09-16 08:30  Ewa Lis"_s);
        QVERIFY(QFileInfo(folder + u"/PLACE202409160805.BAK"_s).size() > 0);
        // Masking leaves just the three listed permission bits, and an empty set means none of
        // them is granted. The parent is checked too, since it is created on the way to the
        // folder.
        for (const QString &made : {parent, folder})
            QCOMPARE(QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                     QFile::Permissions());
    }

    // A folder that cannot be made: the message gives the reason.
    void backupFailures()
    {
        // An older entry is stored first, so a failed attempt that overwrote it would show.
        SystemParameter(60, u"2024-01-01 10:00  Jan"_s);
        // An ordinary file takes the place of the parent folder. Creating `plik/kopie` then fails
        // whatever rights the user running the test has.
        QFile file(m_folder.filePath(u"plik"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString folder = m_folder.filePath(u"plik/kopie"_s);
        SystemParameter(68, folder);
        showWindow([&folder](TSYSF19 &w) {
            test::ScriptedMessages messages;
            messages.expectError(u"Błąd tworzenia archiwum.\nNie można utworzyć katalogu "_s + folder + u"."_s);
            w.BArchiwizuj->click();
            QCOMPARE(w.LStatus->text(), QString());
        });
        QCOMPARE(SystemParameter(60), u"2024-01-01 10:00  Jan"_s);

        showWindow([](TSYSF19 &w) {
            w.EKatalog->clear();
            test::ScriptedMessages messages;
            messages.expectInfo(u"Podaj nazwę katalogu."_s);
            w.BArchiwizuj->click();
            // The result names the button that was used, not success: it is set here although no
            // folder was given and nothing was written.
            QCOMPARE(w.result(), TSYSF19::ResultArchiwizuj);
        });
        QCOMPARE(SystemParameter(60), u"2024-01-01 10:00  Jan"_s);
    }

    // A backup named as the running SQLite database (or one of its companion
    // files) is refused before anything is written, and the database stays
    // intact; PostgreSQL has no such file, so its backups are never refused.
    void backupOntoLiveDatabaseRefused()
    {
        // On the other engine a plain file name must yield no refusal, and the rest of the test
        // needs a database file, so it ends here.
        if (m_db->engine() != db::Engine::Sqlite) {
            QVERIFY(!admin::BackupTargetRefusal(m_db->settings(), m_folder.filePath(u"a.BAK"_s)));
            return;
        }
        SystemParameter(60, u"2024-01-01 10:00  Jan"_s);
        const QFileInfo live(db::databaseFile(m_db->settings()));
        // The second name is SQLite's write-ahead log, which can hold committed data not yet in
        // the main file. Overwriting it would damage the database as well.
        for (const QString &name : QStringList{live.fileName(), live.fileName() + u"-wal"_s}) {
            showWindow([&](TSYSF19 &w) {
                // The extra `/./` makes the typed path differ as text from the database's own path
                // while meaning the same file, so a plain string comparison would miss it. The
                // message repeats the path as typed.
                w.EKatalog->setText(live.absolutePath() + u"/./"_s);
                w.EPlik->setText(name);
                test::ScriptedMessages messages;
                messages.expectError(u"Archiwum nie może zastąpić pliku otwartej bazy danych : "_s
                                     + live.absolutePath() + u"/./"_s + name
                                     + u". Podaj inną nazwę pliku lub inny katalog."_s);
                w.BArchiwizuj->click();
                QVERIFY(w.LStatus->text().isEmpty());
                w.BPrzerwij->click();
            });
        }
        QCOMPARE(SystemParameter(60), u"2024-01-01 10:00  Jan"_s);
        QCOMPARE(db::selectValue(db(), u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        QVERIFY(!QFileInfo::exists(live.absoluteFilePath() + QString::fromUtf16(TemporaryFileSuffix)));
        // The function beneath the window refuses the same target by throwing, so a caller that
        // skips the window's check is stopped too.
        QVERIFY_THROWS_EXCEPTION(Error, admin::WriteDatabaseBackup(m_db->settings(), live.absoluteFilePath()));
    }

    // Ages are measured against 2024-09-16 08:30. A backup from 8 September is over the 7-day
    // limit and is asked about; one from 9 September 08:30 is exactly seven days old and is not.
    // An interval of 0 or blank turns the question off however old the backup is. A word that is
    // no number counts as 7, and 61 is rewritten to 7.
    void reminder_data()
    {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("intervalAfter");
        QTest::newRow("off") << u"0"_s << u"2020-01-01 00:00  X"_s << false << u"0"_s;
        QTest::newRow("empty") << u" "_s << u""_s << false << u""_s;
        QTest::newRow("due") << u"7"_s << u"2024-09-08 08:00  Ewa Lis"_s << true << u"7"_s;
        QTest::newRow("seven days") << u"7"_s << u"2024-09-09 08:30  Ewa Lis"_s << false << u"7"_s;
        QTest::newRow("word") << u"tydzień"_s << u"2024-09-08 08:00  X"_s << true << u"7"_s;
    }
    void reminder()
    {
        QFETCH(QString, interval);
        QFETCH(QString, last);
        QFETCH(bool, asked);
        QFETCH(QString, intervalAfter);
        SystemParameter(61, interval);
        if (!last.isEmpty())
            SystemParameter(60, last);
        // `showWindow` does not fit here, because the hook opens the window itself once the
        // question is answered Yes.
        test::answerModal<TSYSF19>([this](TSYSF19 &) {
            ++m_shows;
            return 0;
        });
        {
            test::ScriptedMessages messages;
            if (asked)
                messages.expectAskDefaultNo(reminderQuestion, true);
            QVERIFY(runOpener(RemindDatabaseBackupHook));
        }
        QCOMPARE(m_shows, asked ? 1 : 0);
        QCOMPARE(SystemParameter(61), intervalAfter);
        // The first run made no backup, so the reminder is still due and asks again. Answered No,
        // it must not open the window, and the count stays at 1.
        if (asked) {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(reminderQuestion, false);
            runOpener(RemindDatabaseBackupHook);
            QCOMPARE(m_shows, 1);
        }
    }

    // The reset empties the business tables in one transaction, keeps the
    // own companies with their footer rows, the posting schemes, users,
    // dictionaries, parameters and registers, and skips missing tables.
    // Its question answers No on Enter, and a message counts what went.
    void dataReset()
    {
        insertRow(db(), u"zkdekrets"_s, {{u"KSA_REJ"_s, 1}, {u"KSA_OZN"_s, u"G"_s}});
        // Each insert overwrites the value, so it ends as the id of the J row, the last of the
        // four and one the reset deletes.
        int highest = 0;
        for (const QString &kind : {u"F"_s, u"Z"_s, u"P"_s, u"J"_s})
            highest = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, kind}}).toInt();
        for (const QString &table : {u"zumowy"_s, u"zprze"_s, u"ztmr"_s, u"pdok"_s, u"hglowka"_s, u"hpozycje"_s})
            insertRow(db(), table, {});
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"EWA"_s}});
        insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 213}});
        insertRow(db(), u"sparametry"_s, {{u"PAR_ID"_s, 100}, {u"PAR_WARTOSC"_s, u"x"_s}});
        insertRow(db(), u"hrejestry"_s, {{u"REJ_NAZWA"_s, u"Faktury"_s}});

        const QStringList kept = {u"snick"_s, u"slownik"_s, u"sparametry"_s, u"hrejestry"_s, u"zkdekrets"_s};
        {
            test::ScriptedMessages messages;
            // Answering No first shows that nothing is deleted without consent: the four hkontrah
            // rows and the ztmr row are still there.
            messages.expectAskDefaultNo(resetQuestion, false);
            backupWindow().KasowanieDanychDemo();
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah"_s), 4);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ztmr"_s), 1);

        // Has to exist before the reset starts in order to record its title and steps.
        test::CountingProgress progress;
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(resetQuestion, true);
            // Eight rows go: the P and J rows of hkontrah and one from each of six tables. Six are
            // counted under their own names and the last line sums the other two.
            messages.expectInfo(u"Skasowano dane z bazy :\rpracownicy : 1\rkontrahenci : 1"
                                "\rmiesiące czasu pracy : 1\rprzerwy : 1\rumowy : 1\rdokumenty : 1"
                                "\rpozostałe zapisy : 2"_s);
            backupWindow().KasowanieDanychDemo();
        }
        QCOMPARE(progress.titles, QStringList{u"Kasowanie danych/31"_s});
        QCOMPARE(progress.steps, 31);
        // Together with the total of 2 below, this proves that F and Z stayed and that P and J
        // went.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hkontrah WHERE KON_TYP IN ('F', 'Z')"_s).toInt(), 2);
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah"_s), 2);
        for (const QString &table : {u"zumowy"_s, u"zprze"_s, u"ztmr"_s, u"pdok"_s, u"hglowka"_s, u"hpozycje"_s})
            QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + table), 0);
        for (const QString &table : kept)
            QCOMPARE(count(u"SELECT COUNT(*) FROM "_s + table), 1);
        // Ids are not handed out again after the reset. Had the four rows received 1 to 4,
        // numbering from the highest surviving id would give 3 here, and the check would fail.
        QVERIFY(insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}}).toInt() > highest);
    }
};

// The class with Q_OBJECT sits in a .cpp file, so its generated .moc has to be included after it;
// without that the meta-object code would be missing.
TMR_TEST_MAIN(BackupWindowTest)
#include "test_backup_window.moc"
