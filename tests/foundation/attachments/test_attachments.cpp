/*
 * Drives ObjectAttachments through its modes and checks each outcome in up to four places: the
 * returned number, the path argument it rewrites, the link rows in slinki (with slinkid and
 * slinkih), and the files on disk. Each test runs between init() and cleanup(), which build and
 * drop a fresh database, a temporary folder tree, fake dialogs and a scripted desktop. A test
 * first picks the kind of storage through numbered system parameters: 95 names the folder, 276
 * turns on disguised names, 279 stores the content in the database and 269 turns on the name
 * prompt. With none of them set, a link is just the full path of the source file. Source files are
 * written by sourceFile() beneath the temporary root, so removing that root clears up after a
 * test.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_desktop.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "foundation/attachments/attachments.h"
#include "foundation/attachments/object_kinds.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The file choice and the name prompt, answered by the test.
class FakeAttachmentDialogs : public AttachmentDialogs
{
public:
    // Installs itself on construction and keeps the dialogs that were installed before; the
    // destructor puts those back. Two such objects alive together must therefore go in the reverse
    // order of their creation.
    FakeAttachmentDialogs() : m_previous(setAttachmentDialogs(this)) {}
    ~FakeAttachmentDialogs() override { setAttachmentDialogs(m_previous); }

    // The answer to every file choice until a test changes it. An empty list stands for a
    // cancelled dialog.
    QStringList files;
    // The answer to every name prompt; no value stands for a cancelled prompt, which is different
    // from an empty name.
    std::optional<QString> name;
    // One entry per call, so the tests check how often the user was asked as well as what was
    // shown.
    QStringList titles;
    QList<AttachmentNamePrompt> prompts;

    QStringList chooseFiles(const QString &title) override
    {
        titles.append(title);
        return files;
    }
    std::optional<QString> askName(const AttachmentNamePrompt &prompt) override
    {
        prompts.append(prompt);
        return name;
    }

private:
    // Not owned: it is only handed back in the destructor and never deleted here.
    AttachmentDialogs *m_previous;
};

const QString kindZeroText = u"Brak zmiennej obiektu\nProszę skontaktować się z dostawcą systemu."_s;

} // namespace

// ObjectAttachments on both engines, in a temporary folder: storage in a
// folder (also disguised names) or in the database, the name prompt,
// deleting with reference counts, and the object-kind table.
class AttachmentsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // QTemporaryDir deletes its whole tree when it is destroyed, including the storage folder, the
    // sources and the private copies made under tmp.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeAttachmentDialogs> m_dialogs;
    std::unique_ptr<test::ScriptedDesktop> m_desktop;
    QByteArray m_oldTmp;

    QSqlDatabase db() const { return m_database->db(); }
    // Ends with a slash, so names are appended to it directly.
    QString root() const { return m_root->path() + u'/'; }
    // What "%ATT_ROOT%\files" comes to once useStorage() has run: ATT_ROOT is the root without its
    // slash, and the backslash becomes "/".
    QString storage() const { return root() + u"files/"_s; }

    // Writes a file beneath the root and returns its full path, making the folder if needed and
    // replacing an earlier file of that name. The folder argument lets two sources share a name,
    // or puts a file straight into the storage folder behind the back of ObjectAttachments.
    QString sourceFile(const QString &name, const QByteArray &bytes, const QString &folder = u"src"_s)
    {
        QDir().mkpath(root() + folder);
        const QString path = root() + folder + u'/' + name;
        QFile f(path);
        // A short write counts as a failure too. qFatal ends the whole run, since a test without
        // its input would only give misleading results.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the source file");
        return path;
    }

    // The marker text keeps a missing file apart from an empty one, which the check of the empty
    // attachment in databaseStorage() relies on.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Reads one column of one link. The column name is joined into the SQL because a name cannot
    // be bound as a value, so pass only fixed names; the id is bound.
    QVariant link(int id, const QString &field)
    {
        return db::selectValue(db(), u"SELECT "_s + field + u" FROM slinki WHERE LIN_ID = :ID"_s, {{u":ID"_s, id}});
    }

    int count(const QString &table)
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM "_s + table).toInt();
    }

    // The newest link's id (the first link of a fresh database is 1, as is
    // the result when no row is written, so results are compared with it).
    int lastLinkId()
    {
        // MAX over an empty table is NULL, which toInt() turns into 0.
        return db::selectValue(db(), u"SELECT MAX(LIN_ID) FROM slinki"_s).toInt();
    }

    // The folder written the suite's way, with "\" between its parts.
    void useStorage() { SystemParameter(95, u"%ATT_ROOT%\\files"_s); }

    // Attaches one file in the mode that takes its path from the caller. ObjectAttachments reads
    // the file name from the path argument and writes the resulting link back into it, so a copy
    // is passed and the caller sees the link only through handedBack.
    int addGiven(int kind, int record, const QString &file, QString *handedBack = nullptr)
    {
        QString path = file;
        const int result = ObjectAttachments(AttachGivenFile, kind, record, {}, path, 0, {});
        if (handedBack)
            *handedBack = path;
        return result;
    }

private slots:
    void init()
    {
        m_database = std::make_unique<test::ConnectedDatabase>();
        // The parameter cache outlives a single test, so it is emptied here and in cleanup();
        // otherwise a value such as 276 could carry over into a test that runs on a new database.
        ResetSystemParameterCache();
        wSYSTEM.clear();
        // Slot 2 supplies the user name that storageFolder() expects to find in LIN_NICK_ZMI.
        wSYSTEM.set(2, u"ANNA"_s);
        m_root = std::make_unique<QTemporaryDir>();
        // The storage folder has to exist beforehand: attaching to a missing one is refused, as
        // missingStorageFolder() shows.
        QDir().mkpath(root() + u"files"_s);
        QDir().mkpath(root() + u"tmp"_s);
        qputenv("ATT_ROOT", m_root->path().toLocal8Bit());
        // Saved before it is overwritten. QDir::tempPath() follows TMPDIR on Unix, so the private
        // run folder and its copies land inside m_root. The root itself was made earlier and so
        // lies in the real temporary folder.
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", (root() + u"tmp"_s).toLocal8Bit());
        m_dialogs = std::make_unique<FakeAttachmentDialogs>();
        m_desktop = std::make_unique<test::ScriptedDesktop>();
    }

    void cleanup()
    {
        // Takes things down in reverse order: the desktop and the dialogs first, then the
        // environment, and only then the folder that TMPDIR and ATT_ROOT pointed into.
        m_desktop.reset();
        m_dialogs.reset();
        qputenv("TMPDIR", m_oldTmp);
        qunsetenv("ATT_ROOT");
        m_root.reset();
        m_database.reset();
        ResetSystemParameterCache();
        wSYSTEM.clear();
    }

    void storageFolder()
    {
        useStorage();
        m_dialogs->files = {sourceFile(u"Zeta.pdf"_s, "zeta")};
        QString path;
        const int id = ObjectAttachments(AttachChosenFiles, 59, 123, {}, path, 0, {});
        QCOMPARE(id, lastLinkId());
        QCOMPARE(m_dialogs->titles, QStringList{u"Dodaj załącznik"_s});
        // Kind 59 and record 123 become two folder levels, both on disk and in the link. The row
        // holds %KATALOG% in place of the storage folder, so the stored text does not depend on
        // where that folder lies.
        QCOMPARE(bytesOf(storage() + u"59/123/Zeta.pdf"_s), QByteArray("zeta"));
        QCOMPARE(link(id, u"LIN_LINK"_s).toString(), u"%KATALOG%\\59\\123\\Zeta.pdf"_s);
        QCOMPARE(path, u"%KATALOG%\\59\\123\\Zeta.pdf"_s);
        QCOMPARE(link(id, u"LIN_NAZWA"_s).toString(), u"Zeta.pdf"_s);
        QCOMPARE(link(id, u"LIN_OBI_ID"_s).toInt(), 59);
        QCOMPARE(link(id, u"LIN_DOK_ID"_s).toInt(), 123);
        QCOMPARE(link(id, u"LIN_NICK_ZMI"_s).toString(), u"ANNA"_s);
        QVERIFY(!link(id, u"LIN_DATA_WYS"_s).isNull());
        QCOMPARE(link(id, u"LIN_OPIS"_s).toString(), QString());

        // Opening a stored file under its own name opens it in place.
        path.clear();
        // The record id is 0 here, so the link id alone finds the row. This mode returns 0 even
        // when the file was opened; the evidence is in openedFiles().
        QCOMPARE(ObjectAttachments(OpenAttachment, 59, 0, {}, path, id, {}), 0);
        QCOMPARE(m_desktop->openedFiles(), QStringList{storage() + u"59/123/Zeta.pdf"_s});

        // The record's folder; a folder name stands for the record's subfolder.
        path.clear();
        QCOMPARE(ObjectAttachments(RecordStorageFolder, 59, 123, {}, path, 0, {}), 0);
        QCOMPARE(path, storage() + u"59/123/"_s);
        QCOMPARE(ObjectAttachments(RecordStorageFolder, 59, 5, u"A/B:C\\D*"_s, path, 0, {}), 0);
        QCOMPARE(path, storage() + u"59/A_B_C_D_/"_s);
        QVERIFY(QFileInfo(path).isDir());

        // Kind 0, a mode above 8; record id 0 copies without a link row.
        {
            test::ScriptedMessages messages;
            messages.expectError(kindZeroText);
            QCOMPARE(ObjectAttachments(AttachGivenFile, 0, 123, {}, path, 0, {}), 0);
        }
        QCOMPARE(ObjectAttachments(9, 59, 123, {}, path, 0, {}), 0);
        // Counted beforehand, so the check below holds however many links the earlier steps left.
        const int links = count(u"slinki"_s);
        QString handed;
        QCOMPARE(addGiven(59, 0, sourceFile(u"bez.txt"_s, "x"), &handed), 1);
        QCOMPARE(count(u"slinki"_s), links);
        QCOMPARE(handed, u"%KATALOG%\\59\\0\\bez.txt"_s);

        // A cancelled file dialog.
        m_dialogs->files.clear();
        QCOMPARE(ObjectAttachments(AttachChosenFiles, 59, 123, {}, path, 0, {}), 0);
    }

    void missingStorageFolder()
    {
        SystemParameter(95, u"%ATT_ROOT%\\nowhere"_s);
        test::ScriptedMessages messages;
        // The message shows the folder after expansion, with forward slashes and a closing slash,
        // and not the text of the parameter.
        messages.expectError(u"Brak dostępu do katalogu składowania : "_s + root() + u"nowhere/"_s);
        QString path = sourceFile(u"a.txt"_s, "a");
        QCOMPARE(ObjectAttachments(AttachGivenFile, 59, 1, {}, path, 0, {}), 0);
        QCOMPARE(count(u"slinki"_s), 0);
    }

    // The suite's own example "%APPDATA%\files" and "%USERPROFILE%" name
    // this machine's data and home folders; a variable that names nothing
    // here is refused, named, and nothing is stored.
    void windowsFolderVariables()
    {
        // cleanup() restores only TMPDIR and ATT_ROOT, so this test must look after HOME and
        // XDG_DATA_HOME itself.
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        // A guard is needed because a failing QCOMPARE returns from the function at once, and the
        // changed HOME would then reach the tests that follow.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            if (oldData.isNull())
                qunsetenv("XDG_DATA_HOME");
            else
                qputenv("XDG_DATA_HOME", oldData);
        });
        // Removed from the environment so that the folders expected below cannot come from
        // variables of these names.
        qunsetenv("APPDATA");
        qunsetenv("USERPROFILE");
        qputenv("HOME", (root() + u"home"_s).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root() + u"data"_s).toLocal8Bit());

        SystemParameter(95, u"%APPDATA%\\files"_s);
        // root/data/files does not exist at this point: resolving the folder needs only the
        // variable, while attaching needs the folder itself, hence the mkpath further down.
        QCOMPARE(AttachmentStorageFolder(), root() + u"data/files/"_s);
        SystemParameter(95, u"%USERPROFILE%\\Dokumenty\\files"_s);
        QCOMPARE(AttachmentStorageFolder(), root() + u"home/Dokumenty/files/"_s);
        QDir().mkpath(root() + u"home/Dokumenty/files"_s);
        const int id = addGiven(59, 7, sourceFile(u"a.txt"_s, "a"));
        QCOMPARE(id, lastLinkId());
        QVERIFY(QFileInfo::exists(root() + u"home/Dokumenty/files/59/7/a.txt"_s));

        SystemParameter(95, u"%BRAK_KATALOGU%\\files"_s);
        QString unset;
        // An unknown variable gives an empty folder, and its name comes back without the percent
        // signs.
        QCOMPARE(AttachmentStorageFolder(&unset), QString());
        QCOMPARE(unset, u"BRAK_KATALOGU"_s);
        const int links = count(u"slinki"_s);
        test::ScriptedMessages messages;
        messages.expectError(u"Katalog składowania załączników używa zmiennej %BRAK_KATALOGU%, która nie jest "
                             "ustawiona. Proszę wpisać w parametrze pełną ścieżkę katalogu."_s);
        QString path = sourceFile(u"b.txt"_s, "b");
        QCOMPARE(ObjectAttachments(AttachGivenFile, 59, 8, {}, path, 0, {}), 0);
        QCOMPARE(count(u"slinki"_s), links);
        // If the unknown variable were simply replaced by nothing, "%BRAK_KATALOGU%\files" would
        // turn into "/files" at the top of the file system.
        QVERIFY(!QFileInfo::exists(u"/files"_s));
    }

    void disguisedNames()
    {
        // Each ASCII letter moves to the next character code, so "e" becomes "f", while "Z"
        // becomes "[" and "z" becomes "{", the characters that follow them. Digits, spaces, dots
        // and letters such as "ż" stay, so the extension changes as well: "pdf" to "qeg".
        QCOMPARE(DisguisedAttachmentName(u"Zeta.pdf"_s), u"[fub.qeg"_s);
        QCOMPARE(DisguisedAttachmentName(u"zAż 1.txt"_s), u"{Bż 1.uyu"_s);
        useStorage();
        SystemParameter(276, u"1"_s);
        const int id = addGiven(59, 123, sourceFile(u"Zeta.pdf"_s, "zeta bytes"));
        QCOMPARE(id, lastLinkId());
        // Only the file on disk and LIN_LINK carry the disguised name. LIN_NAZWA keeps the real
        // one, and that is where the name of a local copy comes from.
        QVERIFY(QFileInfo::exists(storage() + u"59/123/[fub.qeg"_s));
        QCOMPARE(link(id, u"LIN_LINK"_s).toString(), u"%KATALOG%\\59\\123\\[fub.qeg"_s);
        QCOMPARE(link(id, u"LIN_NAZWA"_s).toString(), u"Zeta.pdf"_s);

        QString path;
        QCOMPARE(ObjectAttachments(LocalAttachmentCopy, 59, 123, {}, path, id, {}), 0);
        QCOMPARE(path, privateRunFolder() + u"/Zeta.pdf"_s);
        QCOMPARE(bytesOf(path), QByteArray("zeta bytes"));
        // This mode only makes the copy and hands back its path; nothing is opened.
        QVERIFY(m_desktop->openedFiles().isEmpty());

        // A name without extension is opened as ".jpg"; mode 2 opens the copy.
        db::execute(db(), u"UPDATE slinki SET LIN_NAZWA = 'skan' WHERE LIN_ID = :ID"_s, {{u":ID"_s, id}});
        path.clear();
        QCOMPARE(ObjectAttachments(OpenAttachment, 59, 123, {}, path, id, {}), 0);
        QCOMPARE(m_desktop->openedFiles(), QStringList{privateRunFolder() + u"/skan.jpg"_s});
        QCOMPARE(bytesOf(privateRunFolder() + u"/skan.jpg"_s), QByteArray("zeta bytes"));
    }

    // An opened attachment's copy is its owner's only (0600 in a folder
    // 0700 of the run, not the shared temporary folder); a file or link
    // another account planted under the name in the temporary folder is
    // neither opened nor written.
    void openedCopyIsPrivate()
    {
        useStorage();
        SystemParameter(276, u"1"_s); // stored under a disguised name, opened by its own
        const int id = addGiven(59, 123, sourceFile(u"Umowa.pdf"_s, "umowa"));
        const QString planted = QDir::tempPath() + u"/Umowa.pdf"_s;
        const QString target = QDir::tempPath() + u"/tmr-planted-target"_s;
        QFile::remove(planted);
        QFile::remove(target);
        // The link dangles on purpose: writing through it would create the target, and the check
        // that the target does not exist would then fail.
        QVERIFY(QFile::link(target, planted));

        QString path;
        QCOMPARE(ObjectAttachments(OpenAttachment, 59, 123, {}, path, id, {}), 0);
        const QString copy = privateRunFolder() + u"/Umowa.pdf"_s;
        QCOMPARE(m_desktop->openedFiles(), QStringList{copy});
        QCOMPARE(bytesOf(copy), QByteArray("umowa"));
        // The copy lies directly in the run folder, and the run folder directly in the temporary
        // folder.
        QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(privateRunFolder()).absoluteFilePath());
        QVERIFY(QFileInfo(privateRunFolder()).absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath());
        // Qt reports the permissions in four groups of four bits: owner, current user, group and
        // others. The mask keeps them all, so mode 0600 must read exactly 0x6600, and a single bit
        // for group or others breaks the comparison. For the folder, 0700 reads 0x7700.
        QCOMPARE(QFileInfo(copy).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                             | QFile::WriteUser);
        QCOMPARE(QFileInfo(privateRunFolder()).permissions() & 0x7777,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                     | QFile::ExeUser);
        QVERIFY(!QFileInfo::exists(target)); // nothing written through the planted link
        QVERIFY(QFileInfo(planted).isSymLink());
        QFile::remove(planted);

        // Opened again, the copy is written anew.
        QCOMPARE(ObjectAttachments(OpenAttachment, 59, 123, {}, path, id, {}), 0);
        QCOMPARE(bytesOf(copy), QByteArray("umowa"));
    }

    void runFolderCheckedAtEveryUse_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::newRow("open folder") << u"folder"_s;
        QTest::newRow("link to another folder") << u"link"_s;
        // A null string matches neither branch of the test, so the folder is just gone and nothing
        // takes its name.
        QTest::newRow("removed") << QString();
    }

    // Between two copies the run folder is removed (a cleaner of the
    // temporary folder) and its name taken by a folder anyone may write
    // (0777) or by a link to another account's folder: the next copy goes
    // to a new folder 0700 of the run, nothing is written into what was
    // planted, and what was planted is left as it is.
    void runFolderCheckedAtEveryUse()
    {
        QFETCH(QString, replacement);
        useStorage();
        SystemParameter(276, u"1"_s); // stored under a disguised name, copied under its own
        const int id = addGiven(59, 123, sourceFile(u"Umowa.pdf"_s, "umowa"));
        QString path;
        QCOMPARE(ObjectAttachments(LocalAttachmentCopy, 59, 123, {}, path, id, {}), 0);
        const QString first = QFileInfo(path).absolutePath();
        // Ties the path of the copy to privateRunFolder(), so that the folder removed next is
        // really the one in use.
        QCOMPARE(first, QFileInfo(privateRunFolder()).absoluteFilePath());

        QVERIFY(QDir(first).removeRecursively());
        // Plays the other account's folder at the far end of the planted link; it has to stay
        // empty.
        const QString elsewhere = root() + u"obcy"_s;
        QVERIFY(QDir().mkpath(elsewhere));
        if (replacement == u"folder"_s) {
            QVERIFY(QDir().mkdir(first));
            // Set with chmod because the mode given by mkdir is cut down by the umask and would
            // seldom be 0777.
            QVERIFY(::chmod(QFile::encodeName(first).constData(), 0777) == 0);
        } else if (replacement == u"link"_s) {
            QVERIFY(QFile::link(elsewhere, first));
        }
        // The link has to go first: QFile::remove() takes away the link itself, whereas
        // removeRecursively() on it could empty the folder it points to. For a planted folder the
        // first call fails and the second does the work.
        const auto removePlanted = qScopeGuard([&] {
            QFile::remove(first);
            QDir(first).removeRecursively();
        });

        path.clear();
        QCOMPARE(ObjectAttachments(LocalAttachmentCopy, 59, 123, {}, path, id, {}), 0);
        const QString second = QFileInfo(path).absolutePath();
        // Holds for the "removed" row as well: even when the old name is free again, it is not
        // reused.
        QVERIFY(second != first);
        QCOMPARE(second, QFileInfo(privateRunFolder()).absoluteFilePath());
        QCOMPARE(bytesOf(path), QByteArray("umowa"));
        const QFileInfo made(second);
        // isDir() follows links, so a link to a folder would pass it; only isSymLink() tells the
        // two apart.
        QVERIFY(made.isDir() && !made.isSymLink());
        QCOMPARE(made.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QVERIFY(QDir(elsewhere).isEmpty());
        if (replacement == u"folder"_s) {
            QVERIFY(QDir(first).isEmpty());
            // Mode 0777 reads 0x7777, so the planted folder was neither filled nor had its rights
            // tightened.
            QCOMPARE(QFileInfo(first).permissions() & 0x7777, QFileDevice::Permissions(0x7777));
        } else if (replacement == u"link"_s) {
            QVERIFY(QFileInfo(first).isSymLink());
        }
        // The new folder serves the next copy as it is.
        QCOMPARE(QFileInfo(privateRunFolder()).absoluteFilePath(), second);
    }

    void namePrompt()
    {
        // Only the prompt is turned on here, without storage, so the three files stay where they
        // are and their links are full paths.
        SystemParameter(269, u"1"_s);
        m_dialogs->files = {sourceFile(u"a.pdf"_s, "a"), sourceFile(u"b.pdf"_s, "b"), sourceFile(u"c.pdf"_s, "c")};
        m_dialogs->name = u"Umowa"_s;
        QString path;
        const int last = ObjectAttachments(AttachChosenFiles, 50, 7, {}, path, 0, {});
        QCOMPARE(last, lastLinkId());
        // Three files cause a single prompt, which suggests the name of the first one. The answer
        // goes into LIN_OPIS of all three rows, while the result and the path belong to the last
        // file.
        QCOMPARE(m_dialogs->prompts.size(), 1);
        // A reference into the list of prompts, good only until the next prompt is appended, since
        // that may move the elements. Use it before any further call that can ask for a name.
        const AttachmentNamePrompt &prompt = m_dialogs->prompts.first();
        QCOMPARE(prompt.Nazwa, u"Nazwa załącznika:"_s);
        QCOMPARE(prompt.Tekst, u"a.pdf"_s);
        QVERIFY(prompt.Kontrola);
        // The prompt offers the names of dictionary kind 157 in Polish order.
        const QList<std::pair<int, QString>> entries{{AttachmentNameKind, u"Zlecenie"_s},
                                                     {AttachmentNameKind, u"Aneks"_s},
                                                     {AttachmentNameKind + 1, u"Inny rodzaj"_s},
                                                     {AttachmentNameKind, u"Świadectwo"_s},
                                                     {AttachmentNameKind, u"Umowa"_s}};
        // The entries go in unsorted, and the one of kind AttachmentNameKind + 1 must be left out.
        // "Świadectwo" is the telling case: ordered by character code it would come after
        // "Zlecenie", in Polish order it stands before "Umowa".
        for (const auto &[kind, name] : entries)
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, kind}, {u"SLO_NAZWA"_s, name}});
        // The prompt carries a query rather than a finished list, so rows added after the prompt
        // was shown still turn up when it is run now.
        db::Query offered(db(), prompt.SQL);
        offered.exec();
        QStringList names;
        while (offered.next())
            names.append(offered.value(u"NAZWA"_s).toString());
        QCOMPARE(names, (QStringList{u"Aneks"_s, u"Świadectwo"_s, u"Umowa"_s, u"Zlecenie"_s}));
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slinki WHERE LIN_OPIS = 'Umowa'"_s).toInt(), 3);
        // Without storage the link is the file's full path, handed back too.
        QCOMPARE(path, root() + u"src/c.pdf"_s);
        QCOMPARE(link(last, u"LIN_LINK"_s).toString(), path);

        // A name passed is not asked for; a cancelled prompt writes nothing.
        const int named = ObjectAttachments(AttachChosenFiles, 50, 8, {}, path, 0, u"Dane"_s);
        QCOMPARE(named, lastLinkId());
        QCOMPARE(link(named, u"LIN_OPIS"_s).toString(), u"Dane"_s);
        QCOMPARE(m_dialogs->prompts.size(), 1);
        // The three chosen files are still in place, so the cancelled name alone explains why
        // record 9 gets no links.
        m_dialogs->name.reset();
        QCOMPARE(ObjectAttachments(AttachChosenFiles, 50, 9, {}, path, 0, {}), 0);
        QCOMPARE(m_dialogs->prompts.size(), 2);
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slinki WHERE LIN_DOK_ID = 9"_s).toInt(), 0);
    }

    void replacingTheFirstLink()
    {
        useStorage();
        const int first = addGiven(50, 7, sourceFile(u"stary.pdf"_s, "old"));
        m_dialogs->files = {sourceFile(u"nowy.pdf"_s, "new")};
        QString path;
        // The link keeps its id and the count stays at 1: the existing row is changed and no
        // second one is added.
        QCOMPARE(ObjectAttachments(ReplaceWithChosen, 50, 7, {}, path, 0, {}), first);
        QCOMPARE(count(u"slinki"_s), 1);
        QCOMPARE(link(first, u"LIN_LINK"_s).toString(), u"%KATALOG%\\50\\7\\nowy.pdf"_s);
        QCOMPARE(path, u"%KATALOG%\\50\\7\\nowy.pdf"_s);
    }

    void deletingSharedAndOutsideFiles()
    {
        useStorage();
        const int first = addGiven(59, 1, sourceFile(u"wspolny.pdf"_s, "shared"));
        const QString stored = storage() + u"59/1/wspolny.pdf"_s;
        // A second link to the same stored file, as another record may hold.
        const int second = insertRow(db(), u"slinki"_s,
                                     {{u"LIN_OBI_ID"_s, 50}, {u"LIN_DOK_ID"_s, 2},
                                      {u"LIN_LINK"_s, link(first, u"LIN_LINK"_s)}})
                               .toInt();
        QString path;
        // A result of 1 means the link was deleted. The file stays, because the second row still
        // names it.
        QCOMPARE(ObjectAttachments(DeleteSilently, 59, 1, {}, path, first, {}), 1);
        QVERIFY(QFileInfo::exists(stored));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować link do obiektu : %KATALOG%\\59\\1\\wspolny.pdf"_s, false);
            // Refusing returns 0 and keeps the row, so the same link can be asked about again.
            // After the accepted call the row is gone, and a third call gives a warning instead of
            // a question.
            QCOMPARE(ObjectAttachments(DeleteAsking, 50, 2, {}, path, second, {}), 0);
            messages.expectAskDefaultNo(u"Czy skasować link do obiektu : %KATALOG%\\59\\1\\wspolny.pdf"_s, true);
            QCOMPARE(ObjectAttachments(DeleteAsking, 50, 2, {}, path, second, {}), 1);
            messages.expectWarning(u"Brak elementu do skasowania."_s);
            QCOMPARE(ObjectAttachments(DeleteAsking, 50, 2, {}, path, second, {}), 0);
        }
        QVERIFY(!QFileInfo::exists(stored));
        QCOMPARE(count(u"slinki"_s), 0);

        // Files outside the storage folder stay: a plain path, and a link
        // climbing out of the folder.
        const QString outside = sourceFile(u"poza.pdf"_s, "outside");
        // The second text begins with %KATALOG% yet resolves to files/../src/poza.pdf, which is
        // the same outside file. Checking the start of the text would not be enough to keep it;
        // the resolved path has to be looked at. The row is deleted in both cases.
        for (const QString &text : {outside, u"%KATALOG%\\..\\src\\poza.pdf"_s}) {
            const int id = insertRow(db(), u"slinki"_s, {{u"LIN_OBI_ID"_s, 59}, {u"LIN_DOK_ID"_s, 3}, {u"LIN_LINK"_s, text}}).toInt();
            QCOMPARE(ObjectAttachments(DeleteSilently, 59, 3, {}, path, id, {}), 1);
            QVERIFY(QFileInfo::exists(outside));
        }

        // A history row goes with its link; mode 7 with link id 0 takes the record id.
        const int third = addGiven(59, 4, sourceFile(u"h.pdf"_s, "h"));
        insertRow(db(), u"slinkih"_s, {{u"LIH_LIN_ID"_s, third}, {u"LIH_OPIS"_s, u"rewizja"_s}});
        // The link id stands in the place of the record id; the record this link belongs to is 4.
        QCOMPARE(ObjectAttachments(DeleteSilently, 59, third, {}, path, 0, {}), 1);
        QCOMPARE(count(u"slinkih"_s), 0);
        QCOMPARE(count(u"slinki"_s), 0);
    }

    void deletingEveryLinkOfARecord()
    {
        useStorage();
        QList<int> ids;
        for (const QString &name : {u"1.pdf"_s, u"2.pdf"_s, u"3.pdf"_s})
            ids.append(addGiven(59, 10, sourceFile(name, name.toUtf8())));
        // A neighbour of the same kind, which must survive the deletion of record 10 with both its
        // row and its file.
        addGiven(59, 11, sourceFile(u"inny.pdf"_s, "other"));
        QString path;
        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(u"Czy skasować obiekty,"_s, false);
        // Refusing gives back the id of the record's first link, not 0, with all four rows still
        // there. A nonzero result therefore does not prove that anything was deleted.
        QCOMPARE(ObjectAttachments(DeleteAllAsking, 59, 10, {}, path, 0, {}), ids.first());
        QCOMPARE(count(u"slinki"_s), 4);
        messages.expectAskDefaultNo(u"Czy skasować obiekty,"_s, true);
        QCOMPARE(ObjectAttachments(DeleteAllAsking, 59, 10, {}, path, 0, {}), 1);
        QCOMPARE(count(u"slinki"_s), 1);
        QVERIFY(QDir(storage() + u"59/10"_s).isEmpty());
        QVERIFY(QFileInfo::exists(storage() + u"59/11/inny.pdf"_s));
        // No links: nothing asked, 0.
        QCOMPARE(ObjectAttachments(DeleteAllAsking, 59, 10, {}, path, 0, {}), 0);
    }

    void databaseStorage()
    {
        SystemParameter(279, u"1"_s);
        // The length is given because the text starts with a zero byte, at which a plain
        // conversion would stop and leave nothing. Zero bytes, 0xFF and the CR LF pair would show
        // up any treatment of the content as text.
        const QByteArray bytes("\x00\xff\x00zeta\xff\r\n\x00", 10);
        QString path;
        const int id = addGiven(59, 123, sourceFile(u"Zeta.pdf"_s, bytes), &path);
        QCOMPARE(id, lastLinkId());
        QCOMPARE(path, u"Zeta.pdf"_s);
        QCOMPARE(link(id, u"LIN_LINK"_s).toString(), u"Zeta.pdf"_s);
        // LIN_LID_ID ties the link to its content row in slinkid; LIN_LINK then holds just the
        // bare file name.
        const int content = link(id, u"LIN_LID_ID"_s).toInt();
        QVERIFY(content > 0);
        QCOMPARE(db::selectValue(db(), u"SELECT LID_PLIK FROM slinkid WHERE LID_ID = :ID"_s, {{u":ID"_s, content}})
                     .toByteArray(),
                 bytes);
        QCOMPARE(db::selectValue(db(), u"SELECT LID_NAZWA FROM slinkid WHERE LID_ID = :ID"_s, {{u":ID"_s, content}})
                     .toString(),
                 u"Zeta.pdf"_s);
        QVERIFY(QDir(storage()).isEmpty());

        // Opening writes the exact bytes into the run's folder under the name.
        path.clear();
        // With link id 0 the link is found by kind and record, unlike in the silent delete, where
        // the record id is then taken as the link id.
        QCOMPARE(ObjectAttachments(LocalAttachmentCopy, 59, 123, {}, path, 0, {}), 0);
        QCOMPARE(path, privateRunFolder() + u"/Zeta.pdf"_s);
        QCOMPARE(bytesOf(path), bytes);
        // An empty file too.
        const int empty = addGiven(59, 124, sourceFile(u"pusty.bin"_s, QByteArray()));
        path.clear();
        QCOMPARE(ObjectAttachments(LocalAttachmentCopy, 59, 124, {}, path, empty, {}), 0);
        QCOMPARE(bytesOf(path), QByteArray(""));

        // The content row goes with its last link.
        const int shared = insertRow(db(), u"slinki"_s,
                                     {{u"LIN_OBI_ID"_s, 50}, {u"LIN_DOK_ID"_s, 1}, {u"LIN_LINK"_s, u"Zeta.pdf"_s},
                                      {u"LIN_LID_ID"_s, content}})
                               .toInt();
        QCOMPARE(ObjectAttachments(DeleteSilently, 59, 123, {}, path, id, {}), 1);
        // The two rows are the contents of Zeta.pdf, still held by the second link, and of
        // pusty.bin. Deleting that second link leaves only the latter.
        QCOMPARE(count(u"slinkid"_s), 2);
        QCOMPARE(ObjectAttachments(DeleteSilently, 50, 1, {}, path, shared, {}), 1);
        QCOMPARE(count(u"slinkid"_s), 1);
    }

    void sameNameKeepsBothFiles()
    {
        useStorage();
        // The sources lie in different folders, a and b, so that both can be called Zeta.pdf and
        // differ only in content.
        const int first = addGiven(59, 123, sourceFile(u"Zeta.pdf"_s, "first", u"a"_s));
        m_dialogs->files = {sourceFile(u"Zeta.pdf"_s, "second", u"b"_s)};
        QString path;
        const int second = ObjectAttachments(AttachChosenFiles, 59, 123, {}, path, 0, {});
        QVERIFY(second > first);
        // The number goes before the extension and only into the stored name; LIN_NAZWA still says
        // Zeta.pdf.
        QCOMPARE(path, u"%KATALOG%\\59\\123\\Zeta (2).pdf"_s);
        QCOMPARE(link(second, u"LIN_NAZWA"_s).toString(), u"Zeta.pdf"_s);
        QCOMPARE(bytesOf(storage() + u"59/123/Zeta.pdf"_s), QByteArray("first"));
        QCOMPARE(bytesOf(storage() + u"59/123/Zeta (2).pdf"_s), QByteArray("second"));
        for (const auto &[id, bytes] : {std::pair{first, QByteArray("first")}, std::pair{second, QByteArray("second")}}) {
            path.clear();
            QCOMPARE(ObjectAttachments(LocalAttachmentCopy, 59, 123, {}, path, id, {}), 0);
            QCOMPARE(bytesOf(path), bytes);
        }
        // A file of that name no link points to is not overwritten either.
        sourceFile(u"Zeta (3).pdf"_s, "foreign", u"files/59/123"_s);
        // "(2)" is taken by the second link and "(3)" by the planted file, so the search for a
        // free name goes on to "(4)". Looking at the link rows alone would have missed the planted
        // file.
        QCOMPARE(addGiven(59, 123, sourceFile(u"Zeta.pdf"_s, "third", u"c"_s), &path) > second, true);
        QCOMPARE(path, u"%KATALOG%\\59\\123\\Zeta (4).pdf"_s);
        QCOMPARE(bytesOf(storage() + u"59/123/Zeta (3).pdf"_s), QByteArray("foreign"));
    }

    void failedRowDeleteKeepsTheFile()
    {
        useStorage();
        const int id = addGiven(59, 1, sourceFile(u"zostaje.pdf"_s, "kept"));
        // A trigger makes the database itself refuse the deletion. SQLite can raise the error
        // inside the trigger body, while PostgreSQL needs a separate trigger function.
        if (m_database->engine() == db::Engine::Sqlite) {
            db::executeDirect(db(), u"CREATE TRIGGER slinki_keep BEFORE DELETE ON slinki "
                                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
        } else {
            db::executeDirect(db(), u"CREATE FUNCTION slinki_keep() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$ BEGIN RAISE EXCEPTION 'kept'; END $$"_s);
            db::executeDirect(db(), u"CREATE TRIGGER slinki_keep BEFORE DELETE ON slinki "
                                    "FOR EACH ROW EXECUTE FUNCTION slinki_keep()"_s);
        }
        QString path;
        {
            test::ScriptedMessages messages;
            messages.expectError(u"Nie można usunąć załącznika.\nNic nie zostało usunięte."_s);
            QCOMPARE(ObjectAttachments(DeleteSilently, 59, 1, {}, path, id, {}), 0);
        }
        QCOMPARE(count(u"slinki"_s), 1);
        // The file may go only once its row is really gone; in the other order a refused deletion
        // would leave a link to a file that no longer exists.
        QVERIFY(QFileInfo::exists(storage() + u"59/1/zostaje.pdf"_s));
    }

    void failedCopyLeavesNoRow()
    {
        useStorage();
        // Never created, so the copy must fail although the storage folder is in order. The two
        // modes word the failure differently: a given file is reported by its bare name, a chosen
        // one by the full destination path.
        QString path = root() + u"src/nie_ma.pdf"_s;
        test::ScriptedMessages messages;
        messages.expectError(u"Błąd kopiowana pliku do katalogu składowania : nie_ma.pdf"_s);
        QCOMPARE(ObjectAttachments(AttachGivenFile, 59, 1, {}, path, 0, {}), 0);
        m_dialogs->files = {root() + u"src/nie_ma.pdf"_s};
        messages.expectError(u"Błąd kopiowana pliku do katalogu  : "_s + storage() + u"59/1/nie_ma.pdf"_s);
        QCOMPARE(ObjectAttachments(AttachChosenFiles, 59, 1, {}, path, 0, {}), 0);
        QCOMPARE(count(u"slinki"_s), 0);
    }

    void objectKinds()
    {
        // The exact size means that adding or removing an object kind calls for a change here as
        // well.
        QCOMPARE(SystemObjects().size(), size_t(79));
        const std::pair<QString, int> cases[] = {
            {u" KKO "_s, 52}, {u"ZK"_s, 51}, {u"#OS"_s, 3}, {u"59"_s, 59}, {u"7x"_s, 0},
            {u""_s, 0},       {u"HDO"_s, 57}, {u"K K K"_s, 53}, {u"XYZ"_s, 0},
        };
        // Outer spaces are ignored and inner ones count, as in "K K K". A number stands for
        // itself, but "7x" gives 0 and not 7. Empty and unknown texts give 0 too, the kind that
        // ObjectAttachments refuses with an error.
        for (const auto &[text, id] : cases)
            QCOMPARE(ObjectKindId(text), id);
    }
};

// The moc output is included at the very end because the Q_OBJECT class is defined in a .cpp file,
// and the generated code needs the whole class above it.
TMR_TEST_MAIN(AttachmentsTest)
#include "test_attachments.moc"
