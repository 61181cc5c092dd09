/*
 * Drives the saved queries window TSYSF14 through its own widgets and checks both what it shows
 * and what lands in the tables. A case opens the window with inWindow, whose lambda types, clicks
 * and compares while the window is up; the database is usually checked after it closes. Expected
 * messages, questions and chosen files are scripted before the action that raises them. The user
 * comes from the shared wSYSTEM slots, so a test changes user or rights by setting slots 2 and 1
 * between two openings. Saved queries are rows of slownik with SLO_SLOWNIK = 500, and many checks
 * count those rows.
 */
#include "recording_messages.h"
#include "scripted_messages.h"
#include "test_main.h"
#include "connected_database.h"
#include "scripted_file_dialogs.h"
#include "scripted_modals.h"

#include "admin/queries/saved_queries.h"
#include "admin/ui/admin_windows.h"
#include "admin/ui/queries/foreign_update_window.h"
#include "admin/ui/queries/saved_queries_window.h"
#include "db/query.h"
#include "foundation/data/row_insert.h"
#include "foundation/login/maker_service.h"
#include "foundation/records/records.h"
#include "foundation/text/polish_letters.h"
#include "foundation/ui/modal/file_dialogs.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// Expected for an update typed without administrator rights, and also for an empty statement.
const QString refusal = u"Wykryto zapytanie typu aktualizacji.\rBrak uprawnień do jego wykonania."_s;
// Follows an administrator's own update. The text itself makes success depend on no error
// appearing, so administratorUpdate reads the table as well.
const QString updateNotice =
    u"Wykryto zapytanie typu aktualizacji.\rJeśli nie wystapi błąd zapytanie zostało zrealizowane poprawnie."_s;

