// The main window TOKNOF: status bar, visibility of the suite's actions,
// ribbon building, extension and launcher actions, company switch, working
// date, closing and placement.

#include "test_main.h"
#include "scripted_messages.h"
#include "scripted_modals.h"
#include "connected_database.h"

#include "db/query.h"
#include "foundation/login/login_gateway.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/data/row_insert.h"
#include "foundation/data/user_settings.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/main_window_actions.h"
#include "foundation/ui/shell/ribbon.h"
#include "foundation/ui/shell/status_bar.h"
#include "platform/settings.h"

#include <QAction>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QApplication>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// The system record after an administrator's login on the embedded server.
void writeLogin()
{
    // Slots not listed below start empty in every test; 9, 19, 30, 43 and 44 are filled later by a
    // test or by the window.
    wSYSTEM.clear();
    wPARAM.clear();
    // The title is built from slots 23 and 4. The status bar takes server and database from 3 and
    // 4, the user from 2 and 6, the company from 5, the date from 24 and the rights from 0 and 1.
    // Slot 16 set to "1" means service mode, and slot 25 holds the restriction bits as a decimal
    // number.
    const std::pair<int, QString> values[] = {
        {0, u"4"_s},
        {1, u"1"_s},
        {2, u"DEMO"_s},
        {3, u"(local)\\KO"_s},
        {4, u"FIRMA"_s},
        {5, u"Wersja Demonstracyjna"_s},
        {6, u"Użytkownik Demonstracyjny"_s},
        {8, u"TMR"_s},
        {16, u"0"_s},
        {23, u"ORB OBLIVA TMR 2020.11.1"_s},
        {24, u"2024-03-05"_s},
        {25, u"0"_s},
    };
    for (const auto &[slot, value] : values)
        wSYSTEM.set(slot, value);
}

// Every action of the window given an opener that counts its runs, as if
// every later area had registered its windows.
class AllOpeners
{
public:
    // Takes the actions that exist at this moment, so it is created after the window. It also has
    // to come before show(), which hides the suite's actions that have no opener. Openers are
    // registered under the action's name and not for one window, so a second window finds them
    // too.
    explicit AllOpeners(const TOKNOF &window)
    {
        for (const QAction *action : window.actionList()) {
            const QString name = action->objectName();
            // The opener captures this, so the object must stay where it is while its openers are
            // registered. Holding each ScopedOpener by pointer keeps its address fixed while the
            // vector grows.
            m_openers.push_back(std::make_unique<ScopedOpener<MainWindowActionOpener>>(
                name, [this, name](TOKNOF &) { m_runs.append(name); }));
        }
    }
    const QStringList &runs() const { return m_runs; }

private:
    std::vector<std::unique_ptr<ScopedOpener<MainWindowActionOpener>>> m_openers;
    QStringList m_runs;
};

// Reads the action's own flag and not what is on the screen. A name the window does not know
// counts as not visible.
bool visible(const TOKNOF &window, const QString &name)
{
    const QAction *action = window.findAction(name);
    return action && action->isVisible();
}

QStringList buttonTexts(const RibbonGroup *group)
{
    // The ribbon puts a "&" before the access letter it chose, so it is taken out and the captions
    // can be compared whatever letter was given.
    QStringList texts;
    for (const QToolButton *button : group->buttons())
        texts.append(button->text().remove(u'&'));
    return texts;
}

} // namespace

// Each test works on a new database and the login of writeLogin(). The usual order is to change
// slots of wSYSTEM, register hooks and openers, build a TOKNOF and call show(); the window settles
// its title, status bar, visible actions and ribbon on being shown, so what has to influence them
// must be in place before that.
class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;

