/*
 * Runs the windows TZALF1, TZALF2 and TZALF3 offscreen, together with the attribute functions
 * beside them, and checks the rows they leave in sobiekty, satrybuty and slinki. A test writes
 * rows with the helpers, opens a window, acts on its buttons, grids and editors, and reads the
 * tables back. In satrybuty ATR_DOK_ID tells two sorts of row apart: 0 binds an attribute to a
 * kind, another number holds a value of that record. init() builds a new database with two kinds
 * and one attribute, so tests can compare whole row counts. The wSYSTEM slots, the parameter cache
 * and the server clock outlive a test, so init() and cleanup() reset them.
 */
#include "other_session.h"
#include "test_main.h"
#include "connected_database.h"
#include "keyboard_typing.h"
#include "scripted_desktop.h"
#include "scripted_messages.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/attachments/attachments.h"
#include "foundation/attachments/object_attributes.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/attachments/attribute_binding_window.h"
#include "foundation/ui/attachments/attributes_window.h"
#include "foundation/ui/grid/data_grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The file dialog of "Dodaj", answering with the files given.
class ChosenFiles : public AttachmentDialogs
{
public:
    // Installs itself for its own lifetime and keeps the dialogs it replaced. The member order
    // matters: m_files is filled before setAttachmentDialogs() makes this object reachable.
    explicit ChosenFiles(QStringList files) : m_files(std::move(files)), m_previous(setAttachmentDialogs(this)) {}
    // Puts back what the constructor found, so nested instances must end in reverse order, as
    // local variables do.
    ~ChosenFiles() override { setAttachmentDialogs(m_previous); }
    QStringList chooseFiles(const QString &) override { return m_files; }
    // Gives no name at all, which is a different answer from an empty one.
    std::optional<QString> askName(const AttachmentNamePrompt &) override { return std::nullopt; }

private:
    QStringList m_files;
    // Not owned, only put back by the destructor.
    AttachmentDialogs *m_previous;
};

} // namespace

