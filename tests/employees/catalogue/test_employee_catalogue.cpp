/*
 * Drives TPRACOWF through its own action methods and checks what ends up in the database, in the
 * shared records wSYSTEM and wPARAM, and in the calls made to other windows. init() seeds a new
 * database and the session record, shown() opens a window on them, and cleanup() takes the window
 * down before the database. Dialogs, menus and messages would block an unattended run, so a test
 * installs their answers before the action that raises them. The employee card, the plan list and
 * the badge designer are replaced by openers that record their arguments, while the schedule call
 * goes to a test library that reports back through wSYSTEM.
 */
#include "scripted_messages.h"
#include "connected_database.h"
#include "test_main.h"
#include "scripted_modals.h"

#include "db/query.h"
#include "employees/ui/badges/badge_designer.h"
#include "employees/ui/catalogue/employee_catalogue_window.h"
#include "employees/ui/hr_records/hr_card_plan_list.h"
#include "employees/ui/line_prompt.h"
#include "employees/ui/window_openers.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/system_parameters.h"
#include "foundation/data/window_placement.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/shell/openers.h"
#include "foundation/print/report_template.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_templates.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace tmr;
using namespace tmr::employees;

// The catalogue offscreen on a company of employees in two units: the card
// search, the delete with its refusals and its one transaction, the card
// calls, the picker, the group schedules handed to the module library and
// the badges through the template lookup.
class EmployeeCatalogueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_database;
    // Replaced by shown() and released by cleanup(), so a reference taken from an earlier shown()
    // is dead after the next one.
    std::unique_ptr<TPRACOWF> m_window;
    // Index 0 is ADAM, 1 BARTEK and 2 CEZARY; with DOROTA last, this is also the order of the rows
    // in the list.
    QList<int> m_welders;   // Spawalnia, by acronym
    int m_clerk = 0;        // Biuro, card "00451"

    QSqlDatabase db() const { return m_database->db(); }

    // Inserts a visible employee of company 1 and returns the new key. The acronym doubles as the
    // name, and its first three letters become KON_KONTO, so "ADAM" gets "ADA".
    int employee(const QString &acronym, const QString &unit, const QString &card = {})
    {
        return insertRow(db(), u"hkontrah"_s,
                         {{u"KON_TYP"_s, u"P"_s},
                          {u"KON_SKROT"_s, acronym},
                          {u"KON_NAZWA1"_s, acronym},
                          {u"KON_KONTO"_s, acronym.left(3)},
                          {u"KON_FIRMA"_s, 1},
                          {u"KON_WIDOK"_s, 0},
                          {u"KON_STAN"_s, unit},
                          {u"KON_EAN"_s, card}})
            .toInt();
    }

    // The statement must select a single number and take its key through :ID, the one value bound
    // here.
    int count(const QString &sql, int id)
    {
        return db::selectValue(db(), sql, {{u":ID"_s, id}}).toInt();
    }

    // The new window is built before the assignment destroys the previous one, so the old window
    // must already have stored whatever the new one is expected to restore.
    TPRACOWF &shown()
    {
        m_window = std::make_unique<TPRACOWF>();
        m_window->show();
        return *m_window;
    }

    // Rows of the working-time and attributes tables of the employee.
    void giveHistory(int id)
    {
        // Three rows, months 0 to 2; the delete tests rely on this count when they expect 3 rows
        // to remain.
        for (int month : {0, 1, 2})
            insertRow(db(), u"ztmr"_s, {{u"TMR_IDN"_s, id}, {u"TMR_ROK"_s, 2024}, {u"TMR_MC"_s, month}});
        // The attribute points at the employee through ATR_DOK_ID, which is the column the delete
        // tests count by.
        db::execute(db(),
                    u"INSERT INTO satrybuty (ATR_OBI_ID, ATR_ATR_ID, ATR_DOK_ID, ATR_WARTOSC) "
                    "VALUES (50, 10001, :ID, 'x')"_s,
                    {{u":ID"_s, id}});
    }

    // Must be called before the modal window opens: the zero timer fires once that window's event
    // loop runs. The action is copied into the timer, but whatever it captures by reference has to
    // outlive the modal call. If another widget is the active modal one, the action is not run.
    static void whenShown(std::function<void(TPRACOWF &)> act)
    {
        QTimer::singleShot(0, qApp, [act] {
            if (auto *w = qobject_cast<TPRACOWF *>(QApplication::activeModalWidget()))
                act(*w);
        });
    }

