/*
 * Drives the list window of standard texts through its rows and actions, then checks the slownik
 * table and what the choice returns. Kind 600 holds printout texts and 601 remark texts; SLO_KOD
 * and the id in SLO_PAR1 tie a text to its register. ChooseStandardText runs the list modally, so
 * choose() answers it with a handler, while PrepareStandardTexts returns a list that the test
 * shows and closes itself. Editors and message boxes opened from the list are answered by handlers
 * and scripts, which must be in place before the action is triggered.
 */
#include "test_main.h"
#include "connected_database.h"
#include "scripted_messages.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "dictionaries/ui/dictionary_window.h"
#include "foundation/data/data_module.h"
#include "foundation/data/row_insert.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/extra_description_window.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/text/rich_text_editor.h"
#include "foundation/ui/text/rtf_text.h"
#include "registers/texts/standard_texts.h"
#include "registers/ui/texts/standard_texts.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::registers;

// The standard texts of a register: the take-over of REJ_TEKST, the rows
// of one register, choosing, editing, recolouring and deleting in the list.
class StandardTextsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_fixture;

    QSqlDatabase db() const { return m_fixture->db(); }

    // The text goes into REJ_TEKST, the source from which the printout list takes over its first
    // row.
    int addRegister(const QString &code, const QString &name, const QString &text)
    {
        return insertRow(db(), u"hrejestry"_s, {{u"REJ_OZN"_s, code}, {u"REJ_NAZWA"_s, name}, {u"REJ_TEKST"_s, text}})
            .toInt();
    }

    // The register id is passed as text, the form in which SLO_PAR1 is compared. The language is
    // "polski" in lower case, unlike the "Polski" in rows created by the tested code.
    int addText(int kind, const QString &code, const QString &registerId, const QString &name,
                const QString &text = {})
    {
        return insertRow(db(), u"slownik"_s,
                         {{u"SLO_SLOWNIK"_s, kind}, {u"SLO_KOD"_s, code}, {u"SLO_PAR1"_s, registerId},
                          {u"SLO_NAZWA"_s, name}, {u"SLO_TEXT"_s, text}, {u"SLO_PAR2"_s, u"polski"_s}})
            .toInt();
    }

    // The column name is joined into the SQL, since a name cannot be bound. For a deleted row the
    // result is an invalid QVariant, which the delete test relies on.
    QVariant field(int id, const QString &name) const
    {
        return db::selectValue(db(), u"SELECT "_s + name + u" FROM slownik WHERE SLO_ID = :ID"_s, {{u":ID"_s, id}});
    }

    int count(const QString &sql, const db::Bindings &values = {}) const
    {
        return db::selectValue(db(), sql, values).toInt();
    }

    // Turns the id of a text into its row in the list; -1 means that the list does not hold it.
    static int rowOf(TSYSF &list, int id)
    {
        const std::optional<int> row = list.QS->rowOfKey(id);
        return row ? *row : -1;
    }

    // Calls ChooseStandardText; `inList` runs on the shown list and gives
    // its result (nothing: the list is closed with 0).
    QString choose(const QString &code, int registerId, bool remarks, const std::function<int(TSYSF &)> &inList,
                   bool email = false, bool dateColour = false, bool *shown = nullptr)
    {
        // The handler stands in for the user at the modal list, and its return value is the result
        // the list is closed with.
        test::answerModal<TSYSF>([&](TSYSF &list) {
            if (shown)
                *shown = true;
            list.show();
            // On failure QVERIFY runs a plain return, which does not fit a lambda that returns
            // int. A void lambda called at once gives it a place to return from; the checks in
            // configurationAndChoice() do the same.
            [&] { QVERIFY(QTest::qWaitForWindowExposed(&list)); }();
            const int result = inList ? inList(list) : 0;
            // The list may have closed itself already, as it does on Action9. Then done() is
            // skipped, so that the dialog does not finish twice.
            if (list.isVisible())
                list.done(result);
            return result;
        });
        // Preset with a text so that a call which leaves the string alone can be told from one
        // that clears it.
        QString result = u"not cleared"_s;
        ChooseStandardText(code, registerId, remarks, email, dateColour, result);
        // The handler refers to locals of this call, so it has to be dropped before they go out of
        // scope.
        setModalRunner({});
        return result;
    }

