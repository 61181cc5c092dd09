/*
 * Drives the whole login through its real windows: a test fills the widgets and clicks the buttons
 * inside a function that stands in for the modal loop, then checks the gateway's result, the
 * wSYSTEM slots and the stored settings. init() registers an answer for each of the three windows
 * that fails the test, so a test replaces the answer of a window it expects to open. Others call
 * ConnectLogin() directly, passing the step to take when the database is missing. Messages must be
 * announced before the action that shows them, and cleanup() removes the hooks and global values
 * again.
 */
#include "test_main.h"
#include "login_fixture.h"
#include "scripted_file_dialogs.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/login/login_gateway.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/login/sample_database.h"
#include "foundation/data/system_parameters.h"
#include "foundation/ui/login/attach_database_window.h"
#include "foundation/ui/login/connection_error_dialog.h"
#include "foundation/ui/login/login_window.h"
#include "platform/disk_space.h"
#include "platform/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QToolButton>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

const QString attachCaptionText = QString::fromUtf16(attachCaption);

// Gives the texts in the order shown, so that a comparison also checks the order in which entries
// are offered.
QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

// The login window TSYSF1 with the start gateway, the database-files dialog
// TSYSF16 and the connection-error dialog TSYSF28, driven without a person:
// the modal loops are replaced by the test's own steps.
class LoginWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::LoginFixture> m_fixture;
    std::unique_ptr<TDANE> m_dane;
    // One folder serves the whole class, so files written here remain for later tests; each test
    // uses its own file name.
    QTemporaryDir m_files;

    // A database with the program's tables, a company and the user DEMO (no password).
    QString companyDatabase(const QString &name)
    {
        // The fixture decides the real name, so tests go on with the returned one and not with the
        // name they asked for.
        const QString database = m_fixture->database(name);
        const QSqlDatabase db = m_fixture->create(database);
        // The administrator flag lets DEMO through the gate without a level for the module.
        m_fixture->addUser(database, u"DEMO"_s, QString(), {{u"UZY_U0"_s, 1}});
        db::execute(db, u"INSERT INTO hkontrah (KON_TYP, KON_SKROT, KON_WALUTA) VALUES ('F', :S, 'EUR')"_s,
                    {{u":S"_s, QString(u"Firma "_s + name)}});
        return database;
    }

    // Written before the gateway runs, since it reads the remembered logins at its start.
    void writeSetting(const QString &name, const QString &value)
    {
        SettingsFile file;
        file.setValue(QString::fromUtf16(rememberedLoginsKey), name, value);
        file.sync();
    }

    // Runs the gateway with the login window's modal loop replaced by `steps`.
    bool runWindow(const std::function<void(TSYSF1 &)> &steps, const QStringList &arguments = {})
    {
        // Replaces the failing answer from init(). The result returned is the one the buttons set:
        // accepted after a good login, otherwise rejected, which is also the value of a dialog
        // that nobody has closed.
        test::answerModal<TSYSF1>([&](TSYSF1 &w) {
            steps(w);
            return w.result();
        });
        return RunLoginGateway(arguments);
    }

