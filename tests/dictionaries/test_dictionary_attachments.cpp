#include "test_main.h"
#include "scripted_desktop.h"
#include "connected_database.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/attachments/attachments.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/ui/attachments/name_dialog.h"
#include "foundation/ui/modal/file_dialogs.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::dictionaries;

namespace {

// The open dialog answering with the files the test gives.
class ChosenFiles : public FileDialogs
{
public:
    // Construction makes this object the current dialog provider and keeps the former one, which
    // the destructor puts back. Nested instances must therefore end in reverse order.
    ChosenFiles() : m_previous(setFileDialogs(this)) {}
    ~ChosenFiles() override { setFileDialogs(m_previous); }

    QStringList files;
    QStringList titles;

    // The one-file dialogs return no name, as if cancelled; only the dialog for several files
    // hands out the list.
    std::optional<QString> saveFileName(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> openFileName(QWidget *, const FileDialogRequest &) override { return std::nullopt; }
    QStringList openFileNames(QWidget *, const FileDialogRequest &request) override
    {
        // Each request leaves its title behind, so an empty list proves that no such dialog was
        // opened.
        titles.append(request.title);
        return files;
    }

private:
    FileDialogs *m_previous;
};

} // namespace

// The attachment menu of kind 137 in the dictionary window: "Dodaj" stores
// the link in SLO_PAR6, "Podgląd" opens it, "Kasuj" clears it; a read-only
// user only views.
class DictionaryAttachmentsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;

    QSqlDatabase db() const { return m_database->db(); }

    QString stored(int id)
    {
        return db::selectValue(db(), u"SELECT SLO_PAR6 FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}}).toString();
    }

private slots:
    void initTestCase()
    {
        installAttachmentDialogs();
    }

    void cleanupTestCase() { setAttachmentDialogs(nullptr); }

    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"2"_s);
        wSYSTEM.set(2, u"JAN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        // The cache is emptied once the new database stands, so no parameter read from an earlier
        // one is used in this test.
        ResetSystemParameterCache();
    }

    void cleanup()
    {
        m_database.reset();
        ResetSystemParameterCache();
        wSYSTEM.clear();
    }

    void addViewAndClear()
    {
        QTemporaryDir folder;
        const QString file = folder.path() + u"/instrukcja.pdf"_s;
        {
            // The inner block closes the file, so its content is on disk before the window links
            // to it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("pdf");
        }
        const int id = insertRow(db(), u"slownik"_s,
                                 {{u"SLO_SLOWNIK"_s, 137}, {u"SLO_KOD"_s, u"1"_s}, {u"SLO_NAZWA"_s, u"Kontrola wymiarów"_s}})
                           .toInt();
        ChosenFiles dialogs;
        dialogs.files = {file};
        test::ScriptedDesktop desktop;
        TSLOWNIKF w;
        // The kind is chosen before show(), so the window opens on the entry just inserted.
        w.SLOWNIK = 137;
        w.show();
        QCOMPARE(w.PopupZalacznik->actions().size(), 3);
        QVERIFY(w.ADodaj->isEnabled());
        QVERIFY(w.AKasuj->isEnabled());

        w.ADodaj->trigger();
        QCOMPARE(dialogs.titles, QStringList{u"Dodaj załącznik"_s});
        // Without a storage folder the link is the file's own path.
        QCOMPARE(stored(id), file);
        // The link row points to the entry by its id and takes the entry's name as its
        // description.
        QCOMPARE(db::selectValue(db(), u"SELECT LIN_OPIS FROM slinki WHERE LIN_OBI_ID = 95 AND LIN_DOK_ID = :ID"_s,
                                 {{u":ID"_s, id}})
                     .toString(),
                 u"Kontrola wymiarów"_s);
        // The entry must still be current after the link is stored, because the view and clear
        // actions that follow work on the current row.
        QCOMPARE(w.currentId(), id);

        w.APodglad->trigger();
        QCOMPARE(desktop.openedFiles(), QStringList{file});

        w.AKasuj->trigger();
        QCOMPARE(stored(id), QString());
        // The stored link stays; with no file named "Podgląd" opens nothing.
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slinki"_s).toInt(), 1);
        w.APodglad->trigger();
        // The list still holds the one file opened earlier, so a size of 1 means that nothing new
        // was opened.
        QCOMPARE(desktop.openedFiles().size(), 1);
        w.reject();
    }

    void readOnlyUserOnlyViews()
    {
        // This replaces the "2" set by init() and must come before the window is shown; with "1"
        // the add and clear actions are disabled.
        wSYSTEM.set(0, u"1"_s);
        const int id = insertRow(db(), u"slownik"_s,
                                 {{u"SLO_SLOWNIK"_s, 137}, {u"SLO_KOD"_s, u"1"_s}, {u"SLO_NAZWA"_s, u"K"_s},
                                  {u"SLO_PAR6"_s, u"/srv/plik.pdf"_s}})
                           .toInt();
        ChosenFiles dialogs;
        dialogs.files = {u"/srv/inny.pdf"_s};
        test::ScriptedDesktop desktop;
        TSLOWNIKF w;
        w.SLOWNIK = 137;
        w.show();
        QVERIFY(!w.ADodaj->isEnabled());
        QVERIFY(!w.AKasuj->isEnabled());
        QVERIFY(w.APodglad->isEnabled());
        // Triggering a disabled action must have no effect. If adding did run, the dialog title
        // would be recorded and "/srv/inny.pdf" could replace the stored link.
        w.ADodaj->trigger();
        w.AKasuj->trigger();
        QVERIFY(dialogs.titles.isEmpty());
        QCOMPARE(stored(id), u"/srv/plik.pdf"_s);
        w.APodglad->trigger();
        QCOMPARE(desktop.openedFiles(), QStringList{u"/srv/plik.pdf"_s});
        w.reject();
    }
};

TMR_TEST_MAIN(DictionaryAttachmentsTest)
#include "test_dictionary_attachments.moc"