private slots:
    void init()
    {
        // Comes first because employee() below inserts through this connection.
        m_database = std::make_unique<test::ConnectedDatabase>();
        wSYSTEM.clear();
        // Slot 0 is the user's level, which later tests overwrite with "111" or "112" to restrict
        // the window.
        wSYSTEM.set(0, u"4"_s);
        wSYSTEM.set(1, u"1"_s);
        wSYSTEM.set(2, u"TEST"_s);
        wSYSTEM.set(9, u"1"_s);
        m_welders.clear();
        for (const QString &name : {u"ADAM"_s, u"BARTEK"_s, u"CEZARY"_s})
            m_welders.append(employee(name, u"Spawalnia"_s));
        // The card number has no "P" in front, so a search for "P00451" has to try the shortened
        // text to find her.
        m_clerk = employee(u"DOROTA"_s, u"Biuro"_s, u"00451"_s);
        // Points module calls at the test libraries, so Harmonogram() reaches the TMR7 export that
        // echoes its parameters.
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void cleanup()
    {
        // The runners and the window go while the database still exists, because the window's list
        // model works on that connection. The parameter cache and both records outlive a single
        // test, so they are emptied too; otherwise a value such as parameter 104 could reach the
        // next test.
        setModalRunner({});
        setMenuRunner({});
        m_window.reset();
        ResetSystemParameterCache();
        setModuleDirectory(QString());
        wPARAM.clear();
        wSYSTEM.clear();
        m_database.reset();
    }

    // The caption is chosen at each showing rather than at construction, so the test hides and
    // shows one window and watches the title follow PROG.
    void showing()
    {
        m_window = std::make_unique<TPRACOWF>();
        QCOMPARE(m_window->windowTitle(), u"Katalog Pracowników"_s);
        m_window->PROG = u"J"_s;
        m_window->show();
        QCOMPARE(m_window->windowTitle(), u"Katalog - kontrola jakości"_s);
        m_window->hide();
        // PROG has to be empty again before the next showing, or the title would stay that of the
        // quality control list.
        m_window->PROG.clear();
        TPRACOWF &w = *m_window;
        w.show();
        QCOMPARE(w.windowTitle(), u"Katalog"_s);
        // The four employees from init().
        QCOMPARE(w.LIlosc->text(), u"Ilość : 4"_s);
        QVERIFY(w.ANowy->isVisible());
        QVERIFY(!w.APrzenies->isVisible());
        QVERIFY(w.AHarmonogram->isVisible());
        QCOMPARE(w.Dodatkowy1->objectName(), u"Action9"_s);
        QVERIFY(w.DS->isReadOnly());
        QCOMPARE(w.DS->model()->value(0, u"KON_SKROT"_s).toString(), u"ADAM"_s);

        // Editing in the list: parameter 104, the catalogue mode, a level that edits.
        SystemParameter(104, u"1"_s);
        // The window takes up a changed parameter or level when it is shown, hence the hide and
        // show after each change.
        w.hide();
        w.show();
        QVERIFY(!w.DS->isReadOnly());
        // Level 111 takes away both things at once: the grid turns read-only although parameter
        // 104 is still set, and the actions for new employees and schedules disappear.
        wSYSTEM.set(0, u"111"_s);
        w.hide();
        w.show();
        QVERIFY(w.DS->isReadOnly());
        QVERIFY(!w.ANowy->isVisible());
        QVERIFY(!w.AHarmonogram->isVisible());
    }

    // The radio groups and the unit are stored at closing and restored by
    // the next window.
    void filterStateKeptAcrossClosing()
    {
        TPRACOWF &w = shown();
        // A real click, so that the group's handler runs and the list is read again. Button 2
        // selects the hidden employees, and as employee() inserts everyone with KON_WIDOK 0, the
        // count drops to 0.
        w.RG2->button(2)->click();
        QCOMPARE(w.LIlosc->text(), u"Ilość : 0"_s);
        // Closing through done() is what writes the state; the stored text is checked before the
        // next window reads it.
        w.done(0);
        QCOMPARE(readWindowPlacement(u"PRACOWF"_s)->state, u"&RG1=0&RG2=2&"_s);
        // This call destroys the window behind w, so from here on only the new reference may be
        // used.
        TPRACOWF &again = shown();
        QCOMPARE(again.RG2->checkedId(), 2);
    }

    void cardSearch()
    {
        // A near miss: "P0045" is the beginning of the searched "P00451", and the search must not
        // stop on it.
        employee(u"EDEK"_s, u"Biuro"_s, u"P0045"_s);
        TPRACOWF &w = shown();
        // A mark set beforehand shows that a successful search clears the marks, as the count of 0
        // at the end demands.
        w.DS->model()->setMarked(0, true);
        QStringList asked;
        // Records the prompt's texts and fills in the number, then confirms; the comparison after
        // the search proves that the prompt appeared exactly once.
        test::answerModal<TPRACOWF2>([&asked](TPRACOWF2 &prompt) {
            asked << prompt.windowTitle() << prompt.Label1->text() << prompt.BitBtn1->text();
            prompt.Edit1->setText(u"P00451"_s);
            return PromptConfirmed;
        });
        w.SzukajWgKarty();
        QCOMPARE(asked, (QStringList{u"Szukaj wg karty"_s, u"Karta"_s, u"Szukaj"_s}));
        QCOMPARE(w.currentEmployee(), m_clerk);
        QCOMPARE(w.DS->model()->markedCount(), 0);
    }

    // "Plan" and "Zestawienie" offer the HR-card schemas marked for the
    // plan; the one chosen opens its plan or its statement.
    void planMenus()
    {
        const int trainings = insertRow(db(), u"zkarts"_s,
                                        {{u"KAS_LP"_s, 1}, {u"KAS_TYP"_s, 3}, {u"KAS_NAZWA"_s, u"Szkolenia"_s},
                                         {u"KAS_PLAN"_s, 1}})
                                  .toInt();
        // The same kind of schema with KAS_PLAN 0, which must be absent from both menus.
        insertRow(db(), u"zkarts"_s,
                  {{u"KAS_LP"_s, 2}, {u"KAS_TYP"_s, 3}, {u"KAS_NAZWA"_s, u"Kursy"_s}, {u"KAS_PLAN"_s, 0}});
        QList<std::pair<int, bool>> opened;
        // Stands in for the plan list and notes the schema id with the flag that tells the plan
        // (true) from the statement (false).
        ScopedOpener<void(int, bool)> plans(HrCardPlanOpener,
                                            [&opened](int id, bool plan) { opened.append({id, plan}); });
        QList<QStringList> offered;
        // Answers both menus: it notes what was offered, then picks "Szkolenia". Two menus with
        // one item each are expected.
        test::answerMenu([&offered](QMenu &menu) {
            QStringList items;
            for (const QAction *action : menu.actions())
                items << action->text();
            offered << items;
            return test::actionByText(menu, u"Szkolenia"_s);
        });
        TPRACOWF &w = shown();
        w.APlan->trigger();
        w.AZestawienie->trigger();
        QCOMPARE(offered, (QList<QStringList>{{u"Szkolenia"_s}, {u"Szkolenia"_s}}));
        QCOMPARE(opened, (QList<std::pair<int, bool>>{{trainings, true}, {trainings, false}}));
    }

    void deleteRefused()
    {
        const int paid = m_welders.at(0);
        const int contracted = m_welders.at(1);
        // One obstacle per employee: ADAM gets a payroll row and BARTEK a contract, so each
        // refusal can be told apart by its message.
        insertRow(db(), u"zlista"_s, {{u"ULI_KON_ID"_s, paid}});
        insertRow(db(), u"zumowy"_s, {{u"UMO_KON_ID"_s, contracted}, {u"UMO_TYP"_s, u"P"_s}});
        TPRACOWF &w = shown();
        test::ScriptedMessages messages;
        // The messages are listed in the order the loop below provokes them. No question is
        // scripted, since a refusal has to come before the user is asked to confirm.
        messages.expectInfo(u"Pracownik posiada wypłate.\r\nBrak możliwości skasowania.\r\n"
                            "Proszę oznaczyć pracownika jako niewidoczny"_s);
        messages.expectInfo(u"Pracownik posiada umowę.\r\nBrak możliwości skasowania.\r\n"
                            "Proszę oznaczyć pracownika jako niewidoczny"_s);
        for (int id : {paid, contracted}) {
            QVERIFY(w.locateEmployee(id));
            w.Kasuj();
            QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah WHERE KON_ID = :ID"_s, id), 1);
        }
        // Nothing left over means that both refusals were really shown.
        QCOMPARE(messages.pending(), 0);
    }

    void plainDelete()
    {
        const int doomed = m_welders.at(1);
        giveHistory(doomed);
        // CEZARY gets the same history as BARTEK, to show that the delete is limited to one
        // employee.
        giveHistory(m_welders.at(2));
        TPRACOWF &w = shown();
        QVERIFY(w.locateEmployee(doomed));
        {
            // The scope ends the first script before the second begins, so that each Kasuj() meets
            // its own answer: first No, which must leave the row, then Yes.
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować pracownika ?"_s, false);
            w.Kasuj();
        }
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah WHERE KON_ID = :ID"_s, doomed), 1);
        {
            test::ScriptedMessages messages;
            messages.expectAskDefaultNo(u"Czy skasować pracownika ?"_s, true);
            w.Kasuj();
        }
        // The employee's row, his working-time rows and his attributes must all be gone after the
        // one confirmed call.
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah WHERE KON_ID = :ID"_s, doomed), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :ID"_s, doomed), 0);
        QCOMPARE(count(u"SELECT COUNT(*) FROM satrybuty WHERE ATR_DOK_ID = :ID"_s, doomed), 0);
        // The others keep theirs; the list stands on the next employee.
        QCOMPARE(count(u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :ID"_s, m_welders.at(2)), 3);
        // The order was ADAM, BARTEK, CEZARY, DOROTA, so with BARTEK gone the row after him is
        // CEZARY, and the count falls from 4 to 3.
        QCOMPARE(w.currentEmployee(), m_welders.at(2));
        QCOMPARE(w.LIlosc->text(), u"Ilość : 3"_s);
    }

    // The employee row refuses to go: nothing of his is deleted.
    void failedDeleteKeepsHistory()
    {
        const int kept = m_welders.at(0);
        giveHistory(kept);
        // The trigger makes the database itself refuse the delete from hkontrah. Postgres needs a
        // separate trigger function for this, while the other engine takes the RAISE inside the
        // trigger body.
        if (m_database->engine() == db::Engine::Postgres) {
            db::executeDirect(db(), u"CREATE FUNCTION refuse_delete() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"_s);
            db::executeDirect(db(), u"CREATE TRIGGER refuse_delete BEFORE DELETE ON hkontrah "
                                    "FOR EACH ROW EXECUTE FUNCTION refuse_delete()"_s);
        } else {
            db::executeDirect(db(), u"CREATE TRIGGER refuse_delete BEFORE DELETE ON hkontrah "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        }
        TPRACOWF &w = shown();
        QVERIFY(w.locateEmployee(kept));
        test::ScriptedMessages messages;
        messages.expectAskDefaultNo(u"Czy skasować pracownika ?"_s, true);
        // Expected after the user has said Yes, so the failure occurs inside the delete and not in
        // the checks before it.
        messages.expectError(u"Błąd kasowania pracownika. Proszę spróbować później"_s);
        w.Kasuj();
        QCOMPARE(count(u"SELECT COUNT(*) FROM hkontrah WHERE KON_ID = :ID"_s, kept), 1);
        // The trigger guards hkontrah alone, so the history rows could have been deleted freely;
        // finding 3 and 1 of them shows that the work was undone or never kept.
        QCOMPARE(count(u"SELECT COUNT(*) FROM ztmr WHERE TMR_IDN = :ID"_s, kept), 3);
        QCOMPARE(count(u"SELECT COUNT(*) FROM satrybuty WHERE ATR_DOK_ID = :ID"_s, kept), 1);
    }

    void cardCalls()
    {
        QList<EmployeeCardCall> calls;
        int answer = 0;
        setOpener(EmployeeCardOpener, std::function<int(QWidget *, const EmployeeCardCall &)>(
                                          [&](QWidget *, const EmployeeCardCall &call) {
                                              calls.append(call);
                                              return answer;
                                          }));
        TPRACOWF &w = shown();
        QVERIFY(w.locateEmployee(m_welders.at(1)));
        // The card is opened for BARTEK but answers with the clerk, so the final check proves that
        // the list follows the returned id and not the row it started from.
        answer = m_clerk;
        w.Edytuj();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.last().ID, m_welders.at(1));
        QCOMPARE(calls.last().TRYB, 2);
        QVERIFY(calls.last().Z_Przewin);
        QCOMPARE(w.currentEmployee(), m_clerk);

        // Inserted after the list was opened, so the window has to read its rows again before it
        // can stand on ALA.
        const int added = employee(u"ALA"_s, u"Biuro"_s);
        answer = added;
        w.Nowy();
        // An ID of 0 asks the card for a new employee; TRYB 2 is the editing mode, as in Edytuj().
        QCOMPARE(calls.last().ID, 0);
        QCOMPARE(calls.last().TRYB, 2);
        QCOMPARE(w.currentEmployee(), added);

        // The view-only level views whatever was asked.
        wSYSTEM.set(0, u"112"_s);
        wSYSTEM.set(1, u"0"_s);
        w.Edytuj();
        // Edytuj() asked for editing, yet level 112 turns the call into TRYB 1, the viewing mode.
        QCOMPARE(calls.last().TRYB, 1);
        // A card already showing: nothing is rebuilt.
        answer = -1;
        w.Podglad();
        // Edytuj, Nowy, Edytuj and Podglad make four calls; the answer -1 from the last one names
        // no employee to stand on.
        QCOMPARE(calls.size(), 4);
        setOpener(EmployeeCardOpener, std::function<int(QWidget *, const EmployeeCardCall &)>());
    }

    void pickerHandsBackTheMarked()
    {
        // Registers the real picker behind EmployeePickerOpener, which is called further down.
        installEmployeeCatalogue();
        // The picker reads its transfer button from this text: "Wybierz (F5)" becomes the caption,
        // and the F5 inside it also becomes the shortcut.
        PRACOWF().PRZENIES = u"7;Wybierz (F5)"_s;
        // Starts as true so that the check after the call fails if the action below never ran.
        bool newShown = true;
        whenShown([&](TPRACOWF &w) {
            newShown = w.ANowy->isVisible();
            QCOMPARE(w.APrzenies->text(), u"Wybierz (F5)"_s);
            QCOMPARE(w.APrzenies->shortcut(), QKeySequence(Qt::Key_F5));
            QVERIFY(w.APrzenies->isVisible());
            QVERIFY(w.locateEmployee(m_welders.at(1)));
            // The clerk is marked before ADAM on purpose, so that list order and marking order
            // differ.
            w.DS->model()->setKeyMarked(m_clerk, true);
            w.DS->model()->setKeyMarked(m_welders.at(0), true);
            w.Przenies();
            // The last marked row of the list is current.
            QCOMPARE(w.currentEmployee(), m_clerk);
        });
        // Blocks until the picker closes, so the queued action above must do the choosing from
        // inside.
        const QList<int> chosen = opener(EmployeePickerOpener)(nullptr, true);
        QVERIFY(!newShown);
        // In the list's order, not the marking order.
        QCOMPARE(chosen, (QList<int>{m_welders.at(0), m_clerk}));
        // This window does not belong to m_window, so it is deleted here, before cleanup() drops
        // the database.
        delete &PRACOWF();
    }

    void schedulesOfTheUnit()
    {
        TPRACOWF &w = shown();
        QVERIFY(w.locateEmployee(m_welders.at(2)));
        // CEZARY is current and ADAM alone is marked, so the whole unit of the current employee is
        // handed over: ADAM, BARTEK and CEZARY.
        w.DS->model()->setKeyMarked(m_welders.at(0), true);   // one marked row counts as none
        w.Harmonogram();
        QString expected;
        for (int id : m_welders)
            expected += QString::number(id) + u';';
        // TMR7 wrote the parameter slots separated by "|", so the pieces are slots 0, 1 and so on.
        // Three short ids fit into slot 0, which leaves slot 1 empty.
        QStringList slotTexts = wSYSTEM.get(44).split(u'|');
        QCOMPARE(slotTexts.value(0), expected);
        QCOMPARE(slotTexts.value(1), QString());
        QCOMPARE(ChosenIdList(), m_welders);
        QCOMPARE(w.currentEmployee(), m_welders.at(2));

        // ADAM's mark is still set, so this makes two. Now exactly the marked employees go,
        // although the clerk belongs to another unit than the current row.
        w.DS->model()->setKeyMarked(m_clerk, true);
        w.Harmonogram();
        slotTexts = wSYSTEM.get(44).split(u'|');
        QCOMPARE(slotTexts.value(0), QString::number(m_welders.at(0)) + u';' + QString::number(m_clerk) + u';');
    }

    // "Identyfikatory" through the real template lookup: a stock build has
    // no badge template beside the program (the example lies in its samples
    // folder), so the designer opens on the catalogue's query; a site's
    // template beside the program prints; a faulty one gives its message and
    // the designer stays closed.
    void badgesThroughTheTemplateLookup_data()
    {
        QTest::addColumn<QString>("site");
        QTest::newRow("stock build") << QString();
        QTest::newRow("site template") << u"sample"_s;
        QTest::newRow("faulty template") << u"faulty"_s;
    }

    void badgesThroughTheTemplateLookup()
    {
        QFETCH(QString, site);
        const QString bin = qEnvironmentVariable("TMR_TEST_BIN");
        QTemporaryDir folder;
        // In the stock case the program folder itself is searched, where the template is absent
        // from the top level.
        if (site.isEmpty()) {
            setReportTemplateFolder(bin);
        } else {
            const QString target = folder.filePath(u"Identyfikator.xml"_s);
            if (site == u"sample"_s) {
                QVERIFY(QFile::copy(bin + u"/samples/Identyfikator.xml"_s, target));
            } else {
                QFile file(target);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("<report><band type=\"title\" height=\"10\">");
            }
            setReportTemplateFolder(folder.path());
        }
        int previews = 0;
        // Counts the previews instead of showing them; just the sample template may lead to one.
        test::answerModal<ReportPreview>([&previews](ReportPreview &) { ++previews; });
        std::optional<BadgeDesignerCall> designed;
        setOpener(BadgeDesignerOpener, std::function<void(QWidget *, const BadgeDesignerCall &)>(
                                           [&](QWidget *, const BadgeDesignerCall &call) { designed = call; }));
        TPRACOWF &w = shown();
        QVERIFY(w.locateEmployee(m_clerk));
        {
            test::ScriptedMessages messages;
            // In the other two cases no message is scripted, since neither the designer nor the
            // preview should come with one.
            if (site == u"faulty"_s)
                messages.expectError(u"Błąd szablonu wydruku Identyfikator.xml, wiersz 1: niepoprawny zapis XML"_s);
            w.Identyfikatory();
        }
        setModalRunner({});
        setReportTemplateFolder({});
        setOpener(BadgeDesignerOpener, std::function<void(QWidget *, const BadgeDesignerCall &)>());
        // With nothing marked beforehand, the current employee is marked and her id is handed over
        // in wPARAM slot 0.
        QCOMPARE(wPARAM.get(0), QString::number(m_clerk));
        QCOMPARE(w.DS->model()->markedCount(), 1);
        QCOMPARE(previews, site == u"sample"_s ? 1 : 0);
        QCOMPARE(designed.has_value(), site.isEmpty());
        if (!designed)
            return;
        // Runs the statement the designer received, with its bound values. It must return the
        // catalogue's four employees, not just the marked one; a set is used because the order
        // does not matter here.
        db::Query q(db(), designed->sql);
        q.bind(designed->values).exec();
        QSet<int> ids;
        while (q.next())
            ids.insert(q.value(u"KON_ID"_s).toInt());
        QCOMPARE(ids, (QSet<int>{m_welders.at(0), m_welders.at(1), m_welders.at(2), m_clerk}));
    }
};

// The class uses Q_OBJECT inside a source file, so the generated .moc file has to be included
// after it.
TMR_TEST_MAIN(EmployeeCatalogueTest)
#include "test_employee_catalogue.moc"