private slots:
    void initTestCase()
    {
        // Module libraries come from the test's folder: only the plug-in is there.
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
    }

    void init()
    {
        m_db = std::make_unique<test::ConnectedDatabase>();
        writeLogin();
    }

    void cleanup()
    {
        // workingDate() installs an answer that refers to a local list of the test; it must be
        // gone before the next test opens a dialog.
        setModalRunner({});
        m_db.reset();
    }

    // ---- rules ----

    void rightsPanelWords_data()
    {
        // The panel shows both slots as they are and then a word for each: "4" and "1" give "4 / 1
        // - kasowanie/administrator". The first word depends on the first digit of the level only,
        // so "112" reads as "1" and gives "odczyt". A value without a word, and an empty one,
        // gives "błąd", while the separators stay in place.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("administrator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("administrator") << u"4"_s << u"1"_s << u"4 / 1 - kasowanie/administrator"_s;
        QTest::newRow("reader") << u"1"_s << u"0"_s << u"1 / 0 - odczyt/brak"_s;
        QTest::newRow("restricted 112 reads its first digit") << u"112"_s << u"0"_s << u"112 / 0 - odczyt/brak"_s;
        QTest::newRow("unknown") << u"7"_s << u"2"_s << u"7 / 2 - błąd/błąd"_s;
        QTest::newRow("empty") << QString() << QString() << u" /  - błąd/błąd"_s;
    }
    void rightsPanelWords()
    {
        QFETCH(QString, level);
        QFETCH(QString, administrator);
        wSYSTEM.set(0, level);
        wSYSTEM.set(1, administrator);
        QFETCH(QString, expected);
        QCOMPARE(StatusPanelText(PanelRights), expected);
    }

    void visibilityRules_data()
    {
        // The bits are a sum in which each module has its own: 4 sales, 8 purchases, 16 warehouse,
        // 32 cash, 64 settlements. A set bit hides the module even when its library is there or
        // service mode is on. Otherwise the action shows when its library is present, and service
        // mode counts a missing library as present.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("service");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QStringList>("libraries");
        QTest::addColumn<bool>("shown");

        const QStringList none;
        QTest::newRow("sales missing") << u"ASprzedaz"_s << 0 << false << true << none << false;
        QTest::newRow("sales present") << u"ASprzedaz"_s << 0 << false << true << QStringList{u"SPRZEDAZ"_s} << true;
        QTest::newRow("sales in service mode") << u"ASprzedaz"_s << 0 << true << false << none << true;
        QTest::newRow("sales bit 4 in service mode") << u"ASprzedaz"_s << 4 << true << false << none << false;
        QTest::newRow("sales bit 4 with library") << u"ASprzedaz"_s << 4 << false << true << QStringList{u"SPRZEDAZ"_s} << false;
        QTest::newRow("bit 256 hides no module") << u"ASprzedaz"_s << 256 << true << false << none << true;
        // 260 is 256 + 4, so the test for 4 has to look at the single bit; comparing the whole
        // number with 4 would let sales through.
        QTest::newRow("bit 260 holds 4") << u"ASprzedaz"_s << 260 << true << false << none << false;
        QTest::newRow("purchases bit 8") << u"AZakupy"_s << 8 << true << false << none << false;
        QTest::newRow("warehouse bit 16") << u"AMagazyn"_s << 16 << true << false << none << false;
        QTest::newRow("cash bit 32") << u"AKasa"_s << 32 << true << false << none << false;
        // The sum is 92, which has every module's bit except 32, so cash stays visible.
        QTest::newRow("cash other bits") << u"AKasa"_s << 4 + 8 + 16 + 64 << true << false << none << true;
        // Settlements come in more than one library, and finding ROZRACH2 alone is enough.
        QTest::newRow("settlements variant only") << u"ARozrachunki"_s << 0 << false << false << QStringList{u"ROZRACH2"_s} << true;
        QTest::newRow("settlements bit 64") << u"ARozrachunki"_s << 64 << false << false << QStringList{u"ROZRACH2"_s} << false;
        QTest::newRow("users: administrator") << u"Action10"_s << 0 << false << true << none << true;
        // Service mode does not stand in for the administrator's right.
        QTest::newRow("users: not administrator") << u"Action10"_s << 0 << true << false << none << false;
        QTest::newRow("demo data: local server") << u"Action14"_s << 0 << false << true << none << true;
        QTest::newRow("contractors missing") << u"ActSlo1"_s << 0 << false << true << none << false;
        QTest::newRow("machines need goods") << u"ActSlo7"_s << 0 << false << true << QStringList{u"TOWARY"_s} << true;
        // Two conditions at once: the library is present in both rows, and the administrator's
        // right alone makes the difference.
        QTest::newRow("storage places need administrator") << u"ActSlo15"_s << 0 << false << false << QStringList{u"MAGAZYN"_s} << false;
        QTest::newRow("storage places administrator") << u"ActSlo15"_s << 0 << false << true << QStringList{u"MAGAZYN"_s} << true;
        // Either of the two libraries is enough for Action6; the last of these three rows has
        // neither.
        QTest::newRow("VAT by purchases") << u"Action6"_s << 0 << false << false << QStringList{u"ZAKUPY"_s} << true;
        QTest::newRow("VAT by warehouse") << u"Action6"_s << 0 << false << false << QStringList{u"MAGAZYN"_s} << true;
        QTest::newRow("VAT none") << u"Action6"_s << 0 << false << true << none << false;
        // The exception among the library rules: service mode does not count SMS as present, so
        // only a library that is really found shows the action.
        QTest::newRow("SMS through the probe only") << u"Action23"_s << 0 << true << true << none << false;
        QTest::newRow("SMS present") << u"Action23"_s << 0 << false << false << QStringList{u"SMS"_s} << true;
        // An action no rule names is allowed whatever the bits are; 255 sets all of the low eight.
        QTest::newRow("no rule") << u"Action12"_s << 255 << false << false << none << true;
    }
    void visibilityRules()
    {
        QFETCH(QString, action);
        QFETCH(int, bits);
        QFETCH(bool, service);
        QFETCH(bool, administrator);
        QFETCH(QStringList, libraries);
        QFETCH(bool, shown);
        MainWindowContext context;
        context.restrictionBits = bits;
        context.serviceMode = service;
        context.administrator = administrator;
        context.server = u"(local)\\KO"_s;
        // Presence is answered from the row's list and not by the module loader, so these rows do
        // not depend on what the loader remembers from other tests.
        context.libraryPresent = [libraries](const QString &library) { return libraries.contains(library); };
        QCOMPARE(SuiteActionAllowed(action, context), shown);
    }

    void slotRules()
    {
        // Rules that look at a value of the login. Action14 is refused to an administrator here
        // because the server is not a local one, Action8 needs a helper address and Action7 the
        // calendar flag "1".
        MainWindowContext context;
        context.administrator = true;
        context.server = u"serwer.firma.pl"_s;
        QVERIFY(!SuiteActionAllowed(u"Action14", context));
        QVERIFY(!SuiteActionAllowed(u"Action8", context));
        QVERIFY(!SuiteActionAllowed(u"Action7", context));
        context.helperAddress = u"https://pomoc.example/"_s;
        context.calendarFlag = u"1"_s;
        QVERIFY(SuiteActionAllowed(u"Action8", context));
        QVERIFY(SuiteActionAllowed(u"Action7", context));
    }

    void pluginList()
    {
        QTemporaryDir folder;
        // Only "lib….so" names whose base starts with EXPORT, with or without "ORB_" before it,
        // are taken. libORB_EXPORT_A.so and libEXPORT_a.so both become EXPORT_A.dll, which is
        // listed once. The library without EXPORT, the .txt file and the .dll file are passed
        // over.
        for (const QString &file : {u"libORB_EXPORT_B.so"_s, u"libORB_EXPORT_A.so"_s, u"libEXPORT_C.so"_s,
                                    u"libEXPORT_a.so"_s, u"libORB_TMR.so"_s, u"libORB_EXPORT_D.txt"_s,
                                    u"ORB_EXPORT_E.dll"_s}) {
            // Opening for writing creates an empty file, which is enough because the list is made
            // from the names alone.
            QFile f(folder.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The list is sorted, in capitals, written with ".dll" whatever the real suffix is, and
        // ends with a semicolon.
        QCOMPARE(PluginLibraryList(folder.path()), u"EXPORT_A.dll;EXPORT_B.dll;EXPORT_C.dll;"_s);

        wSYSTEM.set(43, u"STARE.dll;"_s);
        // Bit 256 forbids the rebuild, and slot 43 then keeps its old list instead of being
        // emptied. Bit 4096 does the same below, although the bits beside it are harmless: the
        // same sum without 4096 rebuilds the list.
        RebuildPluginList(256, folder.path());
        QCOMPARE(wSYSTEM[43], u"STARE.dll;"_s);
        RebuildPluginList(4 + 8 + 16 + 32 + 64 + 512 + 4096, folder.path());
        QCOMPARE(wSYSTEM[43], u"STARE.dll;"_s);
        RebuildPluginList(4 + 8 + 16 + 32 + 64 + 512, folder.path());
        QCOMPARE(wSYSTEM[43], u"EXPORT_A.dll;EXPORT_B.dll;EXPORT_C.dll;"_s);
        // Bit 2048 is the third one that turns plug-ins off.
        QVERIFY(!PluginsAllowed(2048));
    }

    void launcherFiles()
    {
        QTemporaryDir folder;
        QFile program(folder.filePath(u"ORB_FK"_s));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // The launcher names a program with its ".exe", while the file here has no suffix, so the
        // suffix is dropped in either case of letters before the file is looked for.
        QVERIFY(LauncherProgramExists(u"ORB_FK.exe"_s, folder.path()));
        QVERIFY(LauncherProgramExists(u"ORB_FK.EXE"_s, folder.path()));
        QVERIFY(!LauncherProgramExists(u"ORB_PLACE.exe"_s, folder.path()));
        // An empty name joined to the folder gives the folder itself, which exists, so it has to
        // be refused as a program.
        QVERIFY(!LauncherProgramExists(QString(), folder.path()));
    }

    // ---- the window ----

    void showsTheLoginInTheStatusBar()
    {
        TOKNOF window;
        QCOMPARE(window.objectName(), u"TMR"_s);
        // Until show() the panel holds its design text; the values of the login replace it
        // afterwards.
        QCOMPARE(window.StatusBar1->panelText(PanelServerDatabase), u"SERWER/BAZA"_s);
        window.show();

        QCOMPARE(window.windowTitle(), u"ORB OBLIVA TMR 2020.11.1 [FIRMA]"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelHelp), u"Pomoc"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelServerDatabase), u"(local)\\KO / FIRMA"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelUser), u"DEMO - Użytkownik Demonstracyjny"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelCompany), u"Wersja Demonstracyjna"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelDate), u"2024-03-05"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelRights), u"4 / 1 - kasowanie/administrator"_s);
        // Each panel at its width in our font, wider where its text needs it;
        // in a window too narrow for the row (the offscreen screen is 800
        // pixels wide) the help, server and user panels give way, a text
        // that no longer fits whole then in the tool tip.
        const int widths[] = {150, 150, 150, 100, 100, 100};
        for (int panel = 0; panel < StatusPanelCount; ++panel) {
            const QLabel *label = window.StatusBar1->panel(panel);
            // The width a panel would take with room to spare: the larger of its scaled design
            // width and what its text needs.
            const int natural = std::max(ScaledWidth(widths[panel]), label->sizeHint().width());
            // The company, date and rights panels must have exactly that width. The three before
            // them may be narrower but never wider, and a shortened text must then be whole in the
            // tool tip.
            if (panel >= PanelCompany) {
                QCOMPARE(label->width(), natural);
                continue;
            }
            QVERIFY(label->width() <= natural);
            const QString text = window.StatusBar1->panelText(panel);
            QVERIFY(label->text() == text || label->toolTip() == text);
        }

        // A working date changed by another window shows when the window is activated.
        wSYSTEM.set(24, u"2024-04-01"_s);
        // Calls the activation handler itself, so the check does not depend on the window system
        // really giving the window the focus.
        window.FormActivate();
        QCOMPARE(window.StatusBar1->panelText(PanelDate), u"2024-04-01"_s);
    }

    // A long server and database name gives way in the maximised window: the
    // company, date and rights panels stay whole within the bar, and the
    // server's whole text is its tool tip.
    void longServerNameLeavesTheRightsPanelWhole()
    {
        wSYSTEM.set(3, u"serwer-bazy-danych.oddzial-polnocny.przyklad.local:5432"_s);
        wSYSTEM.set(4, u"tmr_firma_z_bardzo_dluga_nazwa_bazy_danych"_s);
        const QString server = u"serwer-bazy-danych.oddzial-polnocny.przyklad.local:5432 / "
                               "tmr_firma_z_bardzo_dluga_nazwa_bazy_danych"_s;
        TOKNOF window;
        window.show();
        // The panels are measured below, so the window must have its final size first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        StatusBar *bar = window.StatusBar1;
        QCOMPARE(bar->panelText(PanelServerDatabase), server);
        for (const int panel : {int(PanelCompany), int(PanelDate), int(PanelRights)}) {
            const QLabel *label = bar->panel(panel);
            // The label's right edge is converted to the bar's coordinates; past the bar's width
            // it would be cut off even though the label still holds its whole text.
            QVERIFY2(label->mapTo(bar, QPoint(label->width(), 0)).x() <= bar->width(),
                     qPrintable(label->text() + u" past "_s + QString::number(bar->width())));
            QCOMPARE(label->text(), bar->panelText(panel));
        }
        QCOMPARE(bar->panel(PanelRights)->text(), u"4 / 1 - kasowanie/administrator"_s);
        // panelText() keeps returning the whole text while the label shows a shortened one, so
        // comparing the two tells whether a panel gave way.
        QVERIFY(bar->panel(PanelServerDatabase)->text() != server);
        QCOMPARE(bar->panel(PanelServerDatabase)->toolTip(), server);
    }

    // Nothing registered: the suite's actions do nothing yet and are hidden;
    // so are the groups left empty. Registered ones run their opener.
    void actionsWithoutOpenerAreHidden()
    {
        TOKNOF window;
        QStringList ran;
        // Registered after the window is built but before it is shown, which is early enough
        // because openers are looked up at show().
        ScopedOpener<MainWindowActionOpener> users(u"Action10"_s, [&ran](TOKNOF &) { ran.append(u"Action10"_s); });
        window.show();

        QVERIFY(visible(window, u"Action10"_s));
        // No rule forbids Action12, so the missing opener is the only reason it is hidden.
        QVERIFY(!visible(window, u"Action12"_s));
        QVERIFY(!visible(window, u"Action2"_s));   // no company catalogue yet
        QVERIFY(visible(window, u"Action4"_s));
        QVERIFY(!window.Ribbon1->group(u"Administrator"_s)->isHidden());
        QCOMPARE(buttonTexts(window.Ribbon1->group(u"Administrator"_s)), QStringList{u"Użytkownicy"_s});
        // Each of these groups lost all its buttons, and an empty group must not leave its frame
        // on the page.
        for (const QString &empty : {u"Uruchom"_s, u"Funkcje"_s, u"Raporty"_s, u"Katalogi"_s, u"Slowniki"_s,
                                     u"Parametry"_s, u"Procedury"_s})
            QVERIFY2(window.Ribbon1->group(empty)->isHidden(), qPrintable(empty));

        window.findAction(u"Action10"_s)->trigger();
        QCOMPARE(ran, QStringList{u"Action10"_s});
    }

    // With the foundation's own actions installed and no suite library, the
    // hidden actions are those of windows other areas register and the
    // probed module calls.
    void foundationActionsInstalled()
    {
        TOKNOF window;
        installMainWindowActions();
        // The openers stay registered when the window is gone and would show these actions in
        // later tests. The guard also runs when a comparison fails and returns early, and being
        // declared after the window it runs while the window still exists.
        const auto uninstall = qScopeGuard([&window] {
            for (const QAction *action : window.actionList())
                setOpener<MainWindowActionOpener>(action->objectName(), {});
            setOpener(ShowPendingActivitiesHook, {});
        });
        window.show();
        QStringList hidden;
        for (const QAction *action : window.actionList()) {
            const QString name = action->objectName();
            // The Klaw and Prog actions are left out: they depend on plug-ins and on sibling
            // programs, which extensionActionFromPlugin() and launcherActions() cover.
            if (!action->isVisible() && !name.startsWith(u"Klaw"_s) && !name.startsWith(u"Prog"_s))
                hidden.append(name);
        }
        hidden.sort();
        QStringList expected{
            // windows of the administration, dictionaries, registers, calendar and office areas
            u"Action10"_s, u"Action12"_s, u"Action16"_s, u"ActZad1"_s, u"ActZad3"_s, u"Action3"_s, u"Action11"_s,
            u"Action14"_s, u"Action21"_s, u"ActPar1"_s, u"ActPar4"_s, u"ActPar6"_s, u"ActPar7"_s, u"ActSlo8"_s,
            u"ActSlo11"_s, u"ActSlo12"_s, u"ActSlo15"_s, u"Action5"_s, u"Action6"_s, u"Action9"_s,
            u"Action17"_s, u"Action18"_s, u"Action19"_s, u"Action20"_s, u"Action25"_s,
            u"Action7"_s, u"Action15"_s,
            // module calls whose library is missing
            u"ActSlo1"_s, u"ActSlo2"_s, u"ActSlo3"_s, u"ActSlo4"_s, u"ActSlo5"_s, u"ActSlo6"_s, u"ActSlo7"_s,
            u"ActSlo13"_s, u"ASprzedaz"_s, u"AZakupy"_s, u"AKasa"_s, u"AMagazyn"_s, u"ARozrachunki"_s,
            u"ADzialania"_s, u"Action22"_s, u"Action23"_s,
            // by their own rules: an empty "Pomocnik", run at show only, no
            // company catalogue, the hidden JPK
            u"Action8"_s, u"ActionMonit"_s, u"Action2"_s, u"JPK"_s,
        };
        expected.sort();
        // Both lists are sorted, so the order in which actions are created does not matter, and an
        // action wrongly hidden fails just as one wrongly shown does.
        QCOMPARE(hidden, expected);
        for (const QString &shown :
             {u"ActPar2"_s, u"ActPar3"_s, u"ActPar5"_s, u"ActZad2"_s, u"Action24"_s, u"Action26"_s, u"Action1"_s,
              u"ActSlo14"_s})
            QVERIFY2(visible(window, shown), qPrintable(shown));
    }

    // An administrator without restriction bits, outside service mode and
    // without any suite library: the library actions are hidden.
    // (Runs before any test that probes in service mode: the loader
    // remembers for the rest of the process whether it looked for a
    // library's file, and in service mode it does not.)
    void visibilityWithoutLibraries()
    {
        TOKNOF window;
        // With an opener for every action, whatever is still hidden is hidden by a rule.
        AllOpeners openers(window);
        window.show();
        for (const QString &name : {u"ASprzedaz"_s, u"AZakupy"_s, u"AKasa"_s, u"AMagazyn"_s, u"ARozrachunki"_s,
                                    u"ADzialania"_s, u"ActSlo1"_s, u"ActSlo3"_s, u"Action6"_s, u"Action23"_s,
                                    u"Action8"_s, u"Action7"_s, u"ActionMonit"_s, u"JPK"_s})
            QVERIFY2(!visible(window, name), qPrintable(name));
        for (const QString &name : {u"Action10"_s, u"Action14"_s, u"Action12"_s, u"ActPar6"_s})
            QVERIFY2(visible(window, name), qPrintable(name));
        // The hidden ActionMonit ran at show.
        QCOMPARE(openers.runs(), QStringList{u"ActionMonit"_s});

        // The second login is no administrator and has level 2. The first window keeps what it
        // settled on at its own show(); the new one reads the changed slots.
        wSYSTEM.set(1, u"0"_s);
        wSYSTEM.set(0, u"2"_s);
        TOKNOF user;
        AllOpeners userOpeners(user);
        user.show();
        // These four need the administrator's right, while Action12 below has no such rule and
        // stays.
        for (const QString &name : {u"Action10"_s, u"Action14"_s, u"Action21"_s, u"ActSlo8"_s})
            QVERIFY2(!visible(user, name), qPrintable(name));
        QVERIFY(visible(user, u"Action12"_s));
    }

    // Service mode counts every library as present; restriction bits still
    // hide their modules, and an action the module hook hid stays hidden.
    void visibilityInServiceMode()
    {
        wSYSTEM.set(16, u"1"_s);
        wSYSTEM.set(25, u"4"_s);
        // The hook has to be registered before the window is built. The rules applied at show()
        // would allow AKasa in service mode, so this proves that they never make visible what the
        // hook has hidden.
        ScopedOpener<void(TOKNOF &)> hook(SetupModuleMainWindowHook, [](TOKNOF &window) {
            window.findAction(u"AKasa"_s)->setVisible(false);
        });
        TOKNOF window;
        AllOpeners openers(window);
        window.show();
        QCOMPARE(window.windowTitle(), u"[TMR] ORB OBLIVA TMR 2020.11.1 [FIRMA]"_s);
        QVERIFY(!visible(window, u"ASprzedaz"_s));
        QVERIFY(!visible(window, u"AKasa"_s));
        for (const QString &name : {u"AZakupy"_s, u"AMagazyn"_s, u"ARozrachunki"_s, u"ADzialania"_s,
                                    u"ActSlo1"_s, u"Action6"_s})
            QVERIFY2(visible(window, name), qPrintable(name));
        // Sales is missing because of bit 4 and cash because of the hook; the others keep their
        // order.
        QCOMPARE(buttonTexts(window.Ribbon1->group(u"Funkcje"_s)),
                 (QStringList{u"(z) Zakupy"_s, u"(m) Magazyn"_s, u"(r) Rozrachunki"_s, u"(d) Działania"_s}));

        // A text that is no number sets no bit, so in service mode sales comes back.
        wSYSTEM.set(25, u"nie liczba"_s);   // counts as 0
        TOKNOF unrestricted;
        AllOpeners more(unrestricted);
        unrestricted.show();
        QVERIFY(visible(unrestricted, u"ASprzedaz"_s));
    }

    // Keyboard: Enter presses a focused ribbon button; every shown button
    // underlines a letter of its caption, none twice on a page nor one of
    // the pages' letters, and Alt with it presses the button.
    void ribbonKeys()
    {
        QStringList ran;
        ScopedOpener<void(TOKNOF &)> hook(SetupModuleMainWindowHook, [&ran](TOKNOF &window) {
            window.createAction(u"Obecność"_s, u"RCP"_s, [&ran] { ran.append(u"Obecność"_s); });
            window.createAction(u"Przerwy"_s, u"RCP"_s, [&ran] { ran.append(u"Przerwy"_s); });
            window.createAction(u"Praca"_s, u"RCP"_s, [&ran] { ran.append(u"Praca"_s); });
            // The first free letter of "Urlop" is the only one of "Ur":
            // "Urlop" moves on to another of its letters.
            window.createAction(u"Urlop"_s, u"RCP"_s, {});
            // An action the hook creates shows even with an empty function, unlike an action of
            // the suite without an opener.
            window.createAction(u"Ur"_s, u"RCP"_s, {});
        });
        TOKNOF window;
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // "Opis" (the application menu) has a letter of its own.
        const QString opis = window.RibbonApplicationMenuBar1->text();
        QCOMPARE(opis.count(u'&'), 1);
        // Letters already taken for the whole window, starting with the one of "Opis"; each
        // visible page adds its own and must not meet one that is there.
        QSet<QChar> pages{opis.at(opis.indexOf(u'&') + 1).toLower()};
        for (int i = 0; i < window.Ribbon1->count(); ++i) {
            const QString text = window.Ribbon1->tabText(i);
            if (!window.Ribbon1->isTabVisible(i))
                continue;
            QVERIFY2(text.count(u'&') == 1, qPrintable(text));
            QVERIFY2(!pages.contains(text.at(text.indexOf(u'&') + 1).toLower()), qPrintable(text));
            pages.insert(text.at(text.indexOf(u'&') + 1).toLower());
        }
        for (int i = 0; i < window.Ribbon1->count(); ++i) {
            // Starts again from the page letters for every page: two pages may use the same letter
            // for a button, because only one page is open at a time.
            QSet<QChar> taken = pages;
            for (const QToolButton *button : window.Ribbon1->widget(i)->findChildren<QToolButton *>()) {
                const QString text = button->text();
                // Tool buttons without an action and those of hidden actions cannot be pressed by
                // a letter, so they need none.
                if (!button->defaultAction() || !button->defaultAction()->isVisible())
                    continue;
                QVERIFY2(text.contains(u'&'), qPrintable(text));
                const QChar letter = text.at(text.indexOf(u'&') + 1).toLower();
                QVERIFY2(!taken.contains(letter), qPrintable(text));
                taken.insert(letter);
            }
        }

        const QList<QToolButton *> rcp = window.Ribbon1->group(u"RCP"_s)->buttons();
        QCOMPARE(rcp.at(0)->text().remove(u'&'), u"Obecność"_s);
        QCOMPARE(rcp.at(4)->text(), u"&Ur"_s);
        QVERIFY(rcp.at(2)->text().contains(u'&')); // "Praca" and "Przerwy" start alike
        QCOMPARE(rcp.at(1)->text().remove(u'&'), u"Przerwy"_s);
        rcp.at(1)->setFocus();
        QTest::keyClick(rcp.at(1), Qt::Key_Return);
        QCOMPARE(ran, QStringList{u"Przerwy"_s});
        // The letter is read from the caption because it depends on what the other buttons took.
        // toLatin1() is enough here, as "Praca" has only ASCII letters.
        const QString third = rcp.at(2)->text();
        QTest::keyClick(&window, third.at(third.indexOf(u'&') + 1).toLatin1(), Qt::AltModifier);
        QTRY_COMPARE(ran, (QStringList{u"Przerwy"_s, u"Praca"_s})); // a mnemonic clicks with a short delay

        // Enter on "Opis" opens the application menu, as Space does.
        QStringList menus;
        // Set before the key press, because an open menu may run an event loop of its own and
        // return only once it is closed. The timer then fires inside that loop, notes which popup
        // is open and closes it.
        QTimer::singleShot(0, &window, [&menus] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                menus.append(popup->objectName());
                popup->close();
            }
        });
        window.RibbonApplicationMenuBar1->setFocus();
        QTest::keyClick(window.RibbonApplicationMenuBar1, Qt::Key_Return);
        QTRY_COMPARE(menus, QStringList{u"applicationMenu"_s});
    }

    // "Kasowanie danych demonstracyjnych" empties the database: its button
    // takes no letter that a page or any other button of any page has (on
    // "Start" Alt+K is the catalogue, the clerk's most used key).
    void dataResetHasNoEverydayLetter()
    {
        ScopedOpener<void(TOKNOF &)> hook(SetupModuleMainWindowHook, [](TOKNOF &window) {
            window.createAction(u"Katalog Pracowników"_s, u"Uruchom"_s, {});
        });
        TOKNOF window;
        // Every allowed action gets its button, so the letters are shared out with as many rivals
        // as possible.
        AllOpeners openers(window);
        window.show();
        QVERIFY(visible(window, u"Action14"_s));
        QToolButton *reset = nullptr;
        // Letters of the visible pages and of the shown buttons on all pages together, except that
        // of the reset button, which is found by its action and kept apart.
        QSet<QChar> everyday;
        for (int i = 0; i < window.Ribbon1->count(); ++i) {
            const QString page = window.Ribbon1->tabText(i);
            if (window.Ribbon1->isTabVisible(i))
                everyday.insert(page.at(page.indexOf(u'&') + 1).toLower());
            for (QToolButton *button : window.Ribbon1->widget(i)->findChildren<QToolButton *>()) {
                const QString text = button->text();
                if (button->defaultAction() == window.findAction(u"Action14"_s))
                    reset = button;
                else if (button->defaultAction() && button->defaultAction()->isVisible() && text.contains(u'&'))
                    everyday.insert(text.at(text.indexOf(u'&') + 1).toLower());
            }
        }
        QVERIFY(reset);
        // Makes sure that K really is in use; without it the check below could pass although the
        // catalogue had no letter at all.
        QVERIFY(everyday.contains(u'k'));
        const QString text = reset->text();
        // Having no letter at all is allowed too, as the button can then not be pressed by a slip
        // of the hand on Alt.
        QVERIFY2(!text.contains(u'&') || !everyday.contains(text.at(text.indexOf(u'&') + 1).toLower()),
                 qPrintable(text));
    }

    // The module hook's actions land in the group their category names; an
    // unknown category makes a group on "Start"; an image index above 999
    // makes a large button.
    void ribbonByCategory()
    {
        ScopedOpener<void(TOKNOF &)> hook(SetupModuleMainWindowHook, [](TOKNOF &window) {
            window.createAction(u"Katalog Pracowników"_s, u"Uruchom"_s, {});
            window.createAction(u"Obecność"_s, u"RCP"_s, {});
            window.createAction(u"Przerwy"_s, u"RCP"_s, {});
            // The fourth argument is the object name, by which findAction() finds the action
            // below.
            QAction *large = window.createAction(u"Weryfikacja TMR"_s, u"Zadania"_s, {}, u"Duza"_s);
            TOKNOF::setActionImageIndex(large, 1005);
            // Hidden already by the hook, so the group "Procedury" gets no button and has to stay
            // hidden itself.
            window.createAction(u"Ukryta"_s, u"Procedury"_s, {})->setVisible(false);
        });
        TOKNOF window;
        window.show();

        QCOMPARE(buttonTexts(window.Ribbon1->group(u"Uruchom"_s)), QStringList{u"Katalog Pracowników"_s});
        RibbonGroup *rcp = window.Ribbon1->group(u"RCP"_s);
        QVERIFY(rcp);
        QCOMPARE(rcp->title(), u"RCP"_s);
        // RCP is no group of the window's own, so it was created, and it must stand on the first
        // page.
        QCOMPARE(rcp->parentWidget(), window.Ribbon1->page(u"RibbonPage1"_s));
        QCOMPARE(buttonTexts(rcp), (QStringList{u"Obecność"_s, u"Przerwy"_s}));
        QVERIFY(window.Ribbon1->group(u"Procedury"_s)->isHidden());

        const RibbonGroup *tasks = window.Ribbon1->group(u"Zadania"_s);
        QCOMPARE(tasks->buttons().size(), 1);
        // A large button has its caption under the icon, an ordinary one beside it.
        QCOMPARE(tasks->buttons().first()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The thousand only marks the size and is taken off again: 1005 gives a large button with
        // image 5.
        QCOMPARE(TOKNOF::actionImageIndex(window.findAction(u"Duza"_s)), 5);
        QCOMPARE(window.Ribbon1->group(u"RCP"_s)->buttons().first()->toolButtonStyle(),
                 Qt::ToolButtonTextBesideIcon);
    }

    // Slot 43 is rebuilt from the plug-in in the module folder; the plug-in
    // defines Klaw1 with the category "Funkcje", and running it passes an
    // empty wPARAM.
    void extensionActionFromPlugin()
    {
        ScopedOpener<void(TOKNOF &)> hook(SetupModuleMainWindowHook,
                                          [](TOKNOF &window) { window.setExtensionKey(u"TMR"_s); });
        TOKNOF window;
        window.show();
        // The slot was empty after writeLogin() and slot 25 holds no bit that forbids plug-ins, so
        // the name comes from the file in the module folder.
        QCOMPARE(wSYSTEM[43], u"EXPORT_FUNKCJE.dll;"_s);
        // Klaw1 is a spare action that exists in every window; the plug-in gives it its caption
        // and group, and Klaw2 stays hidden because nothing defines it.
        QAction *spare = window.findAction(u"Klaw1"_s);
        QVERIFY(spare->isVisible());
        QCOMPARE(spare->text(), u"Wtyczka"_s);
        QCOMPARE(buttonTexts(window.Ribbon1->group(u"Funkcje"_s)), QStringList{u"Wtyczka"_s});
        QVERIFY(!visible(window, u"Klaw2"_s));

        wSYSTEM.set(44, QString());
        // A value left by an earlier call. Slot 44 ends up as "call:;" with nothing of it, so
        // wPARAM was emptied before the plug-in ran.
        wPARAM.set(0, u"stare"_s);
        spare->trigger();
        QCOMPARE(wSYSTEM[44], u"call:;"_s);
    }

    void launcherActions()
    {
        TOKNOF window;
        window.show();
        // No sibling program beside the test: the first ten shown disabled,
        // the rest hidden.
        QAction *first = window.findAction(u"Prog1"_s);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isEnabled());
        // The status tip names the program that the disabled button is waiting for.
        QCOMPARE(first->statusTip(), u"ORB_HANDEL.exe"_s);
        QVERIFY(!visible(window, u"Prog11"_s));
        // A hidden launcher has no button in the group, so ten are left of all the Prog actions.
        QCOMPARE(window.Ribbon1->group(u"ORB"_s)->buttons().size(), 10);
    }

    void companySwitch()
    {
        const QSqlDatabase db = m_db->db();
        // Two companies that differ in their currency: one has EUR, the other three spaces, which
        // must count as none.
        const int euro = insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Druga Sp. z o.o."_s},
                                                    {u"KON_WALUTA"_s, u"EUR"_s}}).toInt();
        const int blank = insertRow(db, u"hkontrah"_s, {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Trzecia"_s},
                                                     {u"KON_WALUTA"_s, u"   "_s}}).toInt();
        wSYSTEM.set(19, u"2024-01-31"_s);
        std::optional<int> choice;
        int shown = 0;
        // The opener refers to choice, so changing that variable changes the answer of the next
        // call. An empty optional stands for a catalogue closed without a choice. Registering it
        // before show() is also what makes Action2 visible.
        ScopedOpener<std::optional<int>()> catalogue(CompanyCatalogueOpener, [&] {
            ++shown;
            return choice;
        });
        TOKNOF window;
        window.show();
        QVERIFY(visible(window, u"Action2"_s));

        // Closed without a choice: nothing changes.
        window.findAction(u"Action2"_s)->trigger();
        QCOMPARE(shown, 1);
        QCOMPARE(wSYSTEM[5], u"Wersja Demonstracyjna"_s);

        choice = euro;
        window.findAction(u"Action2"_s)->trigger();
        // The choice goes into slot 9 as the id, 5 as the name and 30 as the currency, and the
        // status bar follows at once.
        QCOMPARE(wSYSTEM[9], QString::number(euro));
        QCOMPARE(wSYSTEM[5], u"Druga Sp. z o.o."_s);
        QCOMPARE(wSYSTEM[30], u"EUR"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelCompany), u"Druga Sp. z o.o."_s);
        // The company is remembered under the name of the database, which is slot 4, so each
        // database has its own last choice.
        QCOMPARE(SettingsFile().value(rememberedLoginsKey, u"FIRMA"), QString::number(euro));
        // Rights and closed periods of the login stay.
        QCOMPARE(wSYSTEM[0], u"4"_s);
        QCOMPARE(wSYSTEM[19], u"2024-01-31"_s);

        choice = blank;
        // Calls the handler directly instead of triggering the action.
        window.Action2Execute();
        QCOMPARE(wSYSTEM[5], u"Trzecia"_s);
        // A blank currency falls back to PLN and must not leave the EUR of the company chosen
        // before.
        QCOMPARE(wSYSTEM[30], u"PLN"_s);
        QCOMPARE(SettingsFile().value(rememberedLoginsKey, u"FIRMA"), QString::number(blank));
    }

    // Only a double click to the right of the first four panels changes the
    // working date of the login.
    void workingDate()
    {
        QList<QDate> offered;
        // Notes the date the picker was opened with, then picks another and accepts. The one
        // answer serves every opening of the picker in this test.
        test::answerModal<TDATAF>([&offered](TDATAF &picker) {
            offered.append(picker.DATA);
            picker.DATA = QDate(2024, 6, 30);
            return QDialog::Accepted;
        });
        TOKNOF window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The handler expects a point in the bar's coordinates, and geometry() is relative to the
        // parent.
        const auto centre = [&window](int panel) {
            return window.StatusBar1->panel(panel)->geometry().center();
        };

        // The company panel is the fourth, index 3, and so the last one on which a double click
        // does nothing.
        window.StatusBar1DblClick(centre(PanelCompany));
        QVERIFY(offered.isEmpty());
        QCOMPARE(wSYSTEM[24], u"2024-03-05"_s);

        // A real double click on the label, which proves that the event gets from the panel to the
        // bar's handler; the other two clicks call the handler directly.
        QTest::mouseDClick(window.StatusBar1->panel(PanelDate), Qt::LeftButton);
        QCOMPARE(offered, QList<QDate>{QDate(2024, 3, 5)});
        QCOMPARE(wSYSTEM[24], u"2024-06-30"_s);
        QCOMPARE(window.StatusBar1->panelText(PanelDate), u"2024-06-30"_s);

        window.StatusBar1DblClick(centre(PanelRights));
        QCOMPARE(offered.size(), 2);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("nick");
        QTest::addColumn<QString>("askSetting");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("backupReminders");
        // The backup reminder belongs to a close that goes through: none when the user answers No.
        // The service user is neither asked nor reminded, although the setting is on.
        QTest::newRow("setting off") << u"DEMO"_s << u"0"_s << false << false << true << 1;
        QTest::newRow("asked, No") << u"DEMO"_s << u"1"_s << true << false << false << 0;
        QTest::newRow("asked, Yes") << u"DEMO"_s << u"1"_s << true << true << true << 1;
        QTest::newRow("service user") << u"ko"_s << u"1"_s << false << false << true << 0;
    }
    void closing()
    {
        QFETCH(QString, nick);
        QFETCH(QString, askSetting);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        QFETCH(int, backupReminders);
        wSYSTEM.set(2, nick);
        UserSetting(UserAskOnClose, askSetting);
        int reminders = 0;
        QList<int> messengerModes;
        ScopedOpener<void()> backup(RemindDatabaseBackupHook, [&reminders] { ++reminders; });
        ScopedOpener<void(TOKNOF &, int)> messenger(MessengerHook,
                                                    [&](TOKNOF &, int mode) { messengerModes.append(mode); });
        TOKNOF window;
        QSignalSpy closed(&window, &TOKNOF::closed);
        window.show();
        // The messenger hook runs once with mode 0 when the window is shown.
        QCOMPARE(messengerModes, QList<int>{0});

        test::ScriptedMessages messages;
        if (asked)
            messages.expectAsk(u"Czy zamknąć program ?"_s, answer, u"Koniec pracy"_s);
        QCOMPARE(window.close(), closes);
        // close() hides the window only when it is accepted, so isVisible() tells the two outcomes
        // apart: closed is emitted once or not at all, and the messenger hook gets a second call
        // only for a real close.
        QCOMPARE(closed.size(), window.isVisible() ? 0 : 1);
        QCOMPARE(reminders, backupReminders);
        QCOMPARE(messengerModes.size(), window.isVisible() ? 1 : 2);
    }

    void placementRestored()
    {
        {
            // Three windows one after another, each built after the one before has closed: the
            // first leaves a normal geometry, the second checks it and leaves the maximised state,
            // the third checks that.
            TOKNOF window;
            window.show();
            // The window has to be in its normal state before it is given a size, or the size
            // would not be that of the normal state.
            window.setWindowState(Qt::WindowNoState);
            window.setGeometry(40, 50, 640, 480);
            QVERIFY(window.close());
        }
        {
            TOKNOF window;
            // Checked before show(): the placement is already restored when the window is built.
            QVERIFY(!(window.windowState() & Qt::WindowMaximized));
            QCOMPARE(window.geometry(), QRect(40, 50, 640, 480));
            window.show();
            window.setWindowState(Qt::WindowMaximized);
            QVERIFY(window.close());
        }
        TOKNOF window;
        QVERIFY(window.windowState() & Qt::WindowMaximized);
    }
};

TMR_TEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