private slots:
    void init()
    {
        // Clearing here is enough to keep a level lowered by one test from reaching the next. The
        // administrator flag is 0, so that the access level decides about deleting.
        wSYSTEM.clear();
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(2, u"DEMO"_s);
        m_fixture = std::make_unique<test::ConnectedDatabase>();
    }

    void cleanup()
    {
        // A failed check returns from the test before its list.done(0), so a window may still be
        // open. Windows are hidden and the modal runner dropped before the database goes away.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        setModalRunner({});
        m_fixture.reset();
    }

    void takesOverTheRegisterTextOnce()
    {
        const int reg = addRegister(u"FV"_s, u"Faktury VAT"_s, u"Warunki dostawy"_s);
        const QString printouts = u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 600"_s;

        // Starts at -1, which no row count gives, so the first comparison fails if the list is not
        // opened.
        int listed = -1;
        const auto rows = [&listed](TSYSF &list) {
            listed = list.QS->totalRowCount();
            return 0;
        };
        // The handler returns 0, so nothing is chosen; opening the list is what creates the row.
        // The code is passed with a blank, while the register was stored without one.
        QCOMPARE(choose(u"FV "_s, reg, false, rows), QString());
        QCOMPARE(count(printouts), 1);
        QCOMPARE(listed, 1);
        const int id = count(u"SELECT SLO_ID FROM slownik WHERE SLO_SLOWNIK = 600"_s);
        // The code may come back with its trailing blank, hence trimmed().
        QCOMPARE(field(id, u"SLO_KOD"_s).toString().trimmed(), u"FV"_s);
        QCOMPARE(field(id, u"SLO_PAR1"_s).toString(), QString::number(reg));
        QCOMPARE(field(id, u"SLO_NAZWA"_s).toString(), u"Faktury VAT"_s);
        QCOMPARE(field(id, u"SLO_PAR2"_s).toString(), u"Polski"_s);
        QCOMPARE(field(id, u"SLO_TEXT"_s).toString(), u"Warunki dostawy"_s);

        // Found again: nothing more, and the register keeps its text.
        choose(u"FV "_s, reg, false, rows);
        QCOMPARE(count(printouts), 1);
        QCOMPARE(listed, 1);
        QCOMPARE(db::selectValue(db(), u"SELECT REJ_TEKST FROM hrejestry WHERE REJ_REJESTR = :ID"_s,
                                 {{u":ID"_s, reg}})
                     .toString(),
                 u"Warunki dostawy"_s);

        // Remark texts take nothing over.
        const int other = addRegister(u"FV"_s, u"Faktury eksportowe"_s, u"Incoterms"_s);
        choose(u"FV "_s, other, true, rows);
        QCOMPARE(listed, 0);
        // Both kinds together still have one row, the one taken over from the first register.
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK IN (600, 601)"_s), 1);

        // An empty REJ_TEKST: an empty list.
        const int empty = addRegister(u"FV"_s, u"Faktury zaliczkowe"_s, QString());
        choose(u"FV "_s, empty, false, rows);
        QCOMPARE(listed, 0);
        QCOMPARE(count(printouts), 1);
    }

    void rowsOfOneRegister()
    {
        // The later rows differ from the first in one part of the key: the trailing blank, the
        // register id, the kind or the code. For kind 600, PF and 7, the first two rows match,
        // which gives 2.
        addText(600, u"PF "_s, u"7"_s, u"siódemka"_s);
        addText(600, u"PF"_s, u"7"_s, u"bez spacji"_s);
        addText(600, u"PF "_s, u"17"_s, u"siedemnastka"_s);
        addText(601, u"PF "_s, u"7"_s, u"uwaga"_s);
        addText(600, u"PZ "_s, u"7"_s, u"inny rodzaj"_s);
        QCOMPARE(StandardTextCount(db(), 600, u"PF "_s, 7), 2);
        QCOMPARE(StandardTextCount(db(), 600, u"PF"_s, 7), 2);
        QCOMPARE(StandardTextCount(db(), 601, u"PF"_s, 7), 1);
        QCOMPARE(StandardTextCount(db(), 600, u"PF"_s, 17), 1);
        // The digit 1 occurs in "17", so a count of 0 shows that the id is compared as a whole and
        // not as a part of the text.
        QCOMPARE(StandardTextCount(db(), 600, u"PF"_s, 1), 0);

        // The list has to show the same two rows that StandardTextCount reports. The three flags
        // come in the same order as in ChooseStandardText: remarks, email, dateColour.
        TSYSF &list = PrepareStandardTexts(u"PF "_s, 7, false, false, false);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.QS->totalRowCount(), 2);
        list.done(0);
    }

    void configurationAndChoice()
    {
        const int reg = addRegister(u"ZW"_s, u"Zamówienia"_s, QString());
        const int a = addText(600, u"ZW "_s, QString::number(reg), u"A"_s, u"tekst A"_s);
        const int b = addText(600, u"ZW "_s, QString::number(reg), u"B"_s, u"tekst B"_s);
        addText(601, u"ZW "_s, QString::number(reg), u"C"_s, u"tekst C"_s);

        // Marks both rows but leaves the cursor on B, so the marks and the current row could lead
        // to different answers. Action9 closes the list itself, and the result it set is then read
        // and handed on.
        const auto markAandB = [a, b](TSYSF &list) {
            list.QS->setKeyMarked(a, true);
            list.QS->setKeyMarked(b, true);
            list.DS->setCurrentRow(rowOf(list, b));
            list.Action9->trigger();
            return list.result();
        };

        // Shows that the handler ran at all. A failed check inside returns from its own small
        // lambda only, so the flag is set after the checks in either case.
        bool configured = false;
        const QString printout = choose(u"ZW "_s, reg, false, [&](TSYSF &list) -> int {
            [&] {
                QCOMPARE(list.windowTitle(), u"Teksty"_s);
                QCOMPARE(list.objectName(), u"TEKST"_s);
            }();
            for (QAction *action : {list.Action1, list.Action3, list.Action5, list.Action7, list.Action8, list.Action9})
                [&] { QVERIFY2(action->isVisible(), qPrintable(action->text())); }();
            // klaw1 depends on the flags, which are off here; the remark list below is opened with
            // both on and expects it visible.
            for (QAction *action : {list.Action2, list.Action4, list.Action6, list.klaw1})
                [&] { QVERIFY2(!action->isVisible(), qPrintable(action->text())); }();
            [&] {
                QVERIFY(!list.Sterowanie1->isVisible());
                QVERIFY(!list.Sterowanie2->isVisible());
                QCOMPARE(list.QS->totalRowCount(), 2);
                QVERIFY(list.DS->isColumnVisible(u"SLO_NAZWA"_s));
                QVERIFY(list.DS->isColumnVisible(u"SLO_PAR2"_s));
                // The last four of these columns appear in the remark list below, where both flags
                // are on.
                for (const QString &hidden : {u"ID"_s, u"SLO_TEXT"_s, u"SLO_PAR9"_s, u"SLO_PAR10"_s,
                                              u"SLO_LICZBA1"_s, u"SLO_KOLOR"_s})
                    QVERIFY2(!list.DS->isColumnVisible(hidden), qPrintable(hidden));
                QCOMPARE(list.DS->captionOf(list.DS->columnOf(u"SLO_NAZWA"_s)), u"Opis"_s);
            }();
            configured = true;
            return markAandB(list);
        });
        QVERIFY(configured);
        // For a printout the name comes back, not "tekst A", and it is A's although the cursor
        // stood on B.
        QCOMPARE(printout, u"A"_s);

        // Remark texts with both flags: their own title and the optional columns.
        addText(601, u"ZW "_s, QString::number(reg), u"D"_s, u"tekst D"_s);
        // The id of C was not kept when the text was added, so it is looked up by name.
        const int remarkA = count(u"SELECT SLO_ID FROM slownik WHERE SLO_NAZWA = 'C'"_s);
        const QString remark = choose(
            u"ZW "_s, reg, true,
            [&](TSYSF &list) -> int {
                [&] {
                    QCOMPARE(list.windowTitle(), u"Teksty uwag"_s);
                    QCOMPARE(list.objectName(), u"TEKSTU"_s);
                    QVERIFY(list.klaw1->isVisible());
                    QCOMPARE(list.klaw1->text(), u"Treść e-mail"_s);
                    for (const QString &shownField : {u"SLO_PAR9"_s, u"SLO_PAR10"_s, u"SLO_LICZBA1"_s, u"SLO_KOLOR"_s})
                        QVERIFY2(list.DS->isColumnVisible(shownField), qPrintable(shownField));
                }();
                // C alone is marked; D is a second row that must not find its way into the result.
                list.QS->setKeyMarked(remarkA, true);
                list.Action9->trigger();
                return list.result();
            },
            true, true);
        // For remarks the stored text comes back, where the printout choice gave the name.
        QCOMPARE(remark, u"tekst C"_s);

        // Closed without "Użyj": nothing.
        QCOMPARE(choose(u"ZW "_s, reg, false, {}), QString());

        // A busy shared query: an empty result at once, no list.
        QSqlQuery &q = dataModule().Q();
        // An executed SELECT that has not been cleared keeps the query active. ChooseStandardText
        // must then return without opening the list, yet still empty the result, or "not cleared"
        // would come back.
        QVERIFY(q.exec(u"SELECT 1"_s));
        // Frees the query even if a comparison below fails and returns early; it is shared, so a
        // busy state would outlast this test.
        const auto release = qScopeGuard([&q] { q.clear(); });
        bool shown = false;
        QCOMPARE(choose(u"ZW "_s, reg, false, markAandB, false, false, &shown), QString());
        QVERIFY(!shown);
    }

    void deleteNeedsTheApprovalRight()
    {
        const QString reg = u"3"_s;
        // Three rows let the deletes meet two cases: a row with another before it, and the first
        // row of the list.
        const int first = addText(600, u"FV "_s, reg, u"Adres"_s);
        const int doomed = addText(600, u"FV "_s, reg, u"Warunki"_s);
        const int last = addText(600, u"FV "_s, reg, u"Zapłata"_s);

        TSYSF &list = PrepareStandardTexts(u"FV "_s, 3, false, false, false);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.DS->setCurrentRow(rowOf(list, doomed));

        // The level is lowered while the list is open, so the right has to be checked when Action5
        // is triggered and not when the list is prepared. Level 2 is refused, 3 is enough.
        wSYSTEM.set(0, u"2"_s);
        {
            test::ScriptedMessages messages;
            messages.expectWarning(u"Brak uprawnień."_s);
            list.Action5->trigger();
        }
        QCOMPARE(list.QS->totalRowCount(), 3);

        // At level 3 the question comes up and names the current text. The answer no must leave
        // the three rows in place.
        wSYSTEM.set(0, u"3"_s);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować tekst Warunki ?"_s, false);
            list.Action5->trigger();
        }
        QCOMPARE(list.QS->totalRowCount(), 3);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować tekst Warunki ?"_s, true);
            list.Action5->trigger();
        }
        QCOMPARE(list.QS->totalRowCount(), 2);
        // An invalid value, unlike an empty one, means that the row itself is gone.
        QVERIFY(!field(doomed, u"SLO_ID"_s).isValid());
        // With the middle row deleted, the cursor goes to the row before it. The next case has
        // none before it, so the cursor goes to the one that follows.
        QCOMPARE(list.DS->currentKey().toInt(), first);

        // The first text deleted: the list stands on the next one.
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować tekst Adres ?"_s, true);
            list.Action5->trigger();
        }
        QCOMPARE(list.QS->totalRowCount(), 1);
        QCOMPARE(list.DS->currentKey().toInt(), last);
        list.done(0);
    }

    void editingTexts()
    {
        const int reg = addRegister(u"OF"_s, u"Oferty"_s, QString());
        const QString regText = QString::number(reg);

        // "Nowy" on printout texts: a row of the register, edited in the rich-text editor.
        TSYSF &list = PrepareStandardTexts(u"OF "_s, reg, false, false, true);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QStringList opened;
        // One handler serves both editors and tells them apart by type: TSYSF18 takes formatted
        // text, TSYSF34 plain text. The recorded titles show which dialogs opened and in what
        // order.
        test::answerModal<QDialog>([&opened](QDialog &dialog) {
            dialog.show();
            opened.append(dialog.windowTitle());
            if (auto *rich = qobject_cast<TSYSF18 *>(&dialog)) {
                // Selecting everything first makes the inserted text replace the editor's content
                // instead of being added to it.
                rich->RichEdit1->selectAll();
                rich->RichEdit1->insertPlainText(u"Cena zawiera transport"_s);
            } else if (auto *memo = qobject_cast<TSYSF34 *>(&dialog)) {
                memo->DBMemo1->setPlainText(u"Płatne przelewem"_s);
            }
            dialog.accept();
        });
        list.Action1->trigger();
        QCOMPARE(opened, QStringList{u"Tekst"_s});
        // ZRODLO has to be null again once the editor has closed.
        QVERIFY(!SYSF18().ZRODLO);
        // REJ_TEKST is empty, so nothing could be taken over and the new text is the one row of
        // kind 600.
        const int created = count(u"SELECT SLO_ID FROM slownik WHERE SLO_SLOWNIK = 600"_s);
        QVERIFY(created > 0);
        QCOMPARE(field(created, u"SLO_NAZWA"_s).toString(), u"Nowy tekst"_s);
        QCOMPARE(field(created, u"SLO_PAR2"_s).toString(), u"Polski"_s);
        QCOMPARE(field(created, u"SLO_KOD"_s).toString().trimmed(), u"OF"_s);
        QCOMPARE(field(created, u"SLO_PAR1"_s).toString(), regText);
        const QString stored = field(created, u"SLO_TEXT"_s).toString();
        // A printout text is stored as RTF even when plain words were typed. It is therefore read
        // back through ReadRtf and compared as plain text, while stored keeps the source for the
        // checks below.
        QVERIFY(IsRtfText(stored));
        QTextDocument read;
        ReadRtf(stored, read);
        QCOMPARE(read.toPlainText(), u"Cena zawiera transport"_s);
        QCOMPARE(list.QS->totalRowCount(), 1);
        QCOMPARE(list.DS->currentKey().toInt(), created);

        // A double click on "Kolor" chooses the colour and opens no editor.
        test::answerModal<QColorDialog>([](QColorDialog &dialog) {
            dialog.setCurrentColor(Qt::red);
            return QDialog::Accepted;
        });
        const int colourColumn = list.DS->columnOf(u"SLO_KOLOR"_s);
        // OKNO goes by the current column, so the index is set with its column here;
        // setCurrentRow() gives a row alone.
        list.DS->view()->setCurrentIndex(list.QS->index(rowOf(list, created), colourColumn));
        opened.clear();
        list.OKNO(nullptr);
        QVERIFY(opened.isEmpty());
        // Red sits in the low byte of the stored number: pure red gives 255, where the usual RGB
        // order would give 0xFF0000.
        QCOMPARE(field(created, u"SLO_KOLOR"_s).toInt(), 0x0000FF);
        QCOMPARE(field(created, u"SLO_TEXT"_s).toString(), stored);

        // Elsewhere a double click opens the text; unchanged, it keeps its bytes.
        list.DS->view()->setCurrentIndex(list.QS->index(rowOf(list, created), list.DS->columnOf(u"SLO_NAZWA"_s)));
        // Accepts the dialog without typing. The comparison that follows covers the whole RTF
        // source, so a rewrite that changed the markup but not the visible words would fail too.
        test::answerModal<QDialog>([&opened](QDialog &dialog) {
            dialog.show();
            opened.append(dialog.windowTitle());
            dialog.accept();
        });
        list.OKNO(nullptr);
        QCOMPARE(opened, QStringList{u"Tekst"_s});
        QCOMPARE(field(created, u"SLO_TEXT"_s).toString(), stored);
        list.done(0);

        // Remark texts: "Podgląd" edits the plain text, "Treść e-mail" the e-mail body.
        const int remark = addText(601, u"OF "_s, regText, u"Płatność"_s, u"Gotówka"_s);
        // The second flag is on because klaw1, the e-mail action, is triggered below.
        TSYSF &remarks = PrepareStandardTexts(u"OF "_s, reg, true, true, false);
        remarks.show();
        QVERIFY(QTest::qWaitForWindowExposed(&remarks));
        test::answerModal<QDialog>([&opened](QDialog &dialog) {
            auto *memo = qobject_cast<TSYSF34 *>(&dialog);
            // This handler returns nothing, so QVERIFY can stand in it directly.
            QVERIFY(memo);
            dialog.show();
            opened.append(dialog.windowTitle());
            // POLE holds the name of the column being edited. Using a different text for SLO_PAR10
            // shows that the two actions write to separate columns.
            memo->DBMemo1->setPlainText(memo->POLE == u"SLO_PAR10"_s ? u"Dzień dobry"_s : u"Przelew"_s);
            dialog.accept();
        });
        opened.clear();
        remarks.DS->setCurrentRow(rowOf(remarks, remark));
        remarks.Action3->trigger();
        remarks.klaw1->trigger();
        // Action3 was triggered before klaw1, so the titles have to come in this order, one dialog
        // for each action.
        QCOMPARE(opened, (QStringList{u"Tekst uwag"_s, u"Tekst e-mail"_s}));
        QCOMPARE(field(remark, u"SLO_TEXT"_s).toString(), u"Przelew"_s);
        QCOMPARE(field(remark, u"SLO_PAR10"_s).toString(), u"Dzień dobry"_s);
        QVERIFY(!SYSF34().ZRODLO);
        remarks.done(0);
    }
};

TMR_TEST_MAIN(StandardTextsTest)
#include "test_standard_texts.moc"
