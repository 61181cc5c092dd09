/*
 * Drives the register editor, the form editor and the user picker as a user would, then reads the
 * database to see what was stored. Modal windows are answered by callbacks registered before the
 * window is opened; the callback acts on the window and returns its result. The session lives in
 * the global wSYSTEM slots, which init() fills for an administrator and logInAsMarek() changes for
 * an ordinary user. The windows are reached by reference and can outlast a test, so cleanup()
 * hides them before the database goes.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_modals.h"

#include "admin/ui/admin_windows.h"
#include "admin/ui/users/rights_editors.h"
#include "admin/ui/users/users_window.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/rights.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/list_window.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>
#include <QTableView>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::admin;

// The rights editors and the user picker driven offscreen: typed lists
// stored with their ";", the picker's marks and answers, a cancelled pick,
// form rows typed in the grid, and the rights they give.
class RightsEditorsWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    int m_company = 0;

    QSqlDatabase db() const { return m_fixture->db(); }

    // A failed QVERIFY returns from this helper only; the calling test carries on, though it is
    // marked as failed.
    static void show(TSYSF &list)
    {
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }

    // Finds a row by the stored value, not the displayed text, and gives -1 when there is none.
    // Only the stored side is trimmed, so the value searched for must have no outer blanks.
    // Callers look the row up again after an edit instead of trusting an old number.
    static int rowOf(TSYSF &list, const QString &field, const QVariant &value)
    {
        for (int row = 0; row < list.QS->totalRowCount(); ++row) {
            if (list.QS->value(row, field).toString().trimmed() == value.toString())
                return row;
        }
        return -1;
    }

    // Writes through the model's setData, the way a cell editor commits its text, so the column's
    // own completing and saving take part. The result tells whether the model took the value.
    static bool type(TSYSF &list, int row, const QString &field, const QString &text)
    {
        return list.QS->setData(list.QS->index(row, list.DS->columnOf(field)), text);
    }

    QString stored(const QString &sql, const QVariant &id) const
    {
        return db::selectValue(db(), sql, {{u":ID"_s, id}}).toString();
    }

    // Files the register under m_company, so init() must have created the company first. Returns
    // the new row's key, which the tests use to find the row in the grid and in SQL.
    int addRegister(const QString &kind, const QString &name)
    {
        return insertRow(db(), u"hrejestry"_s,
                         {{u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, name}, {u"REJ_FIR_ID"_s, m_company},
                          {u"REJ_NUMERATOR"_s, 2}})
            .toInt();
    }

    // Runs the picker with `act` standing for the user; its answer.
    QString pick(const QString &list, const std::function<void(TSYSF &)> &act)
    {
        test::answerModal<TSYSF>([&](TSYSF &picker) {
            show(picker);
            act(picker);
            // Steps that leave the picker open count as a cancelled pick, so an empty lambda is
            // enough to test cancelling.
            if (picker.isVisible())
                picker.reject();
            return picker.result();
        });
        const QString answer = PickUsers(list);
        // The registered answer holds act by reference, so it is removed before act goes out of
        // scope.
        setModalRunner({});
        return answer;
    }

    // Collects the nicks in grid order, not in the order they were marked. Rows hidden by a filter
    // are not among the rows walked here.
    static QStringList markedNicks(TSYSF &picker)
    {
        QStringList nicks;
        for (int row = 0; row < picker.QS->totalRowCount(); ++row) {
            if (picker.QS->isMarked(row))
                nicks.append(picker.QS->value(row, u"UZY_NICK"_s).toString());
        }
        return nicks;
    }

    // Slot 0 holds the level, slot 1 the administrator flag and slot 2 the nick. Slot 9 is left
    // alone, so the company stays the one chosen in init().
    void logInAsMarek()
    {
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"MAREK"_s);
    }

private slots:
    void init()
    {
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        m_company = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma"_s}}).toInt();
        // The company's key is known only after its row is inserted, so slot 9 is set here and not
        // with the other slots above.
        wSYSTEM.set(9, QString::number(m_company));
        // Four users in all. The picker tests count on this number, and "$SYS" is listed there
        // like the others.
        for (const QString &nick : {u"MAREK"_s, u"OLA"_s, u"ZOE"_s, u"$SYS"_s})
            insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, nick}, {u"UZY_NAZWISKO"_s, nick}, {u"UZY_HASLO"_s, u""_s}});
    }

    void cleanup()
    {
        // The editors are shared windows that stay alive between tests, so they are hidden while
        // their database still exists.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        setModalRunner({});
        m_fixture.reset();
        wSYSTEM.clear();
    }

    void registerEditor()
    {
        const int invoices = addRegister(u"FSK"_s, u"Faktury krajowe"_s);
        const int board = addRegister(u"PF "_s, u"Zarząd"_s);
        // Slot 16 is set before the editor is prepared.
        wSYSTEM.set(16, u"1"_s);
        TSYSF &editor = PrepareRegisterRightsEditor();
        QCOMPARE(editor.objectName(), u"UPRF3"_s);
        show(editor);
        QCOMPARE(editor.windowTitle(), u"[UPRF3] Uprawnienia do Rejestrów i Katalogów"_s);
        QVERIFY(editor.klaw1->isVisible());
        QCOMPARE(editor.klaw1->text(),
                 u"Symbole użytkowników wpisujemy rozdzielając średnikiem bez spacji - ! jeżeli widzi tylko swoje"_s);
        for (QAction *a : {editor.Action1, editor.Action2, editor.Action3, editor.Action4, editor.Action5,
                           editor.Action6})
            QVERIFY2(!a->isVisible(), qPrintable(a->text()));
        // The company's registers and its three catalogues.
        QCOMPARE(editor.QS->totalRowCount(), 5);
        // The grid shows a register kind by its description while the row keeps the code: "FSK" is
        // displayed as "Faktura Sprzedaży kraj". The name column can be read but not edited here.
        const int fsk = rowOf(editor, u"ID"_s, invoices);
        QCOMPARE(editor.QS->data(editor.QS->index(fsk, editor.DS->columnOf(u"REJ_OZN"_s))).toString(),
                 u"Faktura Sprzedaży kraj"_s);
        QVERIFY(!(editor.QS->flags(editor.QS->index(fsk, editor.DS->columnOf(u"REJ_NAZWA"_s))) & Qt::ItemIsEditable));

        // Typed lists get their ";"; blanks are stored as typed.
        QVERIFY(type(editor, fsk, u"REJ_UPR3"_s, u"MAREK;OLA"_s));
        QCOMPARE(stored(u"SELECT REJ_UPR3 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, invoices), u"MAREK;OLA;"_s);
        QVERIFY(type(editor, rowOf(editor, u"ID"_s, invoices), u"REJ_UPR4"_s, u"   "_s));
        QCOMPARE(stored(u"SELECT REJ_UPR4 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, invoices), u"   "_s);
        // Leaves "MAREK!;" in REJ_UPR2 as the only list naming him, since the two lines below
        // empty the lists tried before. The rights check at the end of the test depends on this.
        QVERIFY(type(editor, rowOf(editor, u"ID"_s, invoices), u"REJ_UPR2"_s, u"MAREK!"_s));
        QVERIFY(type(editor, rowOf(editor, u"ID"_s, invoices), u"REJ_UPR3"_s, u""_s));
        QVERIFY(type(editor, rowOf(editor, u"ID"_s, invoices), u"REJ_UPR4"_s, u""_s));

        // A double click on a rights cell picks users; a cancelled pick keeps the list.
        const int pf = rowOf(editor, u"ID"_s, board);
        // The entry starts with "!" and without a leading ";", so a cancelled pick that rewrote
        // the list in the picker's own form would be noticed.
        QVERIFY(type(editor, pf, u"REJ_UPR1"_s, u"OLA!;"_s));
        int picks = 0;
        // Stands for a double click: the row and cell are made current, then the editor's handler
        // is called directly. The handler takes its column from the current cell. picks counts how
        // often the picker really opened.
        const auto doubleClick = [&](const QString &field, const std::function<void(TSYSF &)> &act) {
            test::answerModal<TSYSF>([&](TSYSF &picker) {
                ++picks;
                show(picker);
                act(picker);
                if (picker.isVisible())
                    picker.reject();
                return picker.result();
            });
            const int row = rowOf(editor, u"ID"_s, board);
            editor.DS->setCurrentRow(row);
            editor.DS->view()->setCurrentIndex(editor.QS->index(row, editor.DS->columnOf(field)));
            editor.OKNO(nullptr);
        };
        doubleClick(u"REJ_UPR1"_s, [](TSYSF &) {});
        QCOMPARE(picks, 1);
        QCOMPARE(stored(u"SELECT REJ_UPR1 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, board), u"OLA!;"_s);
        // The name is not a rights column, so the handler opens no picker and the count stays at
        // 1.
        doubleClick(u"REJ_NAZWA"_s, [](TSYSF &) {});
        QCOMPARE(picks, 1);
        doubleClick(u"REJ_UPR1"_s, [](TSYSF &picker) {
            // With no marks at all the answer falls back to the current row. OLA is current, so
            // the stored "OLA!;" is replaced by ";OLA;".
            picker.QS->clearMarks();
            picker.DS->setCurrentRow(rowOf(picker, u"UZY_NICK"_s, u"OLA"_s));
            picker.Action9->trigger();
        });
        QCOMPARE(stored(u"SELECT REJ_UPR1 FROM hrejestry WHERE REJ_REJESTR = :ID"_s, board), u";OLA;"_s);
        editor.reject();

        // MAREK (level 4, no administrator): own invoices to edit; nothing of the board's.
        logInAsMarek();
        // The "!" in "MAREK!;" limits him to his own entries, which shows as the negative result
        // -2. The board's only list names OLA, so MAREK gets 0 there.
        QCOMPARE(RegisterRights(u"FSK"_s, invoices, false, 4), -2);
        QCOMPARE(RegisterRights(QString(), board, false, 4), 0);
    }

    void editorForAnotherCompany()
    {
        TSYSF &editor = PrepareRegisterRightsEditor();
        show(editor);
        // This company has no registers of its own in this test, so the three rows are the
        // catalogues added while the editor was prepared.
        QCOMPARE(editor.QS->totalRowCount(), 3);
        editor.reject();
        wSYSTEM.set(9, u"77"_s);
        TSYSF &again = PrepareRegisterRightsEditor();
        // Preparing again hands back the same window object, so it has to read the rows of the
        // company now in slot 9. Three rows for each company make the six counted at the end.
        QCOMPARE(&again, &editor);
        show(again);
        QCOMPARE(again.QS->totalRowCount(), 3);
        again.reject();
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hrejestry"_s).toInt(), 6);
    }

    void picker()
    {
        QString marked;
        const QString withZoe = pick(u"OLA"_s, [&](TSYSF &picker) {
            QCOMPARE(picker.objectName(), u"UPRF5"_s);
            QCOMPARE(picker.QS->totalRowCount(), 4);
            QCOMPARE(markedNicks(picker), QStringList{u"OLA"_s});
            // OLA is already marked from the starting list; ZOE is added to her, and the answer
            // holds both in grid order.
            picker.QS->setMarked(rowOf(picker, u"UZY_NICK"_s, u"ZOE"_s), true);
            picker.Action9->trigger();
        });
        QCOMPARE(withZoe, u";OLA;ZOE;"_s);

        // Letter case counts: "ola;" marks nobody.
        const QString current = pick(u"ola;"_s, [](TSYSF &picker) {
            QCOMPARE(markedNicks(picker), QStringList());
            // As nobody is marked, the pick takes the current row, MAREK. The unmatched "ola" does
            // not survive into the answer.
            picker.DS->setCurrentRow(rowOf(picker, u"UZY_NICK"_s, u"MAREK"_s));
            picker.Action9->trigger();
        });
        QCOMPARE(current, u";MAREK;"_s);

        // A cancelled pick answers with an empty string, not with the list it was given, so the
        // caller must keep the old value itself.
        QCOMPARE(pick(u"OLA;ZOE;"_s, [](TSYSF &) {}), QString());
    }

    // Reading the list again (a column filter set and cleared) keeps the
    // marks as the administrator changed them, not as the list started.
    void pickerMarksSurviveReread()
    {
        const QString answer = pick(u"OLA;MAREK;"_s, [](TSYSF &picker) {
            // The marks now differ from the starting list in both directions: one taken off, one
            // added. Marks rebuilt from "OLA;MAREK;" would therefore show up below.
            picker.QS->setMarked(rowOf(picker, u"UZY_NICK"_s, u"OLA"_s), false);
            picker.QS->setMarked(rowOf(picker, u"UZY_NICK"_s, u"ZOE"_s), true);
            picker.FiltrKolumna = u"UZY_NICK"_s;
            picker.FiltrEdit->setText(u"Z"_s);
            // The filter "Z" leaves one row, ZOE. MAREK's mark has to be remembered while his row
            // is out of the list, because he is expected again once the filter is cleared.
            picker.FiltrEditAccepted();
            QCOMPARE(picker.QS->totalRowCount(), 1);
            QCOMPARE(markedNicks(picker), QStringList{u"ZOE"_s});
            picker.FiltrKolumnyKasujClick();
            QCOMPARE(picker.QS->totalRowCount(), 4);
            QCOMPARE(markedNicks(picker), (QStringList{u"MAREK"_s, u"ZOE"_s}));
            picker.Action9->trigger();
        });
        QCOMPARE(answer, u";MAREK;ZOE;"_s);
    }

    void pickerWithoutUsers()
    {
        // With no row to mark or to stand on, Action9 has nothing to answer with and leaves the
        // picker open. pick() then rejects it, which gives the empty string.
        db::execute(db(), u"DELETE FROM snick"_s);
        QCOMPARE(pick(QString(), [](TSYSF &picker) {
                     picker.Action9->trigger();
                     QVERIFY(picker.isVisible());
                 }),
                 QString());
    }

    void formEditor()
    {
        TSYSF &editor = PrepareFormRightsEditor();
        QCOMPARE(editor.objectName(), u"UPRF4"_s);
        show(editor);
        QCOMPARE(editor.DS->toolTip(), u"Symbole użytkowników wpisujemy rozdzielając średnikiem"_s);
        QCOMPARE(editor.QS->totalRowCount(), 0);
        // The new row is written at once and its cells are then typed one by one. All three edits
        // go to the same row number, taken from the grid after the insert.
        QVERIFY(editor.DS->insertRow());
        const int row = editor.DS->currentRow();
        QVERIFY(type(editor, row, u"SLO_KOD"_s, u"TSYSF7"_s));
        QVERIFY(type(editor, row, u"SLO_NAZWA"_s, u"Action3"_s));
        QVERIFY(type(editor, row, u"SLO_PAR2"_s, u"MAREK"_s));
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_PAR2 FROM slownik WHERE SLO_SLOWNIK = 10000 AND SLO_KOD = 'TSYSF7'"_s)
                     .toString(),
                 u"MAREK;"_s);
        // A row left untouched is dropped again.
        QVERIFY(editor.DS->insertRow());
        // Only the row with a typed code may remain, which is the single row counted after the
        // editor closes.
        QVERIFY(editor.DS->dropUntouchedNewRow());
        editor.reject();
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 10000"_s).toInt(), 1);

        logInAsMarek();
        // The row for TSYSF7 and Action3 names MAREK in SLO_PAR2, which gives him 2. OLA is in no
        // list of that row and gets 1.
        QCOMPARE(FormObjectRights(u"TSYSF7"_s, u"Action3"_s), 2);
        wSYSTEM.set(2, u"OLA"_s);
        QCOMPARE(FormObjectRights(u"TSYSF7"_s, u"Action3"_s), 1);
    }

    void usersListOffersTheEditors()
    {
        installWindows();
        // The openers are global, so they are put back to empty on every way out, including a
        // failed check that returns early.
        const auto restore = qScopeGuard([] {
            setOpener(RegisterRightsEditorOpener, std::function<void(QWidget *)>());
            setOpener(FormRightsEditorOpener, std::function<void(QWidget *)>());
        });
        TSYSF7 list;
        // Calls the show handler directly: the test needs only the state it gives the actions, not
        // a running modal window. FormHide() is its counterpart at the end.
        list.FormShow();
        QVERIFY(list.Action6->isVisible());
        QCOMPARE(list.Action6->text(), u"Rejestry i Katalogi"_s);
        list.FormHide();
    }
};

TMR_TEST_MAIN(RightsEditorsWindowTest)
#include "test_rights_editors_window.moc"