// Returns the text of a report by writing it as a PDF and passing that to the external pdftotext,
// whose "-" argument sends the result to standard output. If the PDF cannot be written or the tool
// does not start, the result is empty and the caller's contains checks fail.
QString pdfText(const ReportDocument &document)
{
    // Removed with its contents on return, so the text has to be read before that. The process is
    // declared later and therefore destroyed first.
    QTemporaryDir folder;
    const QString file = folder.filePath(u"wydruk.pdf"_s);
    if (!writeReportPdf(document, file))
        return {};
    QProcess text;
    text.start(u"pdftotext"_s, {u"-layout"_s, file, u"-"_s});
    // Blocks for at most 30 seconds; output is collected only after this wait.
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// The saved queries window TSYSF14: running statements into the grid by
// the user's rights, saving and deleting, loading files, printing.
class SavedQueriesWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    // Lives as long as the test object, not one test, so files stay for the tests that follow.
    // Give every test its own file names, and leave "brak.sql" uncreated: loadFile needs it
    // missing.
    QTemporaryDir m_files;

    // Usable only between init and cleanup, as m_db is empty outside them. The returned handle is
    // a copy that shares the connection.
    QSqlDatabase db() const { return m_db->db(); }

    // Opens the window and runs work on it from within ShowModal, so this returns when both are
    // finished. A failing QCOMPARE or QVERIFY in work leaves just that lambda: the statements
    // after inWindow still run, and may report follow-on failures.
    void inWindow(const std::function<void(TSYSF14 &)> &work)
    {
        // Registered before ShowModal, which would otherwise have nobody to answer it and wait for
        // a user.
        test::answerModal<TSYSF14>([&](TSYSF14 &w) {
            work(w);
            return 0;
        });
        savedQueriesWindow().ShowModal();
        // The lambda holds a reference to work, so it must not stay registered after this function
        // returns.
        setModalRunner({});
    }

    // Runs a statement as a user would, with the parameter fields brought in line with the new
    // text before the click. The click is synchronous: Wynik can be read right after the call, and
    // expected messages must be scripted before it.
    static void run(TSYSF14 &w, const QString &text)
    {
        w.Memo->setPlainText(text);
        w.OdswiezParametry();
        w.BWykonaj->click();
    }

    // A null or non-numeric value also converts to 0.
    int count(const QString &sql) const { return db::selectValue(db(), sql).toInt(); }

    // The window's focus (shown when it is active) is on "Raport :".
    static bool onTheName(const TSYSF14 &w)
    {
        // In an editable combo box the focus widget may be the box or its inner line edit, so both
        // count.
        return w.focusWidget() == w.CBRaport || w.focusWidget() == w.CBRaport->lineEdit();
    }

private slots:
    // Qt Test calls this before each test function. It sets the common start: JAN, an ordinary
    // user, with a fresh database.
    void init()
    {
        // wSYSTEM is global, so the user and rights set by the previous test would otherwise carry
        // over.
        wSYSTEM.clear();
        // "0" is an ordinary user; the tests set "1" for an administrator.
        wSYSTEM.set(1, u"0"_s);
        // The user's name, recorded as the author of the queries he saves. It matches the snick
        // row inserted below.
        wSYSTEM.set(2, u"JAN"_s);
        // printout looks for this text after "Program : ".
        wSYSTEM.set(23, u"ORB TMR"_s);
        m_db = std::make_unique<test::ConnectedDatabase>();
        // Several tests read or update snick without a WHERE and rely on this being the single
        // row, for example the sum of 1 expected in sharedQueryIsNoTrap.
        insertRow(db(), u"snick"_s, {{u"UZY_NICK"_s, u"JAN"_s}});
        // Three rows give the count of 3 in readingAndRights, and 200 letters make a column far
        // wider than the limit. Number 213 keeps them out of the counts of saved queries, which
        // look at 500.
        for (int i = 0; i < 3; ++i)
            insertRow(db(), u"slownik"_s, {{u"SLO_SLOWNIK"_s, 213}, {u"SLO_KOD"_s, QString(200, u'k')}});
        // Registers the openers; readingAndRights checks the one for ActZad3.
        admin::installWindows();
    }

    // Called after a failed test too, so a modal answer or maker left behind by an early return
    // does not reach the next test.
    void cleanup()
    {
        setModalRunner({});
        // Undoes the maker set by printout.
        setMakerService({});
        m_db.reset();
    }

    // As an ordinary user: reading statements run, updates are refused, and errors leave the
    // window open. The steps share one opening, so each result replaces the one before and the
    // order matters to the grid checks.
    void readingAndRights()
    {
        QVERIFY(hasOpener<MainWindowActionOpener>(u"ActZad3"_s));
        inWindow([this](TSYSF14 &w) {
            // With no query chosen the window opens on this template.
            QCOMPARE(w.Memo->toPlainText(), u"SELECT *\n\nFROM\n\nWHERE"_s);
            // Leading spaces and mixed case must not stop a statement from being recognised as a
            // reading one.
            run(w, u"   sElEcT count(*) AS ILE from slownik"_s);
            QCOMPARE(w.Wynik->rowCount(), 1);
            QCOMPARE(w.Wynik->index(0, 0).data().toInt(), 3);

            // The refusal, with nothing run.
            {
                // The block limits this script to a single run, so its expectation cannot mix with
                // those of the next steps.
                test::ScriptedMessages messages;
                messages.expectInfo(refusal);
                run(w, u"update slownik set SLO_NAZWA = 'x'"_s);
            }
            // The message alone would not prove that the update was held back. The rows from init
            // have no SLO_NAZWA, so one changed row would show here.
            QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_NAZWA = 'x'"_s), 0);
            {
                test::ScriptedMessages messages;
                messages.expectInfo(refusal);
                run(w, QString());
            }

            // Wide columns are narrowed to 150 pixels.
            run(w, u"select SLO_KOD, SLO_ID from slownik"_s);
            QCOMPARE(w.Wynik->rowCount(), 3);
            for (int c = 0; c < w.Wynik->columnCount(); ++c)
                QVERIFY(w.Grid->columnWidth(c) <= TSYSF14::MaxColumnWidth);
            // Equality shows that the limit itself was applied; the comparison above would also
            // pass for a column that is too narrow.
            QCOMPARE(w.Grid->columnWidth(0), TSYSF14::MaxColumnWidth);
            // Sorting fits the columns again: a width of 300 set by hand goes back to 150.
            w.Grid->setColumnWidth(0, 300);
            w.Grid->sortByColumn(1, Qt::DescendingOrder);
            QCOMPARE(w.Grid->columnWidth(0), TSYSF14::MaxColumnWidth);
            // Compared as numbers, first row against last, to prove the descending order reached
            // the model.
            QVERIFY(w.Wynik->index(0, 1).data().toInt() > w.Wynik->index(2, 1).data().toInt());

            // An engine error reaches the user and the window stays.
            {
                // Recorded rather than scripted, because the check is on the number and kind of
                // messages and not on the engine's wording.
                test::RecordingMessages messages;
                run(w, u"select * from brak_tabeli"_s);
                QCOMPARE(messages.shown.size(), 1);
                QCOMPARE(messages.shown.first().kind, MessageKind::Error);
            }
            QVERIFY(w.isVisible());

            // A column the engine did not find is named, as the engine spells it.
            {
                test::ScriptedMessages messages;
                messages.expectError(u"W bazie danych nie ma kolumny „slo_brak” użytej w zapytaniu."_s);
                run(w, u"select slo_brak from slownik"_s);
            }
        });
    }

    // Tab in the statement moves on; Escape with a statement typed and not
    // saved asks "Czy zapisać zmiany ?": "Tak" saves it before the window
    // closes, "Nie" closes without it; unchanged, Escape just closes.
    void escapeAsksAboutATypedStatement()
    {
        // One round in a newly opened window: name is what the edit would be stored under, save is
        // the answer given, true for "Tak".
        const auto typeAndEscape = [this](const QString &name, bool save) {
            inWindow([&](TSYSF14 &w) {
                // Focus checks hold only in an active window, so wait for activation before the
                // first key.
                w.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&w));
                // Kept to prove that Tab moved the focus without putting a tab character into the
                // statement.
                const QString shown = w.Memo->toPlainText();
                w.Memo->setFocus();
                QTest::keyClick(w.Memo, Qt::Key_Tab);
                QVERIFY(!w.Memo->hasFocus());
                QCOMPARE(w.Memo->toPlainText(), shown);
                // Saving needs a name, so it is filled in before the question can come.
                w.CBRaport->setEditText(name);
                w.Memo->setFocus();
                // The typed keys replace the template instead of being added to it, and reach the
                // memo as a user's edit would.
                w.Memo->selectAll();
                QTest::keyClicks(w.Memo, u"select 1"_s);
                test::ScriptedMessages messages;
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, save);
                QTest::keyClick(w.Memo, Qt::Key_Escape);
                QVERIFY(!w.isVisible());
            });
        };
        // "Nie" goes first and must leave 0 rows; the 1 row found after the second round can then
        // come only from "Tak".
        typeAndEscape(u"Pominięte"_s, false);
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 0);
        typeAndEscape(u"Jeden"_s, true);
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 1);
        // No question is scripted here, since an untouched statement should close without one.
        inWindow([](TSYSF14 &w) {
            QTest::keyClick(w.Memo, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        });
    }

    // Up or Down in "Raport :" over an edited statement asks "Czy zapisać
    // zmiany ?": "Nie" drops the edit and shows the statement chosen, "Tak"
    // saves the edit under its own name first; either way Escape then closes
    // without a question. Every opening starts on "Raport :", and Space on
    // "Zapisz" with no name stores nothing.
    void choosingAnotherQueryKeepsTheEdit()
    {
        // Id 0 stores a new row. Both exist before the window opens, so its list runs Alfa, Beta,
        // and Down and Up walk in that order.
        admin::SaveQuery(db(), 0, u"Alfa"_s, u"select 1"_s, u"JAN"_s);
        admin::SaveQuery(db(), 0, u"Beta"_s, u"select 2"_s, u"JAN"_s);
        // Reads a query's text from the database by name, bypassing the window. An unknown name
        // gives an empty string, which fails against the texts expected below.
        const auto stored = [this](const QString &name) {
            for (const admin::SavedQuery &query : admin::SavedQueries(db()))
                if (query.name == name)
                    return admin::SavedQueryText(db(), query.id);
            return QString();
        };
        // Replaces the statement by typing and returns the focus to the name, where the next Up,
        // Down or Escape is pressed.
        const auto edit = [](TSYSF14 &w, const QString &text) {
            w.Memo->setFocus();
            w.Memo->selectAll();
            QTest::keyClicks(w.Memo, text);
            w.CBRaport->setFocus();
        };
        inWindow([&](TSYSF14 &w) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(onTheName(w));
            QTest::keyClick(w.CBRaport, Qt::Key_Down);
            QCOMPARE(w.CBRaport->currentText(), u"Alfa"_s);
            QCOMPARE(w.Memo->toPlainText(), u"select 1"_s);

            // Alfa is edited to "select 10" and left with "Nie": Beta appears, and Alfa must still
            // hold "select 1" at the end.
            edit(w, u"select 10"_s);
            {
                test::ScriptedMessages messages;
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
                QTest::keyClick(w.CBRaport, Qt::Key_Down);
            }
            QCOMPARE(w.CBRaport->currentText(), u"Beta"_s);
            QCOMPARE(w.Memo->toPlainText(), u"select 2"_s);

            // Beta is edited and left with "Tak". The save must go to Beta, the query being left,
            // although the list moves to Alfa.
            edit(w, u"select 20"_s);
            {
                test::ScriptedMessages messages;
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
                QTest::keyClick(w.CBRaport, Qt::Key_Up);
            }
            QCOMPARE(w.CBRaport->currentText(), u"Alfa"_s);
            QCOMPARE(w.Memo->toPlainText(), u"select 1"_s);
            // No question is scripted: the edit has been settled, so Escape has nothing to ask
            // about.
            QTest::keyClick(w.CBRaport, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        });
        QCOMPARE(stored(u"Alfa"_s), u"select 1"_s);
        QCOMPARE(stored(u"Beta"_s), u"select 20"_s);

        // A name typed over the chosen one: "Tak" saves the edit under it.
        inWindow([&](TSYSF14 &w) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            // From the empty name Down picks the first query, Alfa.
            QTest::keyClick(w.CBRaport, Qt::Key_Down);
            edit(w, u"select 30"_s);
            // "Gamma" replaces the name Alfa while Alfa was the query chosen. "Tak" must store
            // "select 30" as a new query and leave Alfa with "select 1", and Down still goes on to
            // Beta.
            w.CBRaport->lineEdit()->selectAll();
            QTest::keyClicks(w.CBRaport, u"Gamma"_s);
            {
                test::ScriptedMessages messages;
                messages.expectAsk(u"Czy zapisać zmiany ?"_s, true);
                QTest::keyClick(w.CBRaport, Qt::Key_Down);
            }
            QCOMPARE(w.CBRaport->currentText(), u"Beta"_s);
            QCOMPARE(w.Memo->toPlainText(), u"select 20"_s);
        });
        QCOMPARE(stored(u"Alfa"_s), u"select 1"_s);
        QCOMPARE(stored(u"Gamma"_s), u"select 30"_s);

        // Reopened after a button had the focus: "Raport :" again; "Zapisz"
        // without a name is refused, naming the field.
        inWindow([&](TSYSF14 &w) {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QVERIFY(onTheName(w));
            // The name from the last opening is not carried over.
            QCOMPARE(w.CBRaport->currentText(), QString());
            edit(w, u"select 40"_s);
            w.BZapisz->setFocus();
            {
                test::ScriptedMessages messages;
                // Takes the wording from the production code, so changing the text there does not
                // break this test.
                messages.expectWarning(admin::QueryNameMissingText());
                QTest::keyClick(w.BZapisz, Qt::Key_Space);
            }
            QVERIFY(onTheName(w));
            // The refused save stored nothing, so the edit is still open and Escape asks about it.
            test::ScriptedMessages messages;
            messages.expectAsk(u"Czy zapisać zmiany ?"_s, false);
            QTest::keyClick(w.CBRaport, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        });
        // Alfa, Beta and Gamma: neither the refused save nor the "Nie" added a fourth row.
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 3);
    }

    // An administrator's own typed update runs without a question; the notice is the one message
    // expected.
    void administratorUpdate()
    {
        wSYSTEM.set(1, u"1"_s);
        inWindow([this](TSYSF14 &w) {
            test::ScriptedMessages messages;
            messages.expectInfo(updateNotice);
            run(w, u"update snick set UZY_TELEFON = '1' where UZY_NICK = 'JAN'"_s);
        });
        QCOMPARE(db::selectValue(db(), u"SELECT UZY_TELEFON FROM snick"_s).toString(), u"1"_s);
    }

    // A saved query is its author's: another user cannot overwrite it, and
    // an administrator runs it with no more rights than its author had (a
    // reading statement restricted, an update only after its whole text
    // was shown).
    void sharedQueryIsNoTrap()
    {
        // Known starting values: "tajne" is what must not appear in the grid, and UZY_U0 = 0 would
        // turn to 1 if the saved update ran.
        db::execute(db(), u"UPDATE snick SET UZY_HASLO = 'tajne', UZY_U0 = 0"_s);
        // setCurrentIndex does not emit activated, which Qt sends for a choice made by the user,
        // so it is emitted by hand to make the window load the query.
        const auto choose = [](TSYSF14 &w, const QString &name) {
            const int index = w.CBRaport->findText(name);
            w.CBRaport->setCurrentIndex(index);
            emit w.CBRaport->activated(index);
        };
        const QString list = u"select UZY_NICK, UZY_HASLO from snick"_s;
        const QString update = u"update snick set UZY_U0 = 1"_s;
        // JAN has no right to run the update but may save it: rights are checked when a statement
        // runs.
        inWindow([&](TSYSF14 &w) {
            w.CBRaport->setEditText(u"Lista pracowników"_s);
            w.Memo->setPlainText(list);
            w.BZapisz->click();
            w.BNowy->click();
            w.CBRaport->setEditText(u"Porządki"_s);
            w.Memo->setPlainText(update);
            w.BZapisz->click();
        });
        wSYSTEM.set(2, u"EWA"_s);
        inWindow([&](TSYSF14 &w) {
            choose(w, u"Lista pracowników"_s);
            QCOMPARE(w.LAutor->text(), u"Zapisał : JAN"_s);
            // A different text, so that a save wrongly let through would show in the table below.
            w.Memo->setPlainText(u"select 1"_s);
            test::ScriptedMessages messages;
            messages.expectWarning(u"Zapytanie „Lista pracowników” zapisał użytkownik JAN: zmienić je może tylko on "
                                   "lub administrator.\rZapisz swoją wersję pod inną nazwą."_s);
            w.BZapisz->click();
        });
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_PAR1 FROM slownik WHERE SLO_NAZWA = 'Lista pracowników'"_s)
                     .toString(),
                 list);
        // From here on the user is an administrator who wrote neither query.
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"ADMIN"_s);
        inWindow([&](TSYSF14 &w) {
            choose(w, u"Lista pracowników"_s);
            {
                // Restricted: the password reads as nothing (SQLite) or
                // the statement is refused (PostgreSQL).
                test::RecordingMessages messages;
                w.BWykonaj->click();
                // Exactly one of the two outcomes: one row and no message (1 + 0), or no rows and
                // one message (0 + 1).
                QCOMPARE(w.Wynik->rowCount() + messages.shown.size(), 1);
                for (int c = 0; c < w.Wynik->columnCount(); ++c)
                    QVERIFY(w.Wynik->index(0, c).data().toString() != u"tajne"_s);
            }
            choose(w, u"Porządki"_s);
            // The whole text, however long, in a field that scrolls: the
            // window fits a small screen, its buttons in sight, "Nie" the default.
            bool asked = false;
            // Registered before the click that opens the question. The flag matters because the
            // checks sit inside the lambda: if the question did not appear, they would be skipped
            // without a failure.
            test::answerWindow<TForeignUpdate>(u"TForeignUpdate"_s, [&](TForeignUpdate &question) {
                asked = true;
                QCOMPARE(question.LPytanie->text(),
                         u"Uwaga ! To zapytanie zapisał użytkownik JAN. Zmieni ono dane w bazie. Oto jego cała treść:"_s);
                QCOMPARE(question.MTresc->toPlainText(), update);
                QVERIFY(question.MTresc->isReadOnly());
                QCOMPARE(question.LCzyWykonac->text(), u"Czy wykonać to zapytanie ?"_s);
                QVERIFY(question.BNie->isDefault() && !question.BTak->isDefault());
                QVERIFY(question.frameGeometry().height() <= 768 && question.frameGeometry().width() <= 1366);
                question.BNie->click();
            });
            w.BWykonaj->click();
            QVERIFY(asked);
        });
        // After "Nie" the value is still the 0 set at the start, so the update did not run.
        QCOMPARE(db::selectValue(db(), u"SELECT UZY_U0 FROM snick"_s).toInt(), 0);

        // 125 lines: the buttons stay within a 768 pixels high screen.
        TForeignUpdate question(u"JAN"_s, QStringList(125, update).join(u'\n'));
        // Shown so that the layout is worked out; before that the geometry checked below would not
        // be the final one.
        question.show();
        QVERIFY(question.frameGeometry().height() <= 768);
        QVERIFY(question.BTak->geometry().bottom() < question.height());
        // A maximum above 0 means the text is longer than the field and can be scrolled to its
        // end.
        QVERIFY(question.MTresc->verticalScrollBar()->maximum() > 0);
    }

    // Only the author or an administrator deletes a saved query; an
    // administrator is told that saving another's query makes it his (it
    // then runs without the question).
    void deletingAndTakingOver()
    {
        // JAN stores the query; EWA, an ordinary user, and then an administrator try to change
        // what is his.
        inWindow([&](TSYSF14 &w) {
            w.CBRaport->setEditText(u"Moje"_s);
            w.Memo->setPlainText(u"update snick set UZY_U0 = 1"_s);
            w.BZapisz->click();
        });
        const auto choose = [](TSYSF14 &w, const QString &name) {
            const int index = w.CBRaport->findText(name);
            w.CBRaport->setCurrentIndex(index);
            emit w.CBRaport->activated(index);
        };
        wSYSTEM.set(2, u"EWA"_s);
        inWindow([&](TSYSF14 &w) {
            choose(w, u"Moje"_s);
            test::ScriptedMessages messages;
            messages.expectWarning(u"Zapytanie „Moje” zapisał użytkownik JAN: skasować je może tylko on lub administrator."_s);
            w.BKasuj->click();
        });
        // The refused deletion left the row in place.
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 1);
        wSYSTEM.set(1, u"1"_s);
        inWindow([&](TSYSF14 &w) {
            choose(w, u"Moje"_s);
            {
                test::ScriptedMessages messages;
                // Taking over is refused here, so the row must stay JAN's for the check that
                // follows.
                messages.expectAskDefaultNo(u"Zapytanie „Moje” zapisał użytkownik JAN. Po zapisaniu stanie się Twoim "
                                            "zapytaniem i będzie wykonywane bez pytania, z Twoimi uprawnieniami.\r"
                                            "Czy zapisać ?"_s,
                                            false);
                w.BZapisz->click();
            }
            // SLO_PAR9 holds the author. The value is trimmed so that padding in the column does
            // not matter.
            QCOMPARE(db::selectValue(db(), u"SELECT SLO_PAR9 FROM slownik WHERE SLO_SLOWNIK = 500"_s).toString().trimmed(),
                     u"JAN"_s);
            // Deleting another's query asks the same plain question as deleting one's own.
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować zapytanie ?"_s, true);
            w.BKasuj->click();
        });
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 0);
    }

    // A text longer than the stored columns hold is not saved, typed or
    // read from a file: nothing of it is lost unseen.
    void tooLongNotSaved()
    {
        // 36 characters, 1950 line breaks and 17 characters, 2003 in all, with the condition at
        // the very end. Cut anywhere among the line breaks, it would become an update of every row
        // in hkontrah.
        const QString update = u"UPDATE hkontrah SET KON_NAZWA2 = 'x'"_s + QString(1950, u'\n') + u"WHERE KON_ID = -1"_s;
        const QString path = m_files.filePath(u"dlugie.sql"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The text is plain ASCII, so its bytes are the same in UTF-8 and in Windows-1250.
        file.write(update.toUtf8());
        // Closed so that the whole text is on disk before the window reads it.
        file.close();
        inWindow([&](TSYSF14 &w) {
            w.CBRaport->setEditText(u"Długie"_s);
            w.Memo->setPlainText(update);
            {
                test::ScriptedMessages messages;
                messages.expectWarning(admin::SavedTextTooLongText(update));
                w.BZapisz->click();
            }
            test::ScriptedFileDialogs chosen;
            chosen.answer(path);
            test::ScriptedMessages messages;
            messages.expectWarning(admin::SavedTextTooLongText(update));
            w.BWczytaj->click();
            QCOMPARE(w.Memo->toPlainText(), update);
        });
        // Neither the typed nor the loaded text left a row, not even a shortened one.
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 0);
    }

    void parameterEntries()
    {
        // The new row's id is used twice: for the zprze row that refers to it and as the parameter
        // value typed later.
        const int id = insertRow(db(), u"hkontrah"_s, {{u"KON_TYP"_s, u"P"_s}}).toInt();
        insertRow(db(), u"zprze"_s, {{u"UPR_KON_ID"_s, id}});
        inWindow([id](TSYSF14 &w) {
            w.Memo->setPlainText(u"select count(*) AS ILE from zprze where UPR_KON_ID = :ID"_s);
            // The parameter fields follow the text on this call. One name, :ID, shows the first
            // field, labelled without the colon, and leaves the second hidden.
            w.OdswiezParametry();
            QVERIFY(!w.EParametr[0]->isHidden());
            QVERIFY(w.EParametr[1]->isHidden());
            QCOMPARE(w.LParametr[0]->text(), u"ID"_s);
            w.EParametr[0]->setText(QString::number(id));
            w.BWykonaj->click();
            // One zprze row was inserted for this id, so a count of 1 shows that the typed value
            // reached the statement.
            QCOMPARE(w.Wynik->index(0, 0).data().toInt(), 1);

            // Seven names, more than the five fields checked; the statement is not run.
            w.Memo->setPlainText(u"select :A, :B, :C, :D, :E, :F, :G"_s);
            w.OdswiezParametry();
            for (int i = 0; i < 5; ++i)
                QVERIFY(!w.EParametr[i]->isHidden());
        });
    }

    // Enter in the name or in a parameter presses no button: "Nowy", the
    // first one, would put the template over the statement typed.
    void enterPressesNoButton()
    {
        inWindow([](TSYSF14 &w) {
            const QString statement = u"select count(*) AS ILE from zprze where UPR_KON_ID = :ID"_s;
            w.Memo->setPlainText(statement);
            w.OdswiezParametry();
            // Context object of the connections below. The buttons outlive this lambda, and
            // destroying watch disconnects them from handlers that refer to the local list.
            QObject watch;
            // Names rather than a count, so that a failure tells which button was pressed.
            QStringList pressed;
            for (QPushButton *button : w.findChildren<QPushButton *>())
                QObject::connect(button, &QPushButton::clicked, &watch,
                                 [&pressed, button] { pressed.append(button->objectName()); });
            // Both keys are tried in both fields: Key_Return is the main key, Key_Enter the one on
            // the keypad.
            for (QWidget *typed : {static_cast<QWidget *>(w.CBRaport->lineEdit()),
                                   static_cast<QWidget *>(w.EParametr[0])}) {
                QTest::keyClick(typed, Qt::Key_Return);
                QTest::keyClick(typed, Qt::Key_Enter);
            }
            QCOMPARE(pressed, QStringList());
            QCOMPARE(w.Memo->toPlainText(), statement);
        });
    }

    // Follows queries through saving, choosing and deleting in one opening, so each count depends
    // on the steps before it.
    void saveLoadDelete()
    {
        inWindow([this](TSYSF14 &w) {
            w.CBRaport->setEditText(u"Pierwsze"_s);
            w.Memo->setPlainText(u"select 1"_s);
            w.BZapisz->click();
            QCOMPARE(w.CBRaport->currentText(), u"Pierwsze"_s);
            // After a save the stored row is the selected one; 0 stands for no stored row, as the
            // next step shows.
            QVERIFY(w.selectedId() > 0);
            // A name typed over the selected item makes a new row.
            w.CBRaport->setEditText(u"Drugie"_s);
            QCOMPARE(w.selectedId(), 0);
            w.Memo->setPlainText(u"select 2"_s);
            w.BZapisz->click();
            QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 2);
            // The list gains the saved query at once, without reopening the window.
            QCOMPARE(w.CBRaport->count(), 2);

            // Choosing a name loads its text.
            const int first = w.CBRaport->findText(u"Pierwsze"_s);
            w.CBRaport->setCurrentIndex(first);
            emit w.CBRaport->activated(first);
            QCOMPARE(w.Memo->toPlainText(), u"select 1"_s);

            {
                test::ScriptedMessages messages;
                messages.expectAskDefaultNo(u"Czy skasować zapytanie ?"_s, true);
                w.BKasuj->click();
            }
            // "Pierwsze" is gone and "Drugie" stays. The window then returns to an empty name and
            // the template.
            QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 1);
            QCOMPARE(w.CBRaport->currentText(), QString());
            QCOMPARE(w.Memo->toPlainText(), u"SELECT *\n\nFROM\n\nWHERE"_s);

            w.BNowy->click();
            QCOMPARE(w.CBRaport->currentText(), u"Nowy"_s);
        });
    }

    // Loading a file also saves it, with no click on "Zapisz": the name is the file's name without
    // ".sql".
    void loadFile()
    {
        const QString path = m_files.filePath(u"urlopy_2024.sql"_s);
        {
            // The block closes the file, so its content is on disk before the window opens it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Polish letters in Windows-1250 and a \r\n line break: both must come back unchanged
            // from the stored text, whereas the text of a QPlainTextEdit has \n alone.
            file.write(toWindows1250(u"select 'ąęł' AS T\r\nfrom snick"_s));
        }
        test::ScriptedFileDialogs chosen;
        chosen.answer(path);
        inWindow([](TSYSF14 &w) { w.BWczytaj->click(); });
        // value(0) gives an empty request if no dialog was opened, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(chosen.requests.value(0).title, u"Wczytanie pliku raportu"_s);
        QCOMPARE(chosen.requests.value(0).filter, u"SQL (*.sql)"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_NAZWA FROM slownik WHERE SLO_SLOWNIK = 500"_s).toString(),
                 u"urlopy_2024"_s);
        QCOMPARE(db::selectValue(db(), u"SELECT SLO_PAR1 FROM slownik WHERE SLO_SLOWNIK = 500"_s).toString(),
                 u"select 'ąęł' AS T\r\nfrom snick"_s);

        // A file that cannot be read is ignored.
        chosen.answer(m_files.filePath(u"brak.sql"_s));
        // No message is scripted, and the count must stay at the 1 row left by the first load.
        inWindow([](TSYSF14 &w) { w.BWczytaj->click(); });
        QCOMPARE(count(u"SELECT COUNT(*) FROM slownik WHERE SLO_SLOWNIK = 500"_s), 1);
    }

    void printout()
    {
        MakerService maker;
        // Given in small letters; the printout is expected to show it in capitals.
        maker.webAddress = u"www.example.org"_s;
        setMakerService(maker);
        inWindow([](TSYSF14 &w) {
            w.CBRaport->setEditText(u"Lista słowników"_s);
            run(w, u"select SLO_ID from slownik"_s);
            // Filled from the preview and declared outside its lambda, so the report can be turned
            // into text once the click has returned.
            ReportDocument shown;
            // Registered while TSYSF14 is still open, because the preview comes up modally over it
            // during the click.
            test::answerModal<ReportPreview>([&shown](ReportPreview &preview) {
                shown = preview.document();
                return 0;
            });
            w.BDrukuj->click();
            const QString text = pdfText(shown);
            // On failure prints the whole extracted text, which shows whether the page was wrong
            // or pdftotext gave nothing.
            QVERIFY2(text.contains(u"Program : ORB TMR"_s), qPrintable(text));
            QVERIFY(text.contains(u"Data : "_s + workstationToday().toString(u"yyyy-MM-dd"_s)));
            QVERIFY(text.contains(u"Lista słowników"_s));
            QVERIFY(text.contains(u"ORB - WWW.EXAMPLE.ORG"_s));
        });
    }
};

// The Q_OBJECT class is defined in a source file, so the moc output has to be included here, after
// the class.
TMR_TEST_MAIN(SavedQueriesWindowTest)
#include "test_saved_queries_window.moc"
