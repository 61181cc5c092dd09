/*
 * Drives the dictionary windows and the trained-persons list as a user would, then checks both
 * what the widgets show and what reached the tables. Helpers insert rows directly, showing a
 * window loads them, and slots, clicks or model edits change them. The windows share global state,
 * which init() resets: wSYSTEM describes the user and company, ChosenIdList() carries marked ids
 * from one window to another. A modal dialog would block the test, so its answer is registered
 * before the call that opens it. Prints are read back with the pdftotext and pdfinfo programs,
 * which the machine has to provide.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "employees/ui/skills/positions_dictionary_window.h"
#include "employees/ui/skills/skills_dictionary_window.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The skills and positions dictionaries and the trained-persons list,
// driven offscreen on SQLite and PostgreSQL: the category tree and the
// skills list it filters, category edits and moves, skills dropped on a
// category, the pickers' "Przenieś", the positions' counts after an edit,
// the required skills and both prints read back from their PDF.
class SkillsMatrixWindowsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    // Meant for ids and counts; NULL comes back as 0.
    int scalar(const QString &sql, const db::Bindings &bindings = {}) const
    {
        return db::selectValue(db(), sql, bindings).toInt();
    }
    // Writes straight into stree under TRE_TREE 2, the tree of skill categories, so a parent that
    // does not exist can be given too.
    int category(const QString &name, int parent = 0)
    {
        return insertRow(db(), u"stree"_s, {{u"TRE_TREE"_s, 2}, {u"TRE_IDN"_s, parent}, {u"TRE_NAZWA"_s, name}}).toInt();
    }
    int skill(const QString &name, int tree = 0)
    {
        return insertRow(db(), u"mu_umiej"_s, {{u"PMU_NAZWA"_s, name}, {u"PMU_TREE"_s, tree}}).toInt();
    }
    // The sort key goes into SLO_PAR2 as text and decides the place in the list: "10" comes before
    // "20".
    int position(const QString &name, const QString &sortKey, double required = 0)
    {
        return insertRow(db(), u"slownik"_s,
                         {{u"SLO_SLOWNIK"_s, 49}, {u"SLO_KOD"_s, name}, {u"SLO_PAR2"_s, sortKey},
                          {u"SLO_LICZBA3"_s, required}})
            .toInt();
    }

    // The names the skills list shows, in its order.
    static QStringList listed(const DataGrid *grid, const QString &field)
    {
        QStringList names;
        // Reads the model by field name, so the result does not depend on how the columns are
        // arranged.
        for (int row = 0; row < grid->model()->totalRowCount(); ++row)
            names.append(grid->model()->value(row, field).toString());
        return names;
    }

    static QTreeWidgetItem *node(const TMATRYCAF1 &form, const QString &text)
    {
        // Searches every depth and takes the first exact match, so a name should occur once in the
        // tree. The item belongs to the tree: look it up again after the tree has been refilled.
        const QList<QTreeWidgetItem *> found = form.TREE->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // Has to return void, because a failing QVERIFY leaves the function with a bare return.
    static void show(QDialog &window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Writes the document to a PDF and returns its text. If writing fails the text is empty and
    // pageSize keeps its earlier value.
    static QString pdfText(const ReportDocument &document, QString *pageSize)
    {
        // The folder and the PDF in it are deleted when this object goes out of scope, so both
        // programs have to finish before the function returns.
        QTemporaryDir folder;
        const QString file = folder.filePath(u"wydruk.pdf"_s);
        if (!writeReportPdf(document, file))
            return {};
        QProcess text;
        // The final "-" sends the text to standard output instead of a file, and -layout keeps
        // words in their printed places.
        text.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
        text.waitForFinished(30000);
        QProcess info;
        info.start(u"pdfinfo"_s, {file});
        info.waitForFinished(30000);
        for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n')) {
            if (line.startsWith(u"Page size:"_s))
                *pageSize = line;
        }
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    // Width greater than height in "Page size:  842 x 595 pts (A4)".
    static bool landscape(const QString &pageSize)
    {
        // The text after the colon splits into 842, x, 595, pts and (A4), so the width is part 0
        // and the height part 2; 842 > 595 is landscape. Fewer than three parts gives false.
        const QStringList parts = pageSize.section(u':', 1).simplified().split(u' ');
        return parts.size() >= 3 && parts.at(0).toDouble() > parts.at(2).toDouble();
    }

private slots:
    void init()
    {
        // wSYSTEM outlives a single test, so it is cleared first. The prints show slot 6 as the
        // operator and slot 23 as the program.
        wSYSTEM.clear();
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"ANNA"_s);
        wSYSTEM.set(6, u"Anna Kowalska"_s);
        wSYSTEM.set(23, u"Czas pracy"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        // Parameters cached while the previous test's database was in use must not be applied to
        // this one.
        ResetSystemParameterCache();
        const int company = insertRow(db(), u"hkontrah"_s,
                                      {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Zakład Mechaniczny"_s},
                                       {u"KON_NAZWA2"_s, u"Poznań"_s}})
                                .toInt();
        // The company's id is generated by the insert, so slot 9 can only be set now; the prints
        // take the company name from that row.
        wSYSTEM.set(9, QString::number(company));
        // Ids left by an earlier test would otherwise look like a choice made in this one.
        ChosenIdList().clear();
    }

    void cleanup()
    {
        // Drops the scripted answers, so none of them replies to a dialog of the next test.
        setModalRunner({});
        // Windows are hidden while the database still exists, because hiding is what makes the
        // skills dictionary close its model.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        m_fixture.reset();
        ResetSystemParameterCache();
    }

    void skillsListFollowsTheTree()
    {
        // Without categories "Wszystkie" stays.
        skill(u"Bez kategorii"_s);
        TMATRYCAF1 &form = MATRYCAF1();
        // The test names new nodes itself, with setText() followed by EdycjaZakonczona(), instead
        // of typing into an editor.
        form.editNewNodes = false;
        QCOMPARE(form.windowTitle(), u"Słownik umiejetności"_s);
        // Set by hand, so the check after showing proves that the window left the choice alone.
        form.RWszystkie->setChecked(true);
        show(form);
        QCOMPARE(form.TREE->topLevelItemCount(), 0);
        QVERIFY(form.RWszystkie->isChecked());
        form.hide();

        // Once categories exist, the next showing switches to RStruktura by itself, although
        // RWszystkie was left checked.
        const int tools = category(u"Narzędzia"_s);
        const int saws = category(u"Piły"_s, tools);
        const int orphan = category(u"Sierota"_s, 999);
        skill(u"Wiertarka"_s, tools);
        skill(u"Piła tarczowa"_s, saws);
        skill(u"Szlifierka"_s, orphan);
        show(form);
        QVERIFY(form.RStruktura->isChecked());
        // Two top items: Narzędzia, which holds Piły, and the added "Pozostałe" after it for the
        // category whose parent 999 does not exist.
        QCOMPARE(form.TREE->topLevelItemCount(), 2);
        QTreeWidgetItem *others = form.TREE->topLevelItem(1);
        QCOMPARE(others->text(0), u"Pozostałe"_s);
        QCOMPARE(others->childCount(), 1);
        QCOMPARE(node(form, u"Piły"_s)->parent(), node(form, u"Narzędzia"_s));
        QVERIFY(node(form, u"Narzędzia"_s)->isExpanded());
        // Under "Sruktura" without a node: every skill, by name.
        QCOMPARE(listed(form.DS, u"PMU_NAZWA"_s),
                 (QStringList{u"Bez kategorii"_s, u"Piła tarczowa"_s, u"Szlifierka"_s, u"Wiertarka"_s}));

        form.TREE->setCurrentItem(node(form, u"Narzędzia"_s));
        // Only skills of the chosen category itself are listed; Piła tarczowa belongs to the
        // subcategory Piły and is left out.
        QCOMPARE(listed(form.DS, u"PMU_NAZWA"_s), QStringList{u"Wiertarka"_s});
        form.TREE->setCurrentItem(node(form, u"Sierota"_s));
        QCOMPARE(listed(form.DS, u"PMU_NAZWA"_s), QStringList{u"Szlifierka"_s});
        // "Pozostałe" and an unsaved node hold no category: skills without one.
        form.TREE->setCurrentItem(others);
        QCOMPARE(listed(form.DS, u"PMU_NAZWA"_s), QStringList{u"Bez kategorii"_s});
        // Adds a node and makes it current. It has no row in stree yet, so the list treats its
        // category as 0.
        form.Nowy();
        QCOMPARE(form.TREE->currentItem()->text(0), u"Nowy"_s);
        QCOMPARE(listed(form.DS, u"PMU_NAZWA"_s), QStringList{u"Bez kategorii"_s});
        // click() also emits clicked(), which setChecked() would not do.
        form.RWszystkie->click();
        QCOMPARE(form.DS->model()->totalRowCount(), 4);

        // The phrase moves to the first name it begins, without filtering.
        form.EFraza->setText(u"Szl"_s);
        QCOMPARE(form.DS->model()->value(form.DS->currentRow(), u"PMU_NAZWA"_s).toString(), u"Szlifierka"_s);
        QCOMPARE(form.DS->model()->totalRowCount(), 4);
        form.EFraza->clear();

        // The cycle shows its text and stores its code.
        const QModelIndex cycle = form.DS->model()->index(0, form.DS->columnOf(u"PMU_CYKL"_s));
        // The cell is in row 0, which is Bez kategorii, the first by name; the SQL below looks for
        // that skill.
        QVERIFY(form.DS->model()->setData(cycle, u"101"_s));
        QCOMPARE(form.DS->model()->data(cycle).toString(), u"pół roku"_s);
        QCOMPARE(scalar(u"SELECT PMU_CYKL FROM mu_umiej WHERE PMU_NAZWA = 'Bez kategorii'"_s), 101);
        // A new skill has category 0 and cycle 0.
        QVERIFY(form.DS->insertRow());
        // Exactly one row fits: Bez kategorii has no category either but now has cycle 101, and
        // the other three skills belong to categories.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mu_umiej WHERE PMU_TREE = 0 AND PMU_CYKL = 0"_s), 1);
        form.hide();
        // Hiding closes the list, so it has to be opened again by the next showing.
        QVERIFY(!form.DS->model()->isOpen());
    }

    void categoriesAreInsertedRenamedMovedAndDeleted()
    {
        const int tools = category(u"Narzędzia"_s);
        TMATRYCAF1 &form = MATRYCAF1();
        form.editNewNodes = false;
        show(form);
        form.TREE->setCurrentItem(nullptr);

        // A child with no node selected is a top-level category.
        form.NowyPodrzedny();
        QTreeWidgetItem *top = form.TREE->currentItem();
        QVERIFY(!top->parent());
        top->setText(0, u"Maszyny"_s);
        // Ending the edit is what stores the node: a row is inserted with the text just set, and
        // from then on categoryOf() gives its id.
        form.EdycjaZakonczona(top);
        const int machines = TMATRYCAF1::categoryOf(top);
        QVERIFY(machines > 0);
        QCOMPARE(scalar(u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID AND TRE_TREE = 2"_s, {{u":ID"_s, machines}}), 0);

        // A child takes its parent's category.
        form.TREE->setCurrentItem(top);
        form.NowyPodrzedny();
        QTreeWidgetItem *child = form.TREE->currentItem();
        QCOMPARE(child->parent(), top);
        QVERIFY(top->isExpanded());
        child->setText(0, u"Prasy"_s);
        form.EdycjaZakonczona(child);
        const int presses = TMATRYCAF1::categoryOf(child);
        QCOMPARE(scalar(u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, presses}}), machines);
        // Renaming edits the row.
        child->setText(0, u"Prasy hydrauliczne"_s);
        form.EdycjaZakonczona(child);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM stree WHERE TRE_NAZWA = 'Prasy hydrauliczne'"_s), 1);
        // Narzędzia, Maszyny and Prasy hydrauliczne; a rename that inserted a row would make it 4.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM stree"_s), 3);

        // Dropped into its own subtree a node stays; elsewhere it moves.
        form.TREE->setCurrentItem(top);
        // The first target is the moved node's own child, the second the node itself; accepting
        // either would close a cycle.
        form.PrzeniesKategorie(top, child);
        form.PrzeniesKategorie(top, top);
        QVERIFY(!top->parent());
        QCOMPARE(scalar(u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, machines}}), 0);
        QTreeWidgetItem *toolsNode = node(form, u"Narzędzia"_s);
        form.PrzeniesKategorie(top, toolsNode);
        QCOMPARE(top->parent(), toolsNode);
        QCOMPARE(scalar(u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, machines}}), tools);
        // A null target means the top level, stored as parent 0.
        form.PrzeniesKategorie(top, nullptr);
        QVERIFY(!top->parent());
        QCOMPARE(scalar(u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, machines}}), 0);

        // "Kasuj" asks; the subtree leaves the tree, the subcategory keeps its parent.
        form.TREE->setCurrentItem(top);
        {
            // The script covers one question and its answer, here a refusal. The block ends it
            // before the next script is created.
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować pozycję Maszyny"_s, false, u"Program"_s);
            form.Kasuj();
        }
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM stree"_s), 3);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować pozycję Maszyny"_s, true, u"Program"_s);
            form.Kasuj();
        }
        QVERIFY(!node(form, u"Maszyny"_s));
        QVERIFY(!node(form, u"Prasy hydrauliczne"_s));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, machines}}), 0);
        QCOMPARE(scalar(u"SELECT TRE_IDN FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, presses}}), machines);
        // The next showing hangs it under "Pozostałe".
        form.hide();
        // Showing reads the categories again. The parent id of this one now points to no row, the
        // same case as a parent that never existed.
        show(form);
        QCOMPARE(node(form, u"Prasy hydrauliczne"_s)->parent()->text(0), u"Pozostałe"_s);

        // A node whose row has gone stores nothing when edited or dragged.
        QTreeWidgetItem *stale = node(form, u"Narzędzia"_s);
        // The row goes without the window knowing, so the node still carries an id that no longer
        // exists.
        db::execute(db(), u"DELETE FROM stree WHERE TRE_ID = :ID"_s, {{u":ID"_s, tools}});
        stale->setText(0, u"Nowe narzędzia"_s);
        form.EdycjaZakonczona(stale);
        form.PrzeniesKategorie(stale, nullptr);
        // Only Prasy hydrauliczne is left: neither the rename nor the move has put Narzędzia back.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM stree"_s), 1);
        form.hide();
    }

    void skillsDroppedOnACategoryAndChosen()
    {
        const int tools = category(u"Narzędzia"_s);
        // The list sorts by name, not by insertion: Prasa is row 0, Tokarka row 1 and Wiertarka
        // row 2. The row numbers below depend on this.
        const int drill = skill(u"Wiertarka"_s);
        const int lathe = skill(u"Tokarka"_s);
        const int press = skill(u"Prasa"_s);
        TMATRYCAF1 &form = MATRYCAF1();
        form.editNewNodes = false;
        show(form);
        form.RWszystkie->click();
        GridQueryModel *model = form.DS->model();
        QCOMPARE(listed(form.DS, u"PMU_NAZWA"_s), (QStringList{u"Prasa"_s, u"Tokarka"_s, u"Wiertarka"_s}));

        // On "Pozostałe"-like nodes without a category nothing happens.
        form.Nowy();
        // This mark outlives the drop that does nothing, so together with row 1, marked later, two
        // skills move.
        model->setMarked(0, true);
        form.PrzypiszUmiejetnosci(form.TREE->currentItem());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mu_umiej WHERE PMU_TREE <> 0"_s), 0);
        // The marked skills move and the marks are cleared.
        model->setMarked(1, true);
        form.PrzypiszUmiejetnosci(node(form, u"Narzędzia"_s));
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM mu_umiej WHERE PMU_TREE = :T"_s, {{u":T"_s, tools}}), 2);
        // Wiertarka was not marked and stays without a category.
        QCOMPARE(scalar(u"SELECT PMU_TREE FROM mu_umiej WHERE PMU_ID = :ID"_s, {{u":ID"_s, drill}}), 0);
        QCOMPARE(form.DS->model()->markedCount(), 0);
        // With nothing marked the current skill alone moves.
        form.RWszystkie->click();
        // Row 2 is Wiertarka, the one skill not yet moved.
        form.DS->setCurrentRow(2);
        form.PrzypiszUmiejetnosci(node(form, u"Narzędzia"_s));
        QCOMPARE(scalar(u"SELECT PMU_TREE FROM mu_umiej WHERE PMU_ID = :ID"_s, {{u":ID"_s, drill}}), tools);

        // The training programme is edited in the memo editor and stored.
        form.DS->setCurrentRow(0);
        QString programTitle;
        // The answer runs inside ProgramSzkolenia(), while the dialog is open. It captures
        // programTitle by reference, so that variable has to outlive the call.
        test::answerModal<TSYSF34>([&programTitle](TSYSF34 &dialog) {
            programTitle = dialog.windowTitle();
            dialog.DBMemo1->setPlainText(u"Zasady bezpiecznej pracy"_s);
            dialog.accept();
        });
        form.ProgramSzkolenia();
        QCOMPARE(programTitle, u"Program szkolenia"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT PMU_PROGRAM FROM mu_umiej WHERE PMU_ID = :ID"_s, {{u":ID"_s, press}})
                     .toString(),
                 u"Zasady bezpiecznej pracy"_s);
        QVERIFY(!SYSF34().ZRODLO);

        // "Przenieś" hands back the marked skills; without marks nothing.
        form.RWszystkie->click();
        model->setMarked(1, true);
        model->setMarked(2, true);
        // A leftover id, there to prove that "Przenieś" replaces the list instead of adding to it.
        ChosenIdList() = {77};
        form.BPrzenies->click();
        QVERIFY(!form.isVisible());
        // The ids come in row order, Tokarka before Wiertarka, not in the order of insertion,
        // where drill was first.
        QCOMPARE(ChosenIdList(), (TypID{lathe, drill}));
        show(form);
        // No marks are left after the new showing, so the two ids handed over before are cleared
        // rather than returned again.
        form.BPrzenies->click();
        QVERIFY(ChosenIdList().isEmpty());
    }

    void positionsCountAndRequireSkills()
    {
        // The sort keys put Magazynier in row 0 and Spawacz in row 1, against the order of
        // insertion.
        const int welder = position(u"Spawacz"_s, u"20"_s, 3);
        position(u"Magazynier"_s, u"10"_s, 1);
        // Two visible employees and one hidden, tied to the position only by its name in KON_SD.
        for (int hidden : {0, 0, 1})
            insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}, {u"KON_SD"_s, u"Spawacz"_s}, {u"KON_WIDOK"_s, hidden}});
        const int safety = skill(u"BHP"_s);
        const int welding = skill(u"Spawanie MAG"_s);

        TMATRYCAF2 &form = MATRYCAF2();
        QCOMPARE(form.windowTitle(), u"Słownik stanowisk"_s);
        show(form);
        DataGrid *grid = form.DS;
        QCOMPARE(listed(grid, u"SLO_KOD"_s), (QStringList{u"Magazynier"_s, u"Spawacz"_s}));
        QStringList captions;
        for (const QString &field : grid->fieldsInDisplayOrder(true))
            captions.append(grid->captionOf(grid->columnOf(field)));
        QCOMPARE(captions, (QStringList{u"Ozn."_s, u"Sortowanie"_s, u"Stanowisko"_s, u"Grupa"_s, u"Podlega pod"_s,
                                        u"Jednostka nadrzędna"_s, u"Maszyna"_s, u"Stanowisk"_s, u"Zmian"_s,
                                        u"Wymaganych"_s, u"Obecna"_s, u"Potrzeb"_s}));
        QCOMPARE(grid->model()->headerData(grid->columnOf(u"ILOSC"_s), Qt::Horizontal, GridQueryModel::GroupHeaderRole)
                     .toString(),
                 u"Osób"_s);
        grid->setCurrentRow(1);
        // The hidden employee does not count: 2 are present, and 3 required less 2 leaves a need
        // of 1.
        QCOMPARE(grid->model()->value(1, u"ILOSC"_s).toInt(), 2);
        QCOMPARE(grid->model()->value(1, u"POTRZEBA"_s).toDouble(), 1.0);

        // Workplaces and shifts give the persons required, and the need follows.
        GridQueryModel *model = grid->model();
        QVERIFY(model->setData(model->index(1, grid->columnOf(u"SLO_LICZBA1"_s)), 4));
        QVERIFY(model->setData(model->index(1, grid->columnOf(u"SLO_LICZBA2"_s)), 3));
        // QTRY_COMPARE keeps the event loop running while it waits, so a refresh may arrive after
        // setData() has returned. 4 x 3 is 12, and the full twelve adds one, giving 13; less the 2
        // present, the need is 11.
        QTRY_COMPARE(model->value(1, u"SLO_LICZBA3"_s).toInt(), 13);
        QTRY_COMPARE(model->value(1, u"POTRZEBA"_s).toDouble(), 11.0);
        // The refresh has to keep the same position current, since the skills chosen next are
        // added to it.
        QCOMPARE(form.currentPosition(), welder);

        // Skills chosen in the dictionary are required once each.
        QList<TypID> offered;
        // The answer reads this variable by reference each time the dictionary opens, so assigning
        // to it later changes the second reply.
        TypID answer{welding, safety};
        test::answerModal<TMATRYCAF1>([&](TMATRYCAF1 &) {
            // Records what the dictionary finds on opening. Both times the list has to be empty,
            // with nothing left from the choice before.
            offered.append(ChosenIdList());
            ChosenIdList() = answer;
            return QDialog::Accepted;
        });
        form.SlownikUmiejetnosci();
        answer = {safety};
        form.SlownikUmiejetnosci();
        QCOMPARE(offered, (QList<TypID>{{}, {}}));
        QVERIFY(ChosenIdList().isEmpty());
        // BHP was chosen twice but linked once, so the second choice leaves the count at 2.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM strans WHERE TRS_TYP = 22 AND TRS_PID = :P"_s, {{u":P"_s, welder}}), 2);
        QCOMPARE(listed(form.DSU, u"PMU_NAZWA"_s), (QStringList{u"BHP"_s, u"Spawanie MAG"_s}));
        // Another position shows its own.
        grid->setCurrentRow(0);
        // Magazynier requires nothing, so its list is empty; back on Spawacz both skills are there
        // again.
        QCOMPARE(form.DSU->model()->totalRowCount(), 0);
        grid->setCurrentRow(1);
        QCOMPARE(form.DSU->model()->totalRowCount(), 2);

        // The prints, read back from their PDF.
        QString pageSize;
        const QString positions = pdfText(form.positionsPrint(), &pageSize);
        // Company, operator and program come from the wSYSTEM slots filled in init(), the two
        // positions from the grid.
        for (const QString &expected : {u"Stanowiska"_s, u"Zakład Mechaniczny"_s, u"Operator : Anna Kowalska"_s,
                                        u"Program : Czas pracy"_s, u"Spawacz"_s, u"Magazynier"_s})
            QVERIFY2(positions.contains(expected), qPrintable(expected));
        QVERIFY2(landscape(pageSize), qPrintable(pageSize));
        QCOMPARE(form.positionsPrint().title, u"ORB - Stanowiska"_s);
        // The title takes the name of the current position, so row 1 has to be current at this
        // point.
        const ReportDocument skillsPrint = form.requiredSkillsPrint();
        QCOMPARE(skillsPrint.title, u"ORB - Wykaz umiejętności dla stanowiska: Spawacz"_s);
        const QString skills = pdfText(skillsPrint, &pageSize);
        for (const QString &expected : {u"Wykaz umiejętności dla stanowiska: Spawacz"_s, u"Spawanie MAG"_s})
            QVERIFY2(skills.contains(expected), qPrintable(expected));
        QVERIFY2(!landscape(pageSize), qPrintable(pageSize));
        // Marked rows alone print; the preview sees a white grid, then its colours come back.
        model->setMarked(0, true);
        // Kept from before the click, because printing changes the look of the grid and has to
        // restore it.
        const GridAppearance colours = grid->appearance();
        QStringList previewed;
        GridAppearance whilePreviewed;
        ReportDocument previewedDocument;
        test::answerModal<ReportPreview>([&](ReportPreview &preview) {
            // Runs while the click is still waiting for the preview, the moment at which the grid
            // is white.
            whilePreviewed = grid->appearance();
            // Kept in a variable of the test, so the document can be turned into a PDF after the
            // preview has closed.
            previewedDocument = preview.document();
            previewed.append(previewedDocument.title);
            return QDialog::Rejected;
        });
        form.BDrukuj->click();
        QCOMPARE(previewed, QStringList{u"ORB - Stanowiska"_s});
        QCOMPARE(whilePreviewed.color, qint64(0xFFFFFF));
        QVERIFY(!whilePreviewed.stripes);
        const QString previewedText = pdfText(previewedDocument, &pageSize);
        QVERIFY(previewedText.contains(u"Magazynier"_s));
        QVERIFY(!previewedText.contains(u"Spawacz"_s));
        QCOMPARE(grid->appearance(), colours);
        model->clearMarks();

        // "Kasuj" removes the current required skill without asking.
        form.DSU->setCurrentRow(0);
        // Row 0 is BHP, first by name, so Spawanie MAG is what remains.
        form.BKasuj->click();
        QCOMPARE(listed(form.DSU, u"PMU_NAZWA"_s), QStringList{u"Spawanie MAG"_s});

        // A double click lists the persons trained for the position.
        QStringList opened;
        // TSYSF is a list window used under several names, so the answer is tied to the object
        // name MATRYCAF7 as well as to the type.
        test::answerWindow<TSYSF>(u"MATRYCAF7"_s, [&opened](TSYSF &list) {
            opened.append(list.TYTUL);
            return QDialog::Rejected;
        });
        // Stands in for the double click; row 1 is Spawacz, whose name then appears in the title.
        emit grid->rowActivated(1);
        QCOMPARE(opened, QStringList{u"Osoby przeszkolone do pracy na stanowisku: Spawacz"_s});

        // "Przenieś" hands back the marked positions.
        model->setMarked(1, true);
        form.BPrzenies->click();
        QCOMPARE(ChosenIdList(), TypID{welder});
    }

    void trainedPersonsList()
    {
        const int welder = position(u"Spawacz"_s, u"10"_s);
        // One visible person at level 2, one hidden at level 3 and one visible at level 3, entered
        // out of alphabetical order.
        for (const auto &[name, hidden, level] : {std::tuple{u"Nowak Jan"_s, 0, 2}, std::tuple{u"Kowal Ewa"_s, 1, 3},
                                                  std::tuple{u"Adamska Ola"_s, 0, 3}}) {
            const int person = insertRow(db(), u"hkontrah"_s,
                                         {{u"KON_TYP"_s, u"P"_s}, {u"KON_SKROT"_s, name}, {u"KON_WIDOK"_s, hidden}})
                                   .toInt();
            insertRow(db(), u"strans"_s,
                      {{u"TRS_TYP"_s, 21}, {u"TRS_PID"_s, person}, {u"TRS_RID"_s, welder}, {u"TRS_WARTOSC"_s, level}});
        }
        TSYSF &list = PreparePersonsTrainedForPosition(welder, u"Spawacz"_s);
        QCOMPARE(list.objectName(), u"MATRYCAF7"_s);
        QCOMPARE(list.TYTUL, u"Osoby przeszkolone do pracy na stanowisku: Spawacz"_s);
        // A child widget reports itself as not visible while its window is hidden, so the
        // Sterowanie checks mean something only once the list is shown.
        show(list);
        for (QAction *a : {list.Action1, list.Action2, list.Action3, list.Action4, list.Action5, list.Action6,
                           list.Action9})
            QVERIFY2(!a->isVisible(), qPrintable(a->text()));
        QVERIFY(!list.Sterowanie1->isVisible());
        QVERIFY(!list.Sterowanie2->isVisible());
        QVERIFY(!list.DS->isColumnVisible(u"ID"_s));
        // Sorted by name; Kowal Ewa is missing because she is hidden, despite her level 3.
        QCOMPARE(listed(list.DS, u"KON_SKROT"_s), (QStringList{u"Adamska Ola"_s, u"Nowak Jan"_s}));
        const int levelColumn = list.DS->columnOf(u"TRS_WARTOSC"_s);
        // The cell shows a text for the stored level: 3 for Adamska Ola in row 0, 2 for Nowak Jan
        // in row 1.
        QCOMPARE(list.QS->data(list.QS->index(0, levelColumn)).toString(), u"może szkolić"_s);
        QCOMPARE(list.QS->data(list.QS->index(1, levelColumn)).toString(), u"samodzielnie"_s);
        list.reject();
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the complete class.
TMR_TEST_MAIN(SkillsMatrixWindowsTest)
#include "test_skills_matrix_windows.moc"
