/*
 * Drives the company letter list and the internal order list through their real widgets and checks
 * rows, rights, deletion, printing and module calls. Before each test the session slots in wSYSTEM
 * are reset and a new database gets one register of each kind; the tests add documents, prepare a
 * list, show it and trigger its actions. Module calls are read back as text from slot 44, which a
 * test empties before the action it measures. The list windows are handed out by reference and not
 * owned here, so cleanup hides them before the database goes.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/grid/list_window.h"
#include "registers/ui/documents/company_letter_window.h"
#include "registers/ui/documents/letter_lists.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

namespace {

// Types into an edit as the user would (the binder hands it over).
void type(QLineEdit *edit, const QString &text)
{
    // Focus and a full selection come first, so that the keystrokes reach this edit and replace
    // its old text instead of adding to it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// The letter and internal-order lists offscreen, with a test library of
// the suite's invoicing, contractor and purchases modules recording every
// call and its wPARAM.
class LetterListsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;
    // Ids of the two registers that init() inserts; they are set anew for each test along with the
    // database.
    int m_letters = 0;
    int m_orders = 0;

    // Usable only between init() and cleanup(), as the fixture pointer is empty outside them.
    QSqlDatabase db() const { return m_fixture->db(); }

    // The kind and the register id overwrite entries of the same name in the given values. Returns
    // the new document's id, which the tests use as row key and expect in module calls.
    int addDocument(const QString &kind, int registerId, const QVariantMap &values)
    {
        QVariantMap row = values;
        row.insert(u"GLO_OZN"_s, kind);
        row.insert(u"GLO_REJESTR"_s, registerId);
        return insertRow(db(), u"hglowka"_s, row).toInt();
    }

    int addLetter(const QString &symbol, const QVariantMap &values = {})
    {
        QVariantMap row = values;
        row.insert(u"GLO_SYMBOL"_s, symbol);
        // A test that doesn't care about dates gets 5 May 2025, 10:00; a date passed in the values
        // is kept.
        if (!row.contains(u"GLO_DATA_WYS"_s))
            row.insert(u"GLO_DATA_WYS"_s, QDateTime(QDate(2025, 5, 5), QTime(10, 0)));
        return addDocument(u"PF "_s, m_letters, row);
    }

    // A closed query gives -1, so a list that was never read can't pass for an empty one with 0
    // rows.
    int rows(TSYSF &list) const
    {
        return list.QS->isOpen() ? list.QS->totalRowCount() : -1;
    }

    // Symbols come in row order, so comparing them checks the sorting of the list as well as its
    // content.
    QStringList symbols(TSYSF &list) const
    {
        QStringList list_;
        for (int row = 0; row < list.QS->totalRowCount(); ++row)
            list_.append(list.QS->value(row, u"GLO_SYMBOL"_s).toString());
        return list_;
    }

    // A failing QVERIFY returns from this helper only; the calling test carries on with its next
    // line.
    static void show(TSYSF &list)
    {
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }

    // Each recorded call reads NAME(arguments) and ends with a semicolon, so several calls stand
    // in one string in the order they were made.
    static QString calls()
    {
        return wSYSTEM.get(44);
    }

    // The list with the year and month boxes cleared (they start on the
    // working date's month).
    static TSYSF &unbounded(TSYSF &list)
    {
        // The blockers must exist before the boxes change, so that no toggled signal goes out from
        // them. Tests call this before show(), except when they set the boxes themselves later.
        const QSignalBlocker year(list.SROK);
        const QSignalBlocker month(list.SMC);
        list.SROK->setChecked(false);
        list.SMC->setChecked(false);
        return list;
    }

private slots:
    void initTestCase()
    {
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void init()
    {
        // wSYSTEM outlives a test, so values left by the previous one are dropped before the
        // defaults are set.
        wSYSTEM.clear();
        // Slot 0 is the user's right level: at 4 deleting is allowed, at 3 it is refused. Tests
        // lower it where they need to.
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"0"_s);
        // The nick is lower case on purpose of comparison: documents issued by "EWA" and by "ewa"
        // both count as this user's.
        wSYSTEM.set(2, u"ewa"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
        // Parameters cached from the previous test's database must not be served for the new one.
        ResetSystemParameterCache();
        const int company = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_NAZWA1"_s, u"Firma"_s}}).toInt();
        m_letters = insertRow(db(), u"hrejestry"_s,
                              {{u"REJ_OZN"_s, u"PF"_s}, {u"REJ_NAZWA"_s, u"Pisma"_s}, {u"REJ_FIR_ID"_s, company},
                               {u"REJ_NUMERATOR"_s, 2}, {u"REJ_WZOR"_s, u"[NUMER]"_s}})
                        .toInt();
        m_orders = insertRow(db(), u"hrejestry"_s,
                             {{u"REJ_OZN"_s, u"ZZ "_s}, {u"REJ_NAZWA"_s, u"Zamówienia"_s}, {u"REJ_FIR_ID"_s, company}})
                       .toInt();
    }

    void cleanup()
    {
        // The windows are hidden while the database still exists; the fixture is released last.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        // Takes away the scripted answer to modal windows, so that it can't reply in a later test.
        setModalRunner({});
        m_fixture.reset();
    }

    void configuration()
    {
        TSYSF &letters = PrepareCompanyLetterList();
        show(letters);
        QCOMPARE(letters.objectName(), u"KALMO_PF"_s);
        QCOMPARE(letters.TYTUL, u"Pismo firmowe"_s);
        QCOMPARE(letters.KOLUMNY.size(), 10);
        QVERIFY(letters.Action4->isVisible());
        QVERIFY(!letters.Action9->isVisible());
        QVERIFY(letters.Sterowanie1->isVisible());
        QVERIFY(!letters.Sterowanie2->isVisible());
        // The prepared list already stands on the register of its own kind, without the test
        // choosing one.
        QCOMPARE(letters.QG->currentRow()->REJ_REJESTR, m_letters);
        letters.done(0);

        TSYSF &orders = PrepareInternalOrderList();
        show(orders);
        QCOMPARE(orders.objectName(), u"KALMO_ZW"_s);
        QCOMPARE(orders.TYTUL, u"Zamowienie wewnętrzne"_s);
        QCOMPARE(orders.KOLUMNY.size(), 11);
        QCOMPARE(orders.DS->captionOf(orders.DS->columnOf(u"GLO_UWAGI"_s)), u"Treść"_s);
        QVERIFY(!orders.Action4->isVisible());
        QCOMPARE(orders.QG->currentRow()->REJ_REJESTR, m_orders);
        orders.done(0);
    }

    // A user left out of a register's view list is offered neither the
    // register nor its letters; an own-entries register ("!") shows only the
    // user's own letters; the internal orders follow the same rule.
    void registerViewRights()
    {
        // init() keeps the company id in a local variable only, so it is read back through the
        // letter register.
        const int company = db::selectValue(db(), u"SELECT REJ_FIR_ID FROM hrejestry WHERE REJ_REJESTR = :ID"_s,
                                            {{u":ID"_s, m_letters}})
                                .toInt();
        const auto addRegister = [&](const QString &kind, const QString &name, const QString &viewList) {
            return insertRow(db(), u"hrejestry"_s,
                             {{u"REJ_OZN"_s, kind}, {u"REJ_NAZWA"_s, name}, {u"REJ_FIR_ID"_s, company},
                              {u"REJ_UPR1"_s, viewList}})
                .toInt();
        };
        const int closed = addRegister(u"PF"_s, u"Zarząd"_s, u"JAN;"_s);
        const int own = addRegister(u"PF"_s, u"Własne"_s, u"EWA!;"_s);
        const int closedOrders = addRegister(u"ZZ "_s, u"Zakupy zarządu"_s, u"JAN;"_s);
        addLetter(u"OTWARTE"_s);
        // Issued by the user, yet expected to stay unseen: being the author doesn't open a
        // register whose view list leaves the user out.
        addDocument(u"PF "_s, closed, {{u"GLO_SYMBOL"_s, u"TAJNE"_s}, {u"GLO_NICK_WYS"_s, u"EWA"_s}});
        addDocument(u"PF "_s, own, {{u"GLO_SYMBOL"_s, u"MOJE"_s}, {u"GLO_NICK_WYS"_s, u"ewa"_s}});
        addDocument(u"PF "_s, own, {{u"GLO_SYMBOL"_s, u"CUDZE"_s}, {u"GLO_NICK_WYS"_s, u"JAN"_s}});
        addDocument(u"ZZ "_s, closedOrders, {{u"GLO_SYMBOL"_s, u"Z-TAJNE"_s}, {u"GLO_NICK_WYS"_s, u"EWA"_s}});

        // Walks the register grid and gives one "name: symbols" text per register offered.
        // Odswiez() follows each change of the current register, so that the symbols belong to
        // that register and not to the one before.
        const auto registersAndLetters = [&](TSYSF &list) {
            QStringList seen;
            for (int row = 0; row < list.QG->rows().size(); ++row) {
                list.QG->setCurrent(row);
                list.Odswiez();
                seen.append(list.QG->currentRow()->REJ_NAZWA + u": "_s + symbols(list).join(u","_s));
            }
            return seen;
        };
        TSYSF &letters = unbounded(PrepareCompanyLetterList());
        show(letters);
        // JAN's CUDZE is missing from the own-entries register, and Zarząd isn't offered at all.
        QCOMPARE(registersAndLetters(letters), (QStringList{u"Pisma: OTWARTE"_s, u"Własne: MOJE"_s}));
        letters.done(0);

        TSYSF &orders = unbounded(PrepareInternalOrderList());
        show(orders);
        // The open register is offered though it holds no orders, hence nothing after the colon;
        // the closed one is absent.
        QCOMPARE(registersAndLetters(orders), (QStringList{u"Zamówienia: "_s}));
        orders.done(0);

        // An administrator sees every register and letter.
        wSYSTEM.set(1, u"1"_s);
        TSYSF &all = unbounded(PrepareCompanyLetterList());
        show(all);
        QCOMPARE(registersAndLetters(all),
                 (QStringList{u"Pisma: OTWARTE"_s, u"Własne: CUDZE,MOJE"_s, u"Zarząd: TAJNE"_s}));
        all.done(0);
    }

    void yearAndMonthBoxes()
    {
        // A to D sit on both sides of February's edges: A one minute before it starts, B at its
        // first midnight, C in its last minute and D at the first midnight of March. E lies in
        // February of another year.
        addLetter(u"A"_s, {{u"GLO_DATA_WYS"_s, QDateTime(QDate(2025, 1, 31), QTime(23, 59))}});
        addLetter(u"B"_s, {{u"GLO_DATA_WYS"_s, QDateTime(QDate(2025, 2, 1), QTime(0, 0))}});
        addLetter(u"C"_s, {{u"GLO_DATA_WYS"_s, QDateTime(QDate(2025, 2, 28), QTime(23, 59))}});
        addLetter(u"D"_s, {{u"GLO_DATA_WYS"_s, QDateTime(QDate(2025, 3, 1), QTime(0, 0))}});
        addLetter(u"E"_s, {{u"GLO_DATA_WYS"_s, QDateTime(QDate(2024, 2, 10), QTime(9, 0))}});
        TSYSF &list = unbounded(PrepareCompanyLetterList());
        show(list);
        QCOMPARE(rows(list), 5);
        // The numbers are set while both boxes are off, so each check below adds one condition at
        // a time.
        list.EROK->setValue(2025);
        list.EMC->setValue(2);
        list.SROK->setChecked(true);
        QCOMPARE(symbols(list), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
        list.SMC->setChecked(true);
        // The upper edge is exclusive: C at 23:59 on 28 February stays, D at 00:00 on 1 March
        // goes.
        QCOMPARE(symbols(list), (QStringList{u"B"_s, u"C"_s}));
        // The month alone: February of any year.
        list.SROK->setChecked(false);
        QCOMPARE(symbols(list), (QStringList{u"B"_s, u"C"_s, u"E"_s}));
        list.SMC->setChecked(false);
        list.done(0);
    }

    void ownOrdersAndTheirCalls()
    {
        const int first = addDocument(u"ZZ "_s, m_orders, {{u"GLO_SYMBOL"_s, u"Z1"_s}, {u"GLO_NICK_WYS"_s, u"EWA"_s}});
        addDocument(u"ZZ "_s, m_orders, {{u"GLO_SYMBOL"_s, u"Z2"_s}, {u"GLO_NICK_WYS"_s, u"ewa"_s}});
        addDocument(u"ZZ "_s, m_orders, {{u"GLO_SYMBOL"_s, u"Z3"_s}, {u"GLO_NICK_WYS"_s, u"JAN"_s}});
        TSYSF &list = unbounded(PrepareInternalOrderList());
        show(list);
        // Z3 is in a register the user may see, but JAN issued it, so the list leaves it out; Z1
        // and Z2 differ only in the case of the nick.
        QCOMPARE(symbols(list), (QStringList{u"Z1"_s, u"Z2"_s}));

        // A read-only user: the purchases library reads "2", "1" comes back.
        wSYSTEM.set(0, u"1"_s);
        wSYSTEM.set(44, QString());
        list.Action1->trigger();
        // A new order passes id 0 and mode 2, where editing below passes the order's id and mode
        // 1. The last argument is the right level in force during the call: 2, though the user has
        // 1.
        QCOMPARE(calls(), u"KALMO4_ZZ(0|2|ZZ |%1|0|2);"_s.arg(m_orders));
        QCOMPARE(wSYSTEM.get(0), u"1"_s);
        wSYSTEM.set(0, u"3"_s);
        wSYSTEM.set(44, QString());
        list.DS->setCurrentRow(0);
        list.Action3->trigger();
        // Level 3 goes through unchanged; only the read-only level was replaced for the call.
        QCOMPARE(calls(), u"KALMO4_ZZ(%1|1|ZZ |%2|0|3);"_s.arg(first).arg(m_orders));
        QCOMPARE(wSYSTEM.get(0), u"3"_s);

        // "Pozycję": the order's printout.
        wSYSTEM.set(44, QString());
        list.Action6->trigger();
        QCOMPARE(calls(), u"STARTOS(%1|||||3);"_s.arg(first));

        // Deleted with its positions.
        wSYSTEM.set(0, u"4"_s);
        // A position tied to the order by POZ_GLO_ID; the count of 0 below shows that it is
        // deleted together with the order.
        insertRow(db(), u"hpozycje"_s, {{u"POZ_GLO_ID"_s, first}, {u"POZ_POZ"_s, 1}});
        {
            test::ScriptedMessages messages;
            // The second argument is the scripted answer: true agrees to the deletion, false
            // declines it.
            messages.expectAskDefaultNo(u"Czy skasować dokument ?"_s, true);
            list.Action5->trigger();
        }
        QCOMPARE(symbols(list), QStringList{u"Z2"_s});
        QCOMPARE(db::selectValue(db(), u"SELECT COUNT(*) FROM hpozycje"_s).toInt(), 0);
        list.done(0);
    }

    void deletingLetters()
    {
        const int a = addLetter(u"A"_s);
        const int b = addLetter(u"B"_s);
        const int c = addLetter(u"C"_s);
        TSYSF &list = unbounded(PrepareCompanyLetterList());
        show(list);
        // rowOfKey() gives an optional that is dereferenced unchecked, so the key has to be among
        // the listed rows.
        list.DS->setCurrentRow(*list.QS->rowOfKey(b));

        wSYSTEM.set(0, u"3"_s);
        {
            test::ScriptedMessages messages;
            // Below level 4 the warning comes in place of the question, and all three rows remain.
            messages.expectWarning(u"Brak uprawnień."_s);
            list.Action5->trigger();
        }
        QCOMPARE(rows(list), 3);

        wSYSTEM.set(0, u"4"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować dokument ?"_s, true);
            list.Action5->trigger();
        }
        QCOMPARE(symbols(list), (QStringList{u"A"_s, u"C"_s}));
        // After B is deleted from the middle, the row that followed it becomes current, so the
        // next deletion hits C.
        QCOMPARE(list.DS->currentKey().toInt(), c);

        // The last row: the list stands on its first row.
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować dokument ?"_s, true);
            list.Action5->trigger();
        }
        QCOMPARE(symbols(list), QStringList{u"A"_s});
        QCOMPARE(list.DS->currentKey().toInt(), a);
        list.done(0);
    }

    void printingMarkedLetters()
    {
        // The addressee ids decide the sheets expected below: 12 and 14 get one, while 0 means no
        // addressee and gets none.
        const int a = addLetter(u"A"_s, {{u"GLO_ODB_ID"_s, 12}});
        const int b = addLetter(u"B"_s, {{u"GLO_ODB_ID"_s, 0}});
        const int c = addLetter(u"C"_s, {{u"GLO_ODB_ID"_s, 14}});
        SystemParameter(64, u"1;0;0"_s);
        TSYSF &list = unbounded(PrepareCompanyLetterList());
        show(list);
        for (int id : {a, b, c})
            list.QS->setKeyMarked(id, true);
        wSYSTEM.set(44, QString());
        list.Action6->trigger();
        // Each letter is followed by its own addressee sheet before the next letter starts: A with
        // 12, B alone, C with 14. The closing 4 is the right level from slot 0.
        QCOMPARE(calls(), u"STARTPF(%1|||||4);ADRESAT(12|||||4);STARTPF(%2|||||4);STARTPF(%3|||||4);ADRESAT(14|||||4);"_s
                              .arg(a)
                              .arg(b)
                              .arg(c));

        // One letter: no sheet; with none marked the current one is marked.
        list.DS->clearMarks();
        list.DS->setCurrentRow(*list.QS->rowOfKey(c));
        wSYSTEM.set(44, QString());
        list.Action6->trigger();
        // C has addressee 14, but a single letter is printed without the sheet.
        QCOMPARE(calls(), u"STARTPF(%1|||||4);"_s.arg(c));
        list.done(0);
    }

    void narrowingByName()
    {
        addLetter(u"A"_s, {{u"GLO_ODB_NAZWA1"_s, u"Kowalski"_s}});
        addLetter(u"B"_s, {{u"GLO_ODB_NAZWA1"_s, u"kowal"_s}});
        addLetter(u"C"_s, {{u"GLO_ODB_NAZWA1"_s, u"Nowak Kowal"_s}});
        TSYSF &list = unbounded(PrepareCompanyLetterList());
        show(list);
        // The click on the title picks the column that the text is matched against, so it comes
        // before the search.
        list.DS->titleClicked(list.DS->columnOf(u"GLO_ODB_NAZWA1"_s));
        list.Eszu->setText(u"Kow"_s);
        list.BZAClick();
        // The match is on the beginning of the name and ignores case: "Kow" finds "Kowalski" and
        // "kowal", but not "Nowak Kowal", where it stands in the second word.
        QCOMPARE(rows(list), 2);
        QStringList found = symbols(list);
        // Only the set of rows matters here, so the order in the narrowed list is levelled out.
        found.sort();
        QCOMPARE(found, (QStringList{u"A"_s, u"B"_s}));
        list.BOZClick();
        list.done(0);
    }

    // By keys: Insert in the list opens a new letter, Ctrl+Delete asks
    // before deleting the current one ("Nie" the default); both tell their
    // keys.
    void letterListKeys()
    {
        addLetter(u"A"_s);
        TSYSF &list = unbounded(PrepareCompanyLetterList());
        show(list);
        list.activateWindow();
        // Key events and shortcuts depend on the active window, so the test waits for activation
        // before sending them.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QList<std::pair<int, int>> opened;
        // Stands in for the user in the editor: notes what it was opened with and ends it with 0,
        // saving nothing.
        test::answerModal<TKALMOF30>([&opened](TKALMOF30 &editor) {
            opened.append({editor.ID, editor.TRYB});
            return 0;
        });
        list.DS->view()->setFocus();
        QTest::keyClick(list.DS->view(), Qt::Key_Insert);
        // Exactly one opening, with id 0 and mode 2, the pair for a new document.
        QCOMPARE(opened, (QList<std::pair<int, int>>{{0, 2}}));
        QCOMPARE(list.Action1->toolTip(), u"Nowa pozycja (Ins)"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować dokument ?"_s, false);
            QTest::keyClick(list.DS->view(), Qt::Key_Delete, Qt::ControlModifier);
        }
        // The answer was no, so the letter is still there.
        QCOMPARE(rows(list), 1);
        list.done(0);
    }

    void newLetterFromTheList()
    {
        TSYSF &list = unbounded(PrepareCompanyLetterList());
        show(list);
        int registerSeen = -1;
        // Plays a full entry: the subject is typed, Zapisz() stores the letter, and the result 1
        // reports the editor as accepted.
        test::answerModal<TKALMOF30>([&registerSeen](TKALMOF30 &editor) {
            registerSeen = editor.GLO_REJESTR;
            editor.show();
            type(editor.ETemat, u"Nowe pismo"_s);
            editor.Zapisz();
            editor.hide();
            return 1;
        });
        list.Action1->trigger();
        // The new letter takes its register from the list's current one.
        QCOMPARE(registerSeen, m_letters);
        // The saved letter shows up without the test refreshing the list itself.
        QCOMPARE(rows(list), 1);
        QCOMPARE(list.QS->value(0, u"GLO_TYT1"_s).toString(), u"Nowe pismo"_s);
        list.done(0);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
TMR_TEST_MAIN(LetterListsTest)
#include "test_letter_lists.moc"