// The attributes and attachments window TZALF1, the attribute definitions
// TZALF2 and TZALF3 and their rules, offscreen.
class AttributesWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Set by init() for each test; 10001 in a new database, as attributeIdsAboveObjectKinds()
    // checks.
    int m_size = 0; // the attribute "Rozmiar"

    // Valid between init() and cleanup() only, since m_database is null outside them.
    QSqlDatabase db() const { return m_database->db(); }

    // The table and the condition go into the SQL text as they stand, so values belong in the
    // bindings. The default condition keeps the WHERE clause complete when the caller wants the
    // whole table.
    int count(const QString &table, const QString &where = u"1 = 1"_s, const db::Bindings &bindings = {})
    {
        return db::selectValue(db(), u"SELECT COUNT(*) FROM "_s + table + u" WHERE "_s + where, bindings).toInt();
    }

    // With record 0 this counts the kind's bindings instead of a record's values, which
    // deleteObjectAttributes() and bindingAttributesToKinds() use.
    int valueRows(int kind, int record)
    {
        return count(u"satrybuty"_s, u"ATR_OBI_ID = :K AND ATR_DOK_ID = :D"_s, {{u":K"_s, kind}, {u":D"_s, record}});
    }

    // Kinds and attributes share the table sobiekty. OBI_OBI tells them apart: 1 here, 0 in
    // addAttribute().
    void addKind(int id, const QString &name)
    {
        insertRow(db(), u"sobiekty"_s, {{u"OBI_ID"_s, id}, {u"OBI_NAZWA"_s, name}, {u"OBI_OBI"_s, 1}});
    }

    // Takes the new id and inserts its row in one transaction, so no other step of the test comes
    // between them. Returns the id for later bind() calls.
    int addAttribute(const QString &name)
    {
        db::Transaction transaction(db());
        const int id = NewAttributeId(db());
        insertRow(db(), u"sobiekty"_s, {{u"OBI_ID"_s, id}, {u"OBI_NAZWA"_s, name}, {u"OBI_OBI"_s, 0}});
        transaction.commit();
        return id;
    }

    // A binding is a satrybuty row with record id 0, whose ATR_WARTOSC holds the way instead of a
    // value. With "2" a record of the kind gets the attribute's row by itself, with "1" it does
    // not.
    void bind(int kind, int attribute, const QString &way)
    {
        insertRow(db(), u"satrybuty"_s,
                  {{u"ATR_OBI_ID"_s, kind}, {u"ATR_ATR_ID"_s, attribute}, {u"ATR_DOK_ID"_s, 0}, {u"ATR_WARTOSC"_s, way}});
    }

    // Adds a link to record 7 of kind 50, the record the link tests open. The owner columns go in
    // last and so win over the same columns in the caller's map. Returns the new LIN_ID.
    int addLink(const QVariantMap &values)
    {
        QVariantMap row = values;
        row.insert(u"LIN_OBI_ID"_s, 50);
        row.insert(u"LIN_DOK_ID"_s, 7);
        return insertRow(db(), u"slinki"_s, row).toInt();
    }

    // The fields are set before show(), because the tests read rows and height right after it.
    // Mode 1 views and 2 edits. TRYB has to be set again for each opening, since the closed window
    // leaves its number of links there.
    static void openFor(TZALF1 &w, int kind, int record, int mode)
    {
        w.OBI_ID = kind;
        w.DOK_ID = record;
        w.TRYB = mode;
        w.show();
    }

    // Looks a row up by its raw value, so tests need not know the grid's order. The first match
    // counts, and -1 means that no row has the value.
    static int rowOf(DataGrid *grid, const QString &field, const QVariant &value)
    {
        for (int row = 0; row < grid->model()->totalRowCount(); ++row) {
            if (grid->model()->value(row, field) == value)
                return row;
        }
        return -1;
    }

    // Reads the text the grid displays, not the stored value rowOf() compares; for a binding's way
    // that is a word such as "ręczne".
    static QString cellText(DataGrid *grid, int row, const QString &field)
    {
        return grid->model()->data(grid->model()->index(row, grid->columnOf(field))).toString();
    }