private slots:
    void init()
    {
        QFile::remove(settingsFilePath());
        wSYSTEM.clear();
        wSYSTEM.set(8, u"TMR"_s);
        wSYSTEM.set(20, u"3"_s);
        // The cache would otherwise carry parameters from the database of the test before.
        ResetSystemParameterCache();
        m_fixture = std::make_unique<test::LoginFixture>();
        m_dane = std::make_unique<TDANE>();
        TDANE::setConnectionErrorOpener([](const QString &text) { TSYSF28::Open(text); });
        // The folder "brak" is not created, so there is no sample to restore unless a test sets
        // another path.
        SetSampleBackupPath(m_files.filePath(u"brak/demo.bak"_s));
        // A window that opens unexpectedly fails the test and is turned down at once, where a real
        // modal loop would wait forever.
        test::answerModal<TSYSF1>([](TSYSF1 &) {
            // QFAIL returns without a value, which a function returning int does not allow; the
            // inner function takes that return, and the outer one still answers the dialog.
            [] { QFAIL("the login window was shown"); }();
            return int(QDialog::Rejected);
        });
        test::answerModal<TSYSF16>([](TSYSF16 &) {
            [] { QFAIL("the database-files dialog was shown"); }();
            return int(QDialog::Rejected);
        });
        test::answerModal<TSYSF28>([](TSYSF28 &w) {
            // The text of the dialog goes into the failure, because it is the only trace of why
            // the connection broke.
            [&] { QFAIL(qPrintable(u"connection error: "_s + w.Memo1->toPlainText())); }();
            return int(QDialog::Rejected);
        });
    }

    void cleanup()
    {
        // The order matters: the windows go first, then the hooks that tests have set, then the
        // connection, and the fixture with its databases last.
        ReleaseLoginWindows();
        setModalRunner({});
        TDANE::setConnectionErrorOpener({});
        setPasswordChangeOpener({});
        setMakerService({});
        SetSampleBackupPath(QString());
        m_dane.reset();
        m_fixture.reset();
    }

    // The settings of an earlier login fill the window, and leaving by the cancel button changes
    // no login value.
    void prefilledFromSettings()
    {
        writeSetting(u"UŻYTKOWNIK"_s, u"ANNA"_s);
        writeSetting(u"LOGIN"_s, u"0;kadry;tajne"_s);
        writeSetting(u"BAZA1"_s, u"srvA;FIRMA"_s);
        writeSetting(u"BAZA2"_s, u"srvA;ARCHIWUM"_s);
        writeSetting(u"BAZA3"_s, u"srvB;TEST"_s);
        // BAZAB has no number after the name, so its server must not be offered among the choices.
        writeSetting(u"BAZAB"_s, u"srvC;INNA"_s);
        writeSetting(u"BAZAO"_s, u"srvA;ARCHIWUM"_s);
        writeSetting(u"FIRMA"_s, u"7"_s);

        // Checks inside the steps count only if the steps run; without this flag the test would
        // pass even if the window never opened.
        bool shown = false;
        const bool open = runWindow([&](TSYSF1 &w) {
            shown = true;
            QCOMPARE(w.windowTitle(), u"Logowanie ..."_s);
            QCOMPARE(w.Euzy->text(), u"ANNA"_s);
            QCOMPARE(w.Ehaslo->text(), QString());
            // srvA is remembered with two databases but is listed once.
            QCOMPARE(comboItems(w.Eserwer), (QStringList{u"srvA"_s, u"srvB"_s}));
            QCOMPARE(w.Eserwer->currentText(), u"srvA"_s);
            QCOMPARE(comboItems(w.Ebaza), (QStringList{u"FIRMA"_s, u"ARCHIWUM"_s}));
            // The choice comes from the last login in BAZAO, although FIRMA stands first in the
            // list.
            QCOMPARE(w.Ebaza->currentText(), u"ARCHIWUM"_s);
            // The flag "0" in LOGIN selects this button, the choice with a login of its own.
            QVERIFY(w.XFRadioButton2->isChecked());
            QCOMPARE(w.ESuzy->text(), u"kadry"_s);
            QCOMPARE(w.EShaslo->text(), u"tajne"_s);
            QVERIFY(w.ServerPanel->isHidden());

            // Another server offers its own remembered databases.
            w.Eserwer->setEditText(u"srvB"_s);
            QCOMPARE(comboItems(w.Ebaza), QStringList{u"TEST"_s});
            QCOMPARE(w.Ebaza->currentText(), u"TEST"_s);
            w.chser->click();
            QVERIFY(!w.ServerPanel->isHidden());
            w.BitBtn1->click();
        });
        QVERIFY(shown);
        QVERIFY(!open);
        QCOMPARE(wSYSTEM[9], u"7"_s);
        // An empty slot 37 means that the login was not automatic; an automatic one leaves "1"
        // there.
        QCOMPARE(wSYSTEM[37], QString());
        // ANNA stood only in the window: the slot keeps its starting "DEMO" until a login
        // succeeds.
        QCOMPARE(wSYSTEM[2], u"DEMO"_s);
    }

    void wrongPasswordKeepsTheWindow()
    {
        const QString database = companyDatabase(u"FIRMA"_s);
        m_fixture->addUser(database, u"ANNA"_s, u"tajne"_s, {{u"UZY_U3"_s, 2}});

        test::ScriptedMessages messages;
        // Both attempts use the same window, to show that a failed one leaves it usable.
        const bool open = runWindow([&](TSYSF1 &w) {
            w.setFields(m_fixture->fields(u"ANNA"_s, u"zle"_s, database));
            // Has to be announced before the click, as the message appears while the click is
            // being handled.
            messages.expectWarning(u"Błędne hasło."_s, u"Logowanie"_s);
            w.BitBtn2->click();
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(wSYSTEM[7], QString()); // the marker is gone again
            // A refused password must not leave a database open behind the window.
            QVERIFY(!m_dane->DatabaseOpen());

            w.Ehaslo->setText(u"tajne"_s);
            w.BitBtn2->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        });
        QVERIFY(open);
        QCOMPARE(wSYSTEM[2], u"ANNA"_s);
        QCOMPARE(wSYSTEM[5], u"Firma FIRMA"_s);
        QCOMPARE(wSYSTEM[30], u"EUR"_s);
        // Slot 45 holds the connection text, which names the database and the program.
        QVERIFY(wSYSTEM[45].contains(u"Initial Catalog="_s + database));
        QVERIFY(wSYSTEM[45].contains(u"Application Name=TMR;"_s));
        // The gate is a separate step after the login; with module 3 it reads UZY_U3, here 2.
        QVERIFY(loginWindow().Bramka());
        QCOMPARE(wSYSTEM[0], u"2"_s);

        const SettingsFile file;
        QCOMPARE(file.value(QString::fromUtf16(rememberedLoginsKey), u"BAZAO"),
                 m_fixture->server() + u';' + database);
    }

    // A database that exists but cannot be opened on a full disk: the
    // login tells why (no attach dialog, as for a missing database). The
    // disk is a small tmpfs under the data folder, which only root can mount.
    // Full to the last byte, and with 16 KB left (SQLite's -shm file cannot
    // grow: an I/O error of the engine).
    void fullDiskToldAtLogin_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::newRow("full") << qint64(0);
        QTest::newRow("16 KB left") << qint64(16 * 1024);
    }

    void fullDiskToldAtLogin()
    {
        QFETCH(qint64, left);
        if (m_fixture->postgres())
            QSKIP("the embedded engine's disk");
        // Checked before mounting, so that an ordinary account skips the test and does not fail
        // it.
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        const QString folder = m_fixture->dataFolder();
        if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=8m"_s, u"tmpfs"_s, folder}) != 0)
            QSKIP("no tmpfs could be mounted");
        // Open database files keep the mount busy, so the connections are closed before
        // unmounting. As a scope guard this also runs when a check fails and leaves the function
        // early.
        const auto unmount = qScopeGuard([&] {
            m_dane->Close();
            db::closeThreadConnections();
            QProcess::execute(u"umount"_s, {folder});
        });
        const QString database = companyDatabase(u"PELNY"_s);
        // The fixture's own connection must not hold the database open, since the login has to
        // open it on the full disk.
        m_fixture->closeSetup();
        {
            QFile filler(folder + u"/wypelnienie"_s);
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // Each block is flushed so that the free space read next is current and a failing
            // write is noticed. The loop ends when no more than the wanted rest is free or the
            // disk takes no more.
            while (QStorageInfo(folder).bytesAvailable() > left && filler.write(block) == block.size()
                   && filler.flush()) {
            }
            // A whole block may no longer fit where single bytes still do, so the last space is
            // filled byte by byte, and only in the row that wants nothing left.
            while (left == 0 && filler.write("x", 1) == 1 && filler.flush()) {
            }
        }
        // Makes sure that the disk counts as nearly full before the login is judged by its
        // message.
        QVERIFY(DiskNearlyFull(folder));

        test::ScriptedMessages messages;
        messages.expectError(DiskFullText(folder), u"Logowanie"_s);
        LoginFields fields = m_fixture->fields(u"DEMO"_s, QString(), database);
        // The last argument is the step for a missing database. It must not run here, because the
        // file exists and only cannot be opened.
        QVERIFY(!ConnectLogin(fields, false, [] { QFAIL("attach offered for an existing database"); }));
    }

    void unknownUserGetsNoAttachDialog()
    {
        const QString database = companyDatabase(u"FIRMA"_s);
        test::ScriptedMessages messages;
        // The warning lists the users the database has; DEMO is the only one that
        // companyDatabase() adds.
        messages.expectWarning(u"Brak użytkownika w bazie.\r\nDostepni użytkownicy:\r\nDEMO;"_s, u"Logowanie"_s);
        LoginFields fields = m_fixture->fields(u"NIKT"_s, QString(), database);
        QVERIFY(!ConnectLogin(fields, false, [] { QFAIL("attach offered for an existing database"); }));
    }

    // Goes through both fields missing, then each alone, and the warning must name just the
    // missing ones.
    void missingFields()
    {
        test::ScriptedMessages messages;
        runWindow([&](TSYSF1 &w) {
            w.Eserwer->setEditText(QString());
            w.Ebaza->setEditText(QString());
            // With both missing, the database is named before the server although the window asks
            // for the server too.
            messages.expectWarning(u"Brak uzupełnionego pola baza , serwer"_s);
            w.BitBtn2->click();
            w.Eserwer->setEditText(u"(local)"_s);
            messages.expectWarning(u"Brak uzupełnionego pola baza"_s);
            w.BitBtn2->click();
            w.Eserwer->setEditText(QString());
            w.Ebaza->setEditText(u"FIRMA"_s);
            messages.expectWarning(u"Brak uzupełnionego pola serwer"_s);
            w.BitBtn2->click();
            QCOMPARE(w.result(), int(QDialog::Rejected));
        });
        // The fields are checked before anything is connected, so three refusals leave no
        // connection.
        QVERIFY(!TDANE::current()->Connected());
    }

    // On an empty server with a sample at hand, the missing database is restored without asking
    // and the login goes on into it.
    void automaticLoginRestoresTheSample()
    {
        if (m_fixture->postgres())
            QSKIP("the shared test server is not empty");
        SetSampleBackupPath(test::sampleBackupFile());
        test::ScriptedMessages messages;
        messages.expectInfo(u"Bazę odtworzono poprawnie."_s, attachCaptionText);
        // An empty "pa=" stands for a user without a password. The user name makes the login
        // automatic, so the login window must not appear, or the answer from init() would fail the
        // test.
        QVERIFY(RunLoginGateway({u"uz=DEMO"_s, u"pa="_s, u"se=(local)\\KO"_s, u"ba=PROBE"_s}));
        QVERIFY(messages.shown().constFirst().taskModal);
        QCOMPARE(wSYSTEM[37], u"1"_s);
        QCOMPARE(wSYSTEM[2], u"DEMO"_s);
        QCOMPARE(wSYSTEM[4], u"PROBE"_s);
        // The sample's administrator has the calendar right.
        QCOMPARE(wSYSTEM[42], u"1"_s);
        // The restored database is a file in the fixture's data folder, named after the database
        // asked for.
        QVERIFY(QFileInfo::exists(QDir(m_fixture->dataFolder()).filePath(u"PROBE.db"_s)));
        // The login set-up read the sample's company and units.
        QCOMPARE(wSYSTEM[5], u"Firma Demonstracyjna"_s);
        QCOMPARE(wSYSTEM[9], u"1"_s);
        QCOMPARE(wSYSTEM[10], u"Produkcja"_s);
        QCOMPARE(wSYSTEM[11], u"Magazyn"_s);
        QCOMPARE(wSYSTEM[12], u"Dorvant"_s);
        // The sample has the working-time module switched on.
        ResetSystemParameterCache();
        QCOMPARE(SystemParameter(70), u"1"_s);
        QVERIFY(loginWindow().Bramka());
        // The level is 4 because the sample's DEMO is an administrator.
        QCOMPARE(wSYSTEM[0], u"4"_s);
    }

    void autoLoginFileWinsOverTheCommandLine()
    {
        const QString database = companyDatabase(u"FIRMA"_s);
        QTemporaryDir screen;
        {
            SettingsFile file;
            // The folder to search for log.ini is taken from this setting.
            file.setValue(u"SOFTWARE\\KO\\ORB", u"Katalog_ekran", screen.path());
            file.sync();
        }
        // log.ini holds only user and password, so server and database have to come from the last
        // login.
        writeSetting(u"BAZAO"_s, m_fixture->server() + u';' + database);
        const LoginFields server = m_fixture->fields({}, {}, {});
        // Gives the fixture's own server login, so that the test can reach whichever engine the
        // fixture uses.
        writeSetting(u"LOGIN"_s, u"0;"_s + server.sqlLogin + u';' + server.sqlPassword);
        QFile logIni(QDir(screen.path()).filePath(u"log.ini"_s));
        QVERIFY(logIni.open(QIODevice::WriteOnly));
        // The empty second line is the password of DEMO.
        logIni.write("DEMO\r\n\r\n");
        logIni.close();

        // Each argument contradicts the file: the switch would set slot 16 to "1", NIKT is no user
        // and INNA no database. The login succeeds only if all of them are ignored.
        QVERIFY(RunLoginGateway({u"/serwis"_s, u"uz=NIKT"_s, u"ba=INNA"_s}));
        QCOMPARE(wSYSTEM[37], u"1"_s);
        QCOMPARE(wSYSTEM[16], u"0"_s);
        QCOMPARE(wSYSTEM[2], u"DEMO"_s);
        QCOMPARE(wSYSTEM[4], database);
    }

    // With neither a database nor a sample, nothing can be restored silently, so the dialog has to
    // ask.
    void windowWithoutSampleShowsTheDialog()
    {
        if (m_fixture->postgres())
            QSKIP("the shared test server is not empty");
        bool shown = false;
        test::answerModal<TSYSF16>([&](TSYSF16 &d) {
            shown = true;
            // The inner function lets a failing check return, while the outer one still gives the
            // dialog its answer.
            [&] {
                QCOMPARE(d.windowTitle(), u"Pliki bazy danych"_s);
                // There is no database to attach, yet restoring from a file must remain possible.
                QCOMPARE(d.EBAZY->count(), 0);
                QVERIFY(!d.XFRadioButton2->isHidden());
                QVERIFY(!d.EB->isHidden());
                QVERIFY(!d.XFRadioButton1->isChecked());
                QVERIFY(!d.XFRadioButton2->isChecked());
            }();
            return int(QDialog::Rejected);
        });
        LoginFields fields = m_fixture->fields(u"DEMO"_s, QString(), u"FIRMA"_s);
        // Podlaczenie() opens the dialog; ConnectLogin() calls it on finding that the database
        // does not exist.
        QVERIFY(!ConnectLogin(fields, false, [] { loginWindow().Podlaczenie(); }));
        QVERIFY(shown);
        QVERIFY(!m_dane->Connected());
    }

    void attachToAnExistingDatabase()
    {
        // A sample is available, but an existing database on the server must stop it from being
        // restored unasked.
        SetSampleBackupPath(test::sampleBackupFile());
        const QString existing = companyDatabase(u"FIRMA2"_s);
        const QString missing = m_fixture->database(u"NOWA"_s);
        int passes = 0;
        test::answerModal<TSYSF16>([&](TSYSF16 &d) {
            ++passes;
            // Searched by exact name, because a shared server may list databases of others as
            // well.
            const QList<QListWidgetItem *> found = d.EBAZY->findItems(existing, Qt::MatchExactly);
            [&] {
                // Databases present: the dialog, with the restore choice and neither choice selected.
                QVERIFY(!d.XFRadioButton2->isHidden());
                QVERIFY(!d.XFRadioButton1->isChecked());
                QVERIFY(!d.XFRadioButton2->isChecked());
                QCOMPARE(found.size(), 1);
            }();
            // value(0) gives a null pointer if nothing was found, where first() would stop the
            // program; the check above has then already recorded the failure.
            d.EBAZY->setCurrentItem(found.value(0));
            d.XFRadioButton1->setChecked(true);
            return int(QDialog::Accepted);
        });
        const bool open = runWindow([&](TSYSF1 &w) {
            w.setFields(m_fixture->fields(u"DEMO"_s, QString(), missing));
            w.BitBtn2->click();
            // After attaching, the window shows the database chosen in the dialog and no longer
            // the missing one typed before.
            QCOMPARE(w.Ebaza->currentText(), existing);
        });
        QVERIFY(open);
        QCOMPARE(passes, 1);
        QCOMPARE(wSYSTEM[4], existing);
        QCOMPARE(wSYSTEM[5], u"Firma FIRMA2"_s);
        // Attaching only changes the name used for the login; the missing database must not be
        // created along the way.
        QVERIFY(!db::databaseExists(m_fixture->settings(missing)));
    }

    // One login goes through six openings of the dialog: five wrong answers each bring their
    // warning and the dialog again, and the sixth restores the sample and lets the login finish.
    void attachWarnings()
    {
        // An existing database keeps the sample from being restored silently, so the dialog really
        // opens.
        companyDatabase(u"FIRMA2"_s);
        const QString missing = m_fixture->database(u"NOWA"_s);
        const QString notes = m_files.filePath(u"notatka.bak"_s);
        {
            QFile file(notes);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Plain text under an archive name, to reach the check of the contents and not only
            // that of the name.
            file.write("tekst");
        }
        const QString caption = attachCaptionText;
        test::ScriptedMessages messages;
        // What the test chooses in one opening of the dialog and the message that must follow.
        struct Pass
        {
            AttachTask task;
            QString file;
            QString expected;
        };
        const QList<Pass> passes{
            {AttachTask::None, {}, u"Brak wybranego zadania."_s},
            {AttachTask::Attach, {}, u"Brak wybranej bazy danych."_s},
            {AttachTask::Restore, u"   "_s, u"Brak wybranego pliku archiwum."_s},
            {AttachTask::Restore, m_files.filePath(u"brak.bak"_s), u"Wybrany plik archiwum nie istnieje."_s},
            {AttachTask::Restore, notes, u"Bład pliku archiwum.\r\nPlik nie jest archiwum bazy danych."_s},
            {AttachTask::Restore, test::sampleBackupFile(), u"Bazę odtworzono poprawnie."_s},
        };
        int pass = 0;
        test::ScriptedFileDialogs files;
        test::answerModal<TSYSF16>([&](TSYSF16 &d) {
            // Each opening takes the next entry. The count compared after the login shows that
            // none was left over.
            const Pass &p = passes.at(pass++);
            // Every pass starts with the file emptied and restore cleared.
            [&] { QCOMPARE(d.EB->text(), QString()); }();
            [&] { QVERIFY(!d.XFRadioButton2->isChecked()); }();
            // Without this, a row selected by default could turn the missing-database case into a
            // valid choice.
            d.EBAZY->clearSelection();
            if (p.task == AttachTask::Attach)
                d.XFRadioButton1->setChecked(true);
            if (p.task == AttachTask::Restore) {
                d.XFRadioButton2->setChecked(true);
                // The answer is queued before the click, because the button asks for the file at
                // once.
                files.answer(p.file);
                d.SpeedButton1->click();
                // The blank path is also typed straight into the field, so that the check for an
                // empty file name surely gets blanks.
                if (p.file.trimmed().isEmpty())
                    d.EB->setText(p.file);
            }
            // Only the last pass succeeds, and its text alone begins with "Bazę"; the others are
            // warnings.
            if (p.expected.startsWith(u"Bazę"_s))
                messages.expectInfo(p.expected, caption);
            else
                messages.expectWarning(p.expected, caption);
            return int(QDialog::Accepted);
        });
        LoginFields fields = m_fixture->fields(u"DEMO"_s, QString(), missing);
        QVERIFY(ConnectLogin(fields, false, [] { loginWindow().Podlaczenie(); }));
        // Of the six passes four are restores, and each asks for a file once.
        QCOMPARE(pass, passes.size());
        // The open dialog offers the database archives, starting at the file typed.
        QCOMPARE(files.requests.size(), 4);
        QCOMPARE(files.requests.first().filter, u"Archiwum bazy danych (*.bak);;Wszystkie pliki (*)"_s);
        for (const Message &m : messages.shown())
            QVERIFY(m.taskModal);
        QCOMPARE(wSYSTEM[4], missing);
        QCOMPARE(wSYSTEM[2], u"DEMO"_s);
    }

    void foreignBackupAndGivingUp()
    {
        companyDatabase(u"FIRMA2"_s);
        const QString missing = m_fixture->database(u"NOWA"_s);
        // A SQLite file of another program.
        const QString foreign = m_files.filePath(u"obca.bak"_s);
        {
            // The data folder in these settings is the test's own, so the file is made there and
            // then renamed to look like an archive. It is a valid SQLite file but lacks the
            // program's tables.
            const db::ConnectionSettings s{u"(local)"_s, u"obca"_s, false, {}, {}, {}, {}, m_files.path()};
            db::createDatabase(s);
            QVERIFY(QFile::rename(db::databaseFile(s), foreign));
        }
        test::ScriptedMessages messages;
        int pass = 0;
        test::ScriptedFileDialogs files;
        test::answerModal<TSYSF16>([&](TSYSF16 &d) {
            // The first opening tries the foreign file and the second gives up, which ends the
            // login without a connection.
            if (pass++ > 0)
                return int(QDialog::Rejected); // "Przerwij"
            d.XFRadioButton2->setChecked(true);
            d.EB->setText(foreign);
            // A different text from the one for a file that is no database at all, which
            // attachWarnings() covers.
            messages.expectWarning(u"Błędny plik archiwum"_s, attachCaptionText);
            return int(QDialog::Accepted);
        });
        LoginFields fields = m_fixture->fields(u"DEMO"_s, QString(), missing);
        QVERIFY(!ConnectLogin(fields, false, [] { loginWindow().Podlaczenie(); }));
        QCOMPARE(pass, 2);
        QVERIFY(!m_dane->Connected());
        // A refused archive must not leave an empty database under the new name.
        QVERIFY(!db::databaseExists(m_fixture->settings(missing)));
    }

    // An empty server with a sample leads to a silent restore; here it fails, and after the
    // message the user gets the dialog to decide.
    void failedRestoreReturnsToTheDialog()
    {
        if (m_fixture->postgres())
            QSKIP("the shared test server is not empty");
        SetSampleBackupPath(test::sampleBackupFile());
        test::ScriptedMessages messages;
        messages.expectWarning(u"Bład przy odtwarzaniu danych.\r\nNiepoprawna nazwa bazy danych: \"zła/nazwa\".\r\n"_s,
                               attachCaptionText);
        int shown = 0;
        test::answerModal<TSYSF16>([&](TSYSF16 &) {
            ++shown;
            return int(QDialog::Rejected);
        });
        // The slash makes the name invalid, so the restore stops with the text announced above.
        LoginFields fields = m_fixture->fields(u"DEMO"_s, QString(), u"zła/nazwa"_s);
        QVERIFY(!ConnectLogin(fields, false, [] { loginWindow().Podlaczenie(); }));
        QCOMPARE(shown, 1);
    }

    // The dialog is run directly with two databases and with restoring switched off.
    void remoteServerOffersAttachOnly()
    {
        TSYSF16 &d = attachDatabaseWindow();
        test::answerModal<TSYSF16>([](TSYSF16 &dialog) {
            // Each check has its own function, so one that fails does not keep the next from
            // running.
            [&] { QVERIFY(dialog.XFRadioButton1->isChecked()); }();
            [&] { QVERIFY(dialog.XFRadioButton2->isHidden()); }();
            [&] { QVERIFY(dialog.Label1->isHidden()); }();
            [&] { QVERIFY(dialog.EB->isHidden()); }();
            [&] { QVERIFY(dialog.SpeedButton1->isHidden()); }();
            // Rows count from 0, so row 1 is "B", the database expected in the answer.
            dialog.EBAZY->setCurrentRow(1);
            return int(QDialog::Accepted);
        });
        const AttachDialogAnswer answer = d.run({{u"A"_s, u"B"_s}, false});
        QVERIFY(answer.execute);
        QCOMPARE(answer.task, AttachTask::Attach);
        QCOMPARE(answer.database, u"B"_s);
    }

    void connectionErrorDialog()
    {
        QString memo;
        QString caption;
        test::answerModal<TSYSF28>([&](TSYSF28 &w) {
            memo = w.Memo1->toPlainText();
            caption = w.windowTitle();
            return int(QDialog::Rejected);
        });
        LoginFields fields = m_fixture->fields(u"DEMO"_s, QString(), u"FIRMA"_s);
        // Port 1 on the loopback address normally has no server behind it, so the connection fails
        // at once and needs no network.
        fields.server = u"127.0.0.1:1"_s;
        // The step for a missing database is left empty: a server that does not answer cannot tell
        // what is missing, so the error dialog opens instead.
        QVERIFY(!ConnectLogin(fields, false, {}));
        QCOMPARE(caption, u"Błąd połączenia z serwerem"_s);
        const QStringList lines = memo.split(u'\n');
        QCOMPARE(lines.constFirst(), u"Wystąpił problem z serwerem danych MSSQL."_s);
        QCOMPARE(lines.constLast(), u"Nazwa serwera : 127.0.0.1:1"_s);
        QVERIFY(!memo.contains(u"kontakt"_s)); // no support contact configured

        // Listing databases never opens the dialog.
        memo.clear();
        // The failure is told by a result without a value, which differs from an empty list of
        // databases.
        QVERIFY(!ListServerDatabases(fields).has_value());
        QCOMPARE(memo, QString());
    }

    void connectionErrorTexts()
    {
        MakerService service;
        service.hostNames = {u"baza.ko.example"_s, u"baza2.ko.example"_s};
        service.domain = u"KO.EXAMPLE"_s;
        service.mainHostName = u"baza.ko.example"_s;
        service.supportContact = u"www.ko.example, tel. 61 000 00 00"_s;
        setMakerService(service);
        const QStringList ordinary = ConnectionErrorLines(u"serwer"_s, u"Nazwa serwera : serwer"_s);
        // Fourteen lines of text up to the contact at index 13, then two blank ones and the server
        // line make 17.
        QCOMPARE(ordinary.size(), 17);
        QCOMPARE(ordinary.at(13), u"W razie problemów proszę o kontakt www.ko.example, tel. 61 000 00 00"_s);
        QCOMPARE(ordinary.mid(14), (QStringList{QString(), QString(), u"Nazwa serwera : serwer"_s}));

        // The second host is recognised in capitals, but the text names the main host. The server
        // line passed in is dropped for the hosted service.
        const QStringList hosted = ConnectionErrorLines(u"BAZA2.KO.EXAMPLE"_s, u"Nazwa serwera : x"_s);
        QCOMPARE(hosted.constFirst(), u"Wystąpił problem z połączeniem do serwera baza.ko.example."_s);
        QCOMPARE(hosted.constLast(), u"W przypadku dalszych problemów proszę o kontakt www.ko.example, tel. 61 000 00 00"_s);
        QVERIFY(!hosted.join(u'\n').contains(u"Nazwa serwera"_s));

        // The hosted service's servers have no database list button.
        TSYSF1 &w = loginWindow();
        // Changing the text is enough to hide the button, and the host is matched without regard
        // to letter case.
        w.Eserwer->setEditText(u"Baza.KO.example"_s);
        QVERIFY(w.XFSpeedButton1->isHidden());
        // An ordinary server brings the button back, so hiding it is not final.
        w.Eserwer->setEditText(u"(local)"_s);
        QVERIFY(!w.XFSpeedButton1->isHidden());
    }

    // The list needs a server but no open database, and fetching it must leave the program
    // unconnected.
    void listDatabases()
    {
        const QString database = companyDatabase(u"LISTA"_s);
        TSYSF1 &w = loginWindow();
        w.setFields(m_fixture->fields(u"DEMO"_s, QString(), u"FIRMA"_s));
        w.Eserwer->setEditText(QString());
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Brak uzupełnionego pola Serwer :"_s);
            w.XFSpeedButton1Click();
        }
        w.Eserwer->setEditText(m_fixture->server());
        w.XFSpeedButton1Click();
        // Only looks for its own database, since the server may hold others too.
        QVERIFY(comboItems(w.Ebaza).contains(database));
        // The old "FIRMA" is emptied after listing, so that the user has to choose, and the
        // placeholder tells what belongs there.
        QCOMPARE(w.Ebaza->currentText(), QString());
        QCOMPARE(w.Ebaza->lineEdit()->placeholderText(), u"Nazwa bazy danych"_s);
        QVERIFY(!m_dane->Connected());
        QVERIFY(wSYSTEM[36].startsWith(u"0;MSSQL;2;"_s));
    }

    void passwordButtonOpensPasswordChange()
    {
        const QString database = companyDatabase(u"FIRMA"_s);
        int opened = 0;
        // The opener only counts here; what matters is whether and when it is called.
        setPasswordChangeOpener([&] { ++opened; });
        const bool open = runWindow([&](TSYSF1 &w) {
            w.setFields(m_fixture->fields(u"DEMO"_s, u"zle"_s, database));
            {
                test::ScriptedMessages messages;
                messages.expectWarning(u"Błędne hasło."_s);
                // The button checks the login first: with a wrong password the change is not
                // offered and the window stays open.
                w.EhasloButton->trigger();
            }
            QCOMPARE(opened, 0);
            // DEMO has no password, so emptying the field makes the same button succeed.
            w.Ehaslo->clear();
            w.EhasloButton->trigger();
        });
        // The button also completes the login, so the gateway reports success although the usual
        // login button was not pressed.
        QVERIFY(open);
        QCOMPARE(opened, 1);
    }
};

TMR_TEST_MAIN(LoginWindowTest)
#include "test_login_window.moc"