private slots:
    // Done once for the whole run; the directory comes from the build through TMR_TEST_MODULES.
    void initTestCase() { setModuleDirectory(QStringLiteral(TMR_TEST_MODULES)); }

    void init()
    {
        wSYSTEM.clear();
        // The access level the editing tests need; readOnlyUser() replaces it with "1".
        wSYSTEM.set(0, u"2"_s);
        // The nick that the tests expect back in LIN_NICK_ARCH and LIN_NICK_ZMI.
        wSYSTEM.set(2, u"JAN"_s);
        m_database = std::make_unique<test::ConnectedDatabase>();
        // Values cached from the previous test's database must not reach this one: linkColumn()
        // and addingToUnsavedRecord() change parameters.
        ResetSystemParameterCache();
        addKind(50, u"Pracownicy"_s);
        addKind(54, u"Słowniki dodatkowe"_s);
        m_size = addAttribute(u"Rozmiar"_s);
    }

    void cleanup()
    {
        // Takes away the fixed clock of archivingByDoubleClick(), also when that test stopped at a
        // failed check.
        setServerNowSource({});
        m_database.reset();
        ResetSystemParameterCache();
        wSYSTEM.clear();
    }

    // Attribute ids lie above every object-kind number, so a kind stored
    // under its own number never meets one, on either engine.
    void attributeIdsAboveObjectKinds()
    {
        QCOMPARE(HighestObjectKind(), 10000);
        QCOMPARE(m_size, 10001);
        // Even a kind with the highest number leaves the attribute sequence alone: 10001 is taken
        // by "Rozmiar", so "Kolor" gets 10002.
        addKind(10000, u"Firma"_s);
        QCOMPARE(addAttribute(u"Kolor"_s), 10002);
    }

    // A kind without automatic attributes: only the attachment part, also
    // in edit mode, and no attribute rows.
    void kindWithoutAutomaticAttributes()
    {
        // The attribute is bound, but not automatically, so having a binding is not enough to
        // bring up the panel.
        bind(50, m_size, u"1"_s);
        TZALF1 w;
        openFor(w, 50, 7, 2);
        QCOMPARE(w.windowTitle(), u"Atrybuty i załączniki"_s);
        // The window is compared with the constant and the constant with 370, so a changed
        // constant is noticed too.
        QCOMPARE(w.height(), TZALF1::HeightWithoutAttributes);
        QCOMPARE(TZALF1::HeightWithoutAttributes, 370);
        QVERIFY(w.PAtrybuty->isHidden());
        QVERIFY(w.PZalaczniki->isVisible());
        w.close();
        QCOMPARE(valueRows(50, 7), 0);
    }

    // "Rozmiar" bound automatically: view mode shows the panel without
    // inserting, edit mode inserts one row once; a value typed and left in
    // the cell editor is stored when the window closes.
    void automaticAttributeRows()
    {
        bind(50, m_size, u"2"_s);
        TZALF1 w;
        openFor(w, 50, 7, 1);
        // The attribute panel accounts for 150 more than the 370 of the window without it.
        QCOMPARE(w.height(), 520);
        QVERIFY(w.PAtrybuty->isVisible());
        QCOMPARE(w.DSA->model()->totalRowCount(), 0);
        w.close();
        QCOMPARE(valueRows(50, 7), 0);

        // The first round inserts the row, the second has to find it and add nothing, so the count
        // stays at 1.
        for (int round = 0; round < 2; ++round) {
            openFor(w, 50, 7, 2);
            QCOMPARE(w.DSA->model()->totalRowCount(), 1);
            QCOMPARE(cellText(w.DSA, 0, u"OBI_NAZWA"_s), u"Rozmiar"_s);
            w.close();
            QCOMPARE(valueRows(50, 7), 1);
        }

        openFor(w, 50, 7, 2);
        QTableView *view = w.DSA->view();
        // The attribute's name is read-only in the grid; the value beside it is what the user
        // edits.
        QVERIFY(!(w.DSA->model()->flags(w.DSA->model()->index(0, w.DSA->columnOf(u"OBI_NAZWA"_s)))
                  & Qt::ItemIsEditable));
        const QModelIndex cell = w.DSA->model()->index(0, w.DSA->columnOf(u"ATR_WARTOSC"_s));
        view->setCurrentIndex(cell);
        view->edit(cell);
        // A view returns the open editor as the cell's index widget. A null pointer here means
        // that the cell did not open for editing.
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(cell));
        QVERIFY(editor);
        QTest::keyClicks(editor, u"XL"_s);
        // No Enter and no change of cell before this: "XL" is still in the editor alone, so
        // closing has to commit it.
        w.close();
        QCOMPARE(db::selectValue(db(), u"SELECT ATR_WARTOSC FROM satrybuty WHERE ATR_DOK_ID = 7"_s).toString(),
                 u"XL"_s);
        // Another record of the kind keeps its own rows.
        QCOMPARE(valueRows(50, 8), 0);
    }

    // Two workstations opening the same new record at once: the second
    // waits for the first one's rows and adds none of its own.
    void concurrentOpeningGivesOneRowPerAttribute()
    {
        // Two automatic attributes, so that a complete opening is 2 rows and a partial one would
        // show.
        bind(50, m_size, u"2"_s);
        bind(50, addAttribute(u"Kolor"_s), u"2"_s);
        // Starts at -1 to tell a second session that never ran from one that added 0 rows.
        int added = -1;
        // Ended last: a failed check rolls the first workstation back first.
        std::unique_ptr<test::OtherSession> second;
        db::Transaction transaction(db());
        // The two rows stay uncommitted here, which is what the second session has to wait for.
        QCOMPARE(AddAutomaticAttributeRows(db(), 50, 7), 2);

        // The other session writes to added by reference, so added is declared before it and
        // outlives it.
        second = std::make_unique<test::OtherSession>(
            m_database->database().connectionName(),
            [&](const QSqlDatabase &other) { added = AddAutomaticAttributeRows(other, 50, 7); });
        // Proves that the two openings overlap. Without this check the second could simply start
        // after the commit and the test would show nothing about waiting.
        QVERIFY(second->waitsForLock(db()));
        transaction.commit();
        // finish() comes before added is read, because until then the other session may still be
        // writing it.
        QCOMPARE(second->finish(), QString());
        QCOMPARE(added, 0);
        QCOMPARE(valueRows(50, 7), 2);
        // Record id 0 would turn value rows into bindings, so nothing is added for it.
        QCOMPARE(AddAutomaticAttributeRows(db(), 50, 0), 0);
    }

    // Deleting a record's attributes leaves the kind's bindings; record id
    // 0 deletes nothing.
    void deleteObjectAttributes()
    {
        bind(50, m_size, u"2"_s);
        AddAutomaticAttributeRows(db(), 50, 7);
        // Record 8 is the control: its row must survive the deletion for record 7.
        AddAutomaticAttributeRows(db(), 50, 8);
        // The kind's bindings lie under record id 0, so a deletion carried out literally would
        // remove them; the next check counts the one binding.
        DeleteObjectAttributes(50, 0);
        QCOMPARE(valueRows(50, 0), 1);
        DeleteObjectAttributes(50, 7);
        QCOMPARE(valueRows(50, 7), 0);
        QCOMPARE(valueRows(50, 8), 1);
        QCOMPARE(valueRows(50, 0), 1);
    }

    // "Powiąż" twice gives one binding; the way chosen in the grid is stored
    // when another kind is chosen.
    void bindingAttributesToKinds()
    {
        TZALF2 w;
        w.show();
        QCOMPARE(w.windowTitle(), u"KALMO"_s);
        // The counts follow from init(): two kinds in DSO and one attribute in DSW.
        QCOMPARE(w.DSO->model()->totalRowCount(), 2);
        QCOMPARE(w.DSW->model()->totalRowCount(), 1);
        // The binding made by "Powiąż" joins the current rows of both grids, so the kind is chosen
        // first. The attribute needs no choice, being the only row.
        w.DSO->setCurrentRow(rowOf(w.DSO, u"OBI_ID"_s, 50));
        QCOMPARE(w.currentKind(), 50);
        QCOMPARE(w.currentAttribute(), m_size);
        w.BPowiaz->click();
        {
            // The block limits the expected message to this click; the first click ran without
            // one.
            test::ScriptedMessages messages;
            messages.expectInfo(u"Powiązanie istnieje."_s);
            w.BPowiaz->click();
        }
        QCOMPARE(count(u"satrybuty"_s, u"ATR_OBI_ID = 50 AND ATR_DOK_ID = 0"_s), 1);
        QCOMPARE(w.DSB->model()->totalRowCount(), 1);
        // A new binding starts as manual, until the user changes it in the grid.
        QCOMPARE(cellText(w.DSB, 0, u"ATR_WARTOSC"_s), u"ręczne"_s);

        QTableView *view = w.DSB->view();
        const QModelIndex cell = w.DSB->model()->index(0, w.DSB->columnOf(u"ATR_WARTOSC"_s));
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *editor = qobject_cast<QComboBox *>(view->indexWidget(cell));
        QVERIFY(editor);
        editor->setCurrentText(u"automatyczne"_s);
        // The combo box is still open when the kind changes, so the choice has to be stored under
        // the old kind 50, not under 54.
        w.DSO->setCurrentRow(rowOf(w.DSO, u"OBI_ID"_s, 54));
        QCOMPARE(w.DSB->model()->totalRowCount(), 0);
        // Read from the database, not the grid, and so shows that the way was stored as automatic.
        QCOMPARE(AutomaticAttributes(db(), 50), QList<int>{m_size});

        // Deleting the binding keeps the values stored for records.
        AddAutomaticAttributeRows(db(), 50, 7);
        // Back to kind 50, so that its binding is the one "Kasuj" works on.
        w.DSO->setCurrentRow(rowOf(w.DSO, u"OBI_ID"_s, 50));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować powiązanie ?"_s, true);
            w.BKasujPowiazanie->click();
        }
        QCOMPARE(valueRows(50, 0), 0);
        QCOMPARE(valueRows(50, 7), 1);
        w.close();
    }

    // A used attribute is not deleted; an unused one goes with its bindings.
    void deletingAttributes()
    {
        // "Rozmiar" gets a value row for record 7 and counts as used. "Kolor" below has bindings
        // but no values, and bindings alone do not block deletion.
        bind(50, m_size, u"2"_s);
        AddAutomaticAttributeRows(db(), 50, 7);
        const int colour = addAttribute(u"Kolor"_s);
        bind(50, colour, u"2"_s);
        // A second kind, so the deletion must clear the bindings of more than one kind.
        bind(54, colour, u"1"_s);

        TZALF2 w;
        w.show();
        w.DSW->setCurrentRow(rowOf(w.DSW, u"OBI_ID"_s, m_size));
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Atrybut użyty w bazie. Brak możliwości skasowania."_s);
            w.BKasujAtrybut->click();
        }
        QCOMPARE(count(u"sobiekty"_s, u"OBI_ID = :ID"_s, {{u":ID"_s, m_size}}), 1);

        w.DSW->setCurrentRow(rowOf(w.DSW, u"OBI_ID"_s, colour));
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować atrybut ?"_s, true);
            w.BKasujAtrybut->click();
        }
        QCOMPARE(count(u"sobiekty"_s, u"OBI_ID = :ID"_s, {{u":ID"_s, colour}}), 0);
        // Both bindings of "Kolor", for kinds 50 and 54, went with the attribute.
        QCOMPARE(count(u"satrybuty"_s, u"ATR_ATR_ID = :ID"_s, {{u":ID"_s, colour}}), 0);
        QCOMPARE(w.DSW->model()->totalRowCount(), 1);
        w.close();

        // The kind keeps no binding to the deleted attribute: a record of it
        // gets rows of existing attributes only.
        QCOMPARE(AutomaticAttributes(db(), 50), QList<int>{m_size});
    }

    // TZALF3: no name, nothing saved; a new attribute gets the next id.
    void attributeCard()
    {
        TZALF3 w;
        // Id 0 opens the card for a new attribute, which has no number until it is saved.
        w.prepare(0, 2);
        w.show();
        QCOMPARE(w.windowTitle(), u"Atrybut"_s);
        // The mask is typed before the refused save and read from OBI_PAR3 at the end, so the
        // refusal must keep what was entered.
        test::type(w.EMaska, u"999"_s);
        {
            test::ScriptedMessages messages;
            messages.expectInfo(u"Proszę uzupełnić nazwę atrybutu"_s);
            w.actionZapisz()->trigger();
        }
        QVERIFY(w.isVisible());
        // The two kinds and "Rozmiar" from init(): the refused save added no row.
        QCOMPARE(count(u"sobiekty"_s), 3);

        test::type(w.ENazwa, u"Kolor"_s);
        w.actionZapisz()->trigger();
        QVERIFY(!w.isVisible());
        // After the save the window holds the id it was given: 10001 + 1 = 10002.
        QCOMPARE(w.ID, m_size + 1);
        db::Query q(db(), u"SELECT * FROM sobiekty WHERE OBI_ID = :ID"_s);
        q.bind(u":ID"_s, w.ID).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"OBI_NAZWA"_s).toString(), u"Kolor"_s);
        // The 0 makes the row an attribute and not an object kind.
        QCOMPARE(q.value(u"OBI_OBI"_s).toInt(), 0);
        QCOMPARE(q.value(u"OBI_PAR3"_s).toString(), u"999"_s);
    }

    // The scanner's three files in slots 0, 1 and 5 become three links.
    void scannerAddsEveryFile()
    {
        QTemporaryDir scans;
        for (const QString &name : {u"skan1.pdf"_s, u"skan2.pdf"_s, u"skan3.pdf"_s}) {
            QFile file(scans.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Set before the click, so the folder is known when the scanner is called.
        wSYSTEM.set(44, scans.path());
        TZALF1 w;
        openFor(w, 50, 7, 2);
        w.BSkaner->click();
        QCOMPARE(w.DS->model()->totalRowCount(), 3);
        QCOMPARE(count(u"slinki"_s, u"LIN_OBI_ID = 50 AND LIN_DOK_ID = 7"_s), 3);
        // Three links came in although slot 2 is empty, so reading the slots must not end at such
        // a gap.
        QVERIFY(wPARAM.get(2).isEmpty());
        w.close();
        // TRYB went in as the mode 2 and comes out as the number of links, 3.
        QCOMPARE(w.TRYB, 3);
    }

    // Two marked rows: one question, both deleted; the third stays and is
    // the number of links the closed window gives.
    void deletingMarkedLinks()
    {
        const int a = addLink({{u"LIN_LINK"_s, u"/srv/a.pdf"_s}, {u"LIN_OPIS"_s, u"A"_s}});
        const int b = addLink({{u"LIN_LINK"_s, u"/srv/b.pdf"_s}, {u"LIN_OPIS"_s, u"B"_s}});
        addLink({{u"LIN_LINK"_s, u"/srv/c.pdf"_s}, {u"LIN_OPIS"_s, u"C"_s}});
        TZALF1 w;
        openFor(w, 50, 7, 2);
        QCOMPARE(w.DS->model()->totalRowCount(), 3);
        // Rows are marked by LIN_ID, so the order of the grid does not matter.
        w.DS->model()->setKeyMarked(a, true);
        w.DS->model()->setKeyMarked(b, true);
        {
            test::ScriptedMessages messages;
            // The answer is yes. One expected question for two marked rows means that the window
            // must not ask for each.
            messages.expectAskDefaultNo(u"Czy skasować oznaczone pozycje ?"_s, true, u"Załączniki"_s);
            w.BKasuj->click();
            QVERIFY(messages.shown().first().taskModal);
        }
        QCOMPARE(count(u"slinki"_s), 1);
        QCOMPARE(w.DS->model()->totalRowCount(), 1);
        w.close();
        // This 1 is the one link left, not the view mode.
        QCOMPARE(w.TRYB, 1);
    }

    // A double click on the archive date archives the link (server time,
    // nick); it leaves the list until "Archiwum" is ticked; a second one
    // takes it out of the archive.
    void archivingByDoubleClick()
    {
        // Whole seconds, so the time compares exactly after its way through the database.
        const QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30));
        // Captured by value: the source stays installed until cleanup(), after this local variable
        // has ended.
        setServerNowSource([now] { return now; });
        const int link = addLink({{u"LIN_LINK"_s, u"/srv/a.pdf"_s}, {u"LIN_OPIS"_s, u"A"_s}});
        TZALF1 w;
        openFor(w, 50, 7, 2);
        QVERIFY(w.CArchiwum->isVisible());
        // Calls the handler directly with row and column, so no mouse position has to be worked
        // out.
        w.cellDoubleClicked(0, u"LIN_DATA_ARCH"_s);
        {
            db::Query q(db(), u"SELECT * FROM slinki WHERE LIN_ID = :ID"_s);
            q.bind(u":ID"_s, link).exec();
            QVERIFY(q.next());
            QCOMPARE(q.dateTimeValue(u"LIN_DATA_ARCH"_s), now);
            QCOMPARE(q.value(u"LIN_NICK_ARCH"_s).toString(), u"JAN"_s);
            QCOMPARE(q.value(u"LIN_NICK_ZMI"_s).toString(), u"JAN"_s);
        }
        QCOMPARE(w.DS->model()->totalRowCount(), 0);

        // The click ticks the box and the list is read again, now with the archived link.
        w.CArchiwum->click();
        QCOMPARE(w.DS->model()->totalRowCount(), 1);
        // The archive nick column reacts as the date column did.
        w.cellDoubleClicked(0, u"LIN_NICK_ARCH"_s);

        // Both columns return to NULL, not to an empty text. The query needs no condition, as the
        // table holds this one link.
        QVERIFY(db::selectValue(db(), u"SELECT LIN_DATA_ARCH FROM slinki"_s).isNull());
        QVERIFY(db::selectValue(db(), u"SELECT LIN_NICK_ARCH FROM slinki"_s).isNull());
        // With the box unticked the link is still listed, so it has left the archive for the list
        // as well.
        w.CArchiwum->click();
        QCOMPARE(w.DS->model()->totalRowCount(), 1);
        w.close();
    }

    // Parameter 278 decides what the "Link" column shows; an empty
    // description is painted orange.
    void linkColumn_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QStringList>("shown");
        // The first link has a name and shows it. The second has an empty name and the third a
        // NULL one; both fall back to the link.
        QTest::newRow("name, else the link") << u"0"_s << QStringList{u"a.pdf"_s, u"/srv/b.pdf"_s, u"/srv/c.pdf"_s};
        QTest::newRow("always the link") << u"1"_s << QStringList{u"/srv/a (2).pdf"_s, u"/srv/b.pdf"_s, u"/srv/c.pdf"_s};
    }

    void linkColumn()
    {
        QFETCH(QString, parameter);
        QFETCH(QStringList, shown);
        // Written before the window opens, so the column is filled under the new setting.
        SystemParameter(278, parameter);
        addLink({{u"LIN_LINK"_s, u"/srv/a (2).pdf"_s}, {u"LIN_NAZWA"_s, u"a.pdf"_s}, {u"LIN_OPIS"_s, u"A"_s}});
        addLink({{u"LIN_LINK"_s, u"/srv/b.pdf"_s}, {u"LIN_NAZWA"_s, u""_s}, {u"LIN_OPIS"_s, u"B"_s}});
        const int c = addLink({{u"LIN_LINK"_s, u"/srv/c.pdf"_s}, {u"LIN_OPIS"_s, u"C"_s}});
        // The update makes the name a real NULL, to differ from the empty name of the second link,
        // and empties the description for the colour check.
        db::execute(db(), u"UPDATE slinki SET LIN_NAZWA = NULL, LIN_OPIS = '' WHERE LIN_ID = :ID"_s, {{u":ID"_s, c}});
        TZALF1 w;
        openFor(w, 50, 7, 1);
        QStringList links;
        for (int row = 0; row < w.DS->model()->totalRowCount(); ++row)
            links.append(cellText(w.DS, row, u"LINK"_s));
        // Both lists are sorted because the order of the rows is not under test.
        links.sort();
        shown.sort();
        QCOMPARE(links, shown);
        const int row = rowOf(w.DS, u"LIN_ID"_s, c);
        // Moves the current row off the tested one, so its colour is not that of a current row: if
        // the empty description is in row 0, row 1 becomes current, otherwise row 0.
        w.DS->setCurrentRow(row == 0 ? 1 : 0);
        const QModelIndex empty = w.DS->model()->index(row, w.DS->columnOf(u"LIN_OPIS"_s));
        QCOMPARE(w.DS->cellBackground(empty), WindowsColor(0x4080FF));
        // The text colour follows from the background, so it must be worked out from the same
        // orange.
        QCOMPARE(w.DS->cellTextColor(empty), ContrastTextColor(0x4080FF, false));
        const QModelIndex filled = w.DS->model()->index(row == 0 ? 1 : 0, w.DS->columnOf(u"LIN_OPIS"_s));
        QVERIFY(w.DS->cellBackground(filled) != WindowsColor(0x4080FF));
        w.close();
    }

    // The description column opens with "Edytuj" only and stamps the link.
    void editingDescriptions()
    {
        const int link = addLink({{u"LIN_LINK"_s, u"/srv/a.pdf"_s}, {u"LIN_OPIS"_s, u"A"_s}});
        TZALF1 w;
        openFor(w, 50, 7, 2);
        const QModelIndex description = w.DS->model()->index(0, w.DS->columnOf(u"LIN_OPIS"_s));
        // Edit mode by itself does not unlock the description; the button has to be clicked first.
        QVERIFY(!(w.DS->model()->flags(description) & Qt::ItemIsEditable));
        w.BEdytuj->click();
        QVERIFY(w.DS->model()->flags(description) & Qt::ItemIsEditable);
        // The button unlocks the description column and leaves the link itself read-only.
        QVERIFY(!(w.DS->model()->flags(w.DS->model()->index(0, w.DS->columnOf(u"LINK"_s))) & Qt::ItemIsEditable));
        QVERIFY(w.DS->model()->setData(description, u"Umowa"_s));
        // Read while the window is still open: setData() has to store the text at once, not on
        // closing.
        db::Query q(db(), u"SELECT * FROM slinki WHERE LIN_ID = :ID"_s);
        q.bind(u":ID"_s, link).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(u"LIN_OPIS"_s).toString(), u"Umowa"_s);
        QCOMPARE(q.value(u"LIN_NICK_ZMI"_s).toString(), u"JAN"_s);
        w.close();
    }

    // A record not saved yet (id 0) gets no link, so no description
    // window opens for one.
    void addingToUnsavedRecord()
    {
        SystemParameter(153, u"1"_s);
        QTemporaryDir folder;
        QFile file(folder.filePath(u"umowa.pdf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Declared before the window, so the scripted dialog is still installed when the window
        // ends.
        ChosenFiles chosen({file.fileName()});
        TZALF1 w;
        // Edit mode with a file at hand, so the record id 0 is the reason that nothing is added.
        openFor(w, 50, 0, 2);
        w.BDodaj->click();
        QCOMPARE(count(u"slinki"_s), 0);
        QCOMPARE(w.DS->model()->totalRowCount(), 0);
        w.close();
    }

    // A user with access level "1" views and opens attachments only.
    void readOnlyUser()
    {
        // Set before the window opens. The window is still asked for edit mode, so the access
        // level has to win over the mode.
        wSYSTEM.set(0, u"1"_s);
        addLink({{u"LIN_LINK"_s, u"/srv/a.pdf"_s}, {u"LIN_OPIS"_s, u"A"_s}});
        TZALF1 w;
        openFor(w, 50, 7, 2);
        for (QPushButton *b : {w.BDodaj, w.BSkaner, w.BKasuj})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (QPushButton *b : {w.BOtworz, w.BKatalog})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        // The click is allowed to happen, but the description must stay locked after it.
        w.BEdytuj->click();
        QVERIFY(!(w.DS->model()->flags(w.DS->model()->index(0, w.DS->columnOf(u"LIN_OPIS"_s)))
                  & Qt::ItemIsEditable));
        // The same double click archives a link for a user with level "2"; here the date must stay
        // NULL.
        w.cellDoubleClicked(0, u"LIN_DATA_ARCH"_s);
        QVERIFY(db::selectValue(db(), u"SELECT LIN_DATA_ARCH FROM slinki"_s).isNull());
        // Opening still works, by the button and by a double click elsewhere.
        test::ScriptedDesktop desktop;
        w.BOtworz->click();
        w.cellDoubleClicked(0, u"LINK"_s);
        // The same path twice: once from the button, once from the double click.
        QCOMPARE(desktop.openedFiles(), (QStringList{u"/srv/a.pdf"_s, u"/srv/a.pdf"_s}));
        w.close();
    }
};

// Stands after the class; the moc output included next needs the full class definition, because
// the class lives in this source file.
TMR_TEST_MAIN(AttributesWindowTest)
#include "test_attributes_window.moc"
