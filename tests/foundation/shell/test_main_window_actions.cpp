// The main window's actions that belong to the foundation: the module calls
// of the suite's libraries (test libraries by role beside the test), the
// working date after them, "Pomocnik", the reminder monitor, the pending
// activities and what follows the user parameters.

#include "test_main.h"
#include "scripted_desktop.h"
#include "scripted_messages.h"
#include "connected_database.h"

#include "foundation/data/row_insert.h"
#include "foundation/data/user_settings.h"
#include "foundation/modules/module_calls.h"
#include "foundation/modules/suite_programs.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/main_window_actions.h"
#include "foundation/ui/grid/site_attributes_window.h"
#include "foundation/ui/shell/status_bar.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tmr;

namespace {

// Drives the real main window through its actions and reads the outcome from the shared records
// wSYSTEM and wPARAM, the status bar, and the scripted desktop, messages and hooks. Before each
// data row, init connects a database and writes the login. The window is built only at the first
// window() call, so a test puts slots, settings and hooks in place first and the window meets them
// when it is shown. Module calls land in the test libraries, after which slot 44 of wSYSTEM is
// expected to hold "library:export". Afterwards cleanup drops the window before the database.
void writeLogin()
{
    wSYSTEM.clear();
    wPARAM.clear();
    const std::pair<int, QString> values[] = {
        {0, u"4"_s}, {1, u"1"_s}, {2, u"DEMO"_s}, {3, u"(local)\\KO"_s}, {4, u"FIRMA"_s},
        {5, u"Firma"_s}, {8, u"TMR"_s}, {16, u"0"_s}, {23, u"ORB OBLIVA TMR"_s}, {24, u"2024-03-05"_s},
        {25, u"0"_s},
    };
    for (const auto &[slot, value] : values)
        wSYSTEM.set(slot, value);
}

// The filled slots of wPARAM as "slot=text" in slot order.
QStringList filledParamSlots()
{
    QStringList filled;
    // Empty slots are left out, but the text "0" counts as filled: a record with "0" in slots 0
    // and 1 and "A" in slot 11 gives "0=0", "1=0", "11=A".
    for (int slot = 0; slot < Record::Slots; ++slot)
        if (!wPARAM[slot].isEmpty())
            filled.append(QString::number(slot) + u'=' + wPARAM[slot]);
    return filled;
}

} // namespace

class MainWindowActionsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ConnectedDatabase> m_db;
    // Declared after m_db, so it is also destroyed before it, the same order that cleanup keeps.
    std::unique_ptr<TOKNOF> m_window;

    // Builds and shows the window at the first call and returns the same one until cleanup.
    // Showing it already runs start-up work such as the reminder monitor, so whatever a test wants
    // the window to see must be stored before this call.
    TOKNOF &window()
    {
        if (!m_window) {
            m_window = std::make_unique<TOKNOF>();
            m_window->show();
        }
        return *m_window;
    }

    // Runs an action only if it exists and is visible. A failed QVERIFY2 returns from this helper
    // alone, so the calling test goes on to its own comparisons. An action that was explicitly
    // disabled ignores trigger(), which then shows up only in what the caller compares.
    void trigger(const QString &action)
    {
        QAction *a = window().findAction(action);
        QVERIFY2(a && a->isVisible(), qPrintable(action));
        a->trigger();
    }

    // Inserts a company row and puts its id in slot 9 of wSYSTEM, which writeLogin leaves empty.
    // It must run before the settlements action, which picks its library by this company.
    void setOwnCompanyCrm(const QVariant &crm1, const QVariant &crm2)
    {
        const int id = insertRow(m_db->db(), u"hkontrah"_s,
                                 {{u"KON_TYP"_s, u"F"_s}, {u"KON_SKROT"_s, u"Firma"_s}, {u"KON_CRM1"_s, crm1},
                                  {u"KON_CRM2"_s, crm2}})
                           .toInt();
        wSYSTEM.set(9, QString::number(id));
    }

private slots:
    void initTestCase()
    {
        // Both calls are made once, before any window exists, so each window of this class is
        // built with the actions installed and the test folder as its module directory.
        setModuleDirectory(QStringLiteral(TMR_TEST_MODULES));
        installMainWindowActions();
    }

    void init()
    {
        m_db = std::make_unique<test::ConnectedDatabase>();
        writeLogin();
    }

    void cleanup()
    {
        // The window goes while the database is still connected. With the pointer null again, the
        // next data row gets a new window instead of this one's state.
        m_window.reset();
        m_db.reset();
    }

    // "called" is the text expected in slot 44, "filled" the complete list of wPARAM slots in use
    // after the call. Slots 0 and 1 are listed where they hold "0"; ActSlo2 adds its own slot and
    // so expects three entries: "0=0", "1=0", "11=A".
    void moduleCalls_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("called");
        QTest::addColumn<QStringList>("filled");
        QTest::addColumn<bool>("refreshesDate");
        const QStringList none;
        const QStringList zeros{u"0=0"_s, u"1=0"_s};
        QTest::newRow("ActPar3") << u"ActPar3"_s << u"KASA:PARAMKPKW"_s << none << true;
        QTest::newRow("ActPar5") << u"ActPar5"_s << u"KASA:PRZELEW2"_s << none << false;
        QTest::newRow("Action23") << u"Action23"_s << u"SMS:KONFIGURACJA"_s << none << false;
        QTest::newRow("ActSlo1") << u"ActSlo1"_s << u"KONTRAH:KATALOG"_s << zeros << true;
        QTest::newRow("ActSlo2") << u"ActSlo2"_s << u"TOWARY:KATALOG"_s << (zeros + QStringList{u"11=A"_s}) << true;
        QTest::newRow("ActSlo3") << u"ActSlo3"_s << u"PRACOW:KATALOG"_s << (zeros + QStringList{u"13=P"_s}) << true;
        QTest::newRow("ActSlo7") << u"ActSlo7"_s << u"TOWARY:MASZYNA"_s << zeros << true;
        QTest::newRow("ActSlo4") << u"ActSlo4"_s << u"PRACOW:GRUPY"_s << zeros << false;
        QTest::newRow("ActSlo5") << u"ActSlo5"_s << u"JEDNOSTKI:JEDNOSTKI"_s << zeros << true;
        QTest::newRow("ActSlo6") << u"ActSlo6"_s << u"JEDNOSTKI:URZAD"_s << zeros << false;
        QTest::newRow("ActSlo13") << u"ActSlo13"_s << u"SAMOCHODY:SAMOCHODY"_s << none << false;
        QTest::newRow("ASprzedaz") << u"ASprzedaz"_s << u"SPRZEDAZ:SPRZEDAZ"_s << none << true;
        QTest::newRow("AZakupy") << u"AZakupy"_s << u"ZAKUPY:ZAKUPY"_s << none << true;
        QTest::newRow("AKasa") << u"AKasa"_s << u"KASA:KASA"_s << none << false;
        QTest::newRow("AMagazyn") << u"AMagazyn"_s << u"MAGAZYN:MAGAZYN"_s << none << true;
        QTest::newRow("ADzialania") << u"ADzialania"_s << u"DZIALANIA:DZIALANIA"_s << none << true;
    }
    // Each module call reaches its library and export with wPARAM zero-filled
    // but for its own slots; "+ date" actions show the library's new date.
    void moduleCalls()
    {
        QFETCH(QString, action);
        QFETCH(QString, called);
        QFETCH(QStringList, filled);
        QFETCH(bool, refreshesDate);
        TOKNOF &w = window();
        // A leftover from an earlier call. No row lists "20=stare", so the comparison of filled
        // slots fails if an action does not clear the record before setting its own slots.
        wPARAM.set(20, u"stare"_s);
        trigger(action);
        QCOMPARE(wSYSTEM[44], called);
        QCOMPARE(filledParamSlots(), filled);
        // The two dates differ on purpose: 2024-03-05 is the login's slot 24, 2031-01-02 comes
        // from the test library, so the panel tells which of them the action left on show.
        QCOMPARE(w.StatusBar1->panelText(PanelDate), refreshesDate ? u"2031-01-02"_s : u"2024-03-05"_s);
    }

    // Values 1 and 2 lead to ROZRACH2. Equal values and a pair of NULLs both lead to ROZRACH, so
    // missing values must not be taken for the variant.
    void settlementsLibraryByOwnCompany_data()
    {
        QTest::addColumn<QVariant>("crm1");
        QTest::addColumn<QVariant>("crm2");
        QTest::addColumn<QString>("called");
        QTest::newRow("variant") << QVariant(1.0) << QVariant(2.0) << u"ROZRACH2:ROZRACH"_s;
        QTest::newRow("1, 1") << QVariant(1.0) << QVariant(1.0) << u"ROZRACH:ROZRACH"_s;
        QTest::newRow("NULL") << QVariant() << QVariant() << u"ROZRACH:ROZRACH"_s;
    }
    void settlementsLibraryByOwnCompany()
    {
        QFETCH(QVariant, crm1);
        QFETCH(QVariant, crm2);
        QFETCH(QString, called);
        // The company has to be in place here already, because trigger also builds the window.
        setOwnCompanyCrm(crm1, crm2);
        trigger(u"ARozrachunki"_s);
        QCOMPARE(wSYSTEM[44], called);
    }

    // A module call whose library is not installed stays in view, disabled,
    // its tooltip naming the library looked for; called anyway, the loader
    // says in Polish that the module is not installed.
    void missingLibraryDisabled()
    {
        TOKNOF &w = window();
        // The test folder holds the other suite modules (DZIALANIA among
        // them), not EKSPIMP.
        QAction *action = w.findAction(u"ActZad2"_s);
        QVERIFY(action && action->isVisible());
        QVERIFY(!action->isEnabled());
        QCOMPARE(action->toolTip(),
                 u"Moduł ORB_EKSPIMP nie jest zainstalowany: brak biblioteki libORB_EKSPIMP.so w katalogu programu."_s);
        test::ScriptedMessages messages;
        messages.expectWarning(u"Moduł ORB_EKSPIMP nie jest zainstalowany: brak biblioteki libORB_EKSPIMP.so w katalogu programu.\nFunkcja EKSPIMP jest niedostępna."_s,
                               u"ORB - ładowanie DLL"_s);
        QCOMPARE(CallModule(u"EKSPIMP"_s, u"EKSPIMP"_s, true), TMR_NOT_HANDLED);
    }

    // "Atrybuty zakładu": a new window for each use, freed after closing.
    void siteAttributesWindowPerUse()
    {
        TOKNOF &w = window();
        // A QPointer turns null when its object is deleted, so the test can prove the window was
        // freed without touching a dangling pointer.
        QList<QPointer<TKALMOF38>> shown;
        for (int use = 0; use < 2; ++use) {
            // The action blocks while its modal window is open. The zero timer is therefore queued
            // beforehand and fires inside that window's event loop, where activeModalWidget()
            // finds it.
            QTimer::singleShot(0, [&shown] {
                auto *attributes = qobject_cast<TKALMOF38 *>(QApplication::activeModalWidget());
                QVERIFY(attributes);
                // The mark tells a new window from a reused one: a window kept from the first use
                // would still carry "used" in the second. Comparing addresses would not do, as a
                // freed address can be handed out again.
                QVERIFY(!attributes->property("used").isValid());
                attributes->setProperty("used", true);
                shown.append(attributes);
                // Ends the modal loop, without which trigger would not return.
                attributes->reject();
            });
            trigger(u"Action26"_s);
            QCOMPARE(shown.size(), use + 1);
            // Checked straight after trigger, with no event loop run in between, so the window
            // must be gone by the time the action returns. The search through the children also
            // covers one that the timer did not record.
            QVERIFY(shown.last().isNull());
            QCOMPARE(w.findChildren<TKALMOF38 *>().size(), 0);
        }
    }

    void helperTargets_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("opened");
        QTest::newRow("F1 empty") << 29 << u"Action1"_s << QString() << QString();
        QTest::newRow("F1 address") << 29 << u"Action1"_s << u"https://pomoc.example/tmr"_s
                                    << u"https://pomoc.example/tmr"_s;
        QTest::newRow("F1 www") << 29 << u"Action1"_s << u"www.example.pl"_s << u"http://www.example.pl"_s;
        QTest::newRow("Pomocnik document") << 28 << u"Action8"_s << u"/opt/pomoc/tmr.pdf"_s
                                           << u"file:///opt/pomoc/tmr.pdf"_s;
    }
    void helperTargets()
    {
        QFETCH(int, slot);
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QString, opened);
        wSYSTEM.set(slot, target);
        // In place before the window is built, so anything opened during show would be counted as
        // well.
        test::ScriptedDesktop desktop;
        window().findAction(action)->trigger();
        QCOMPARE(desktop.opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(desktop.opened.first().toString(), opened);
    }

    void reminderMonitor_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<int>("launches");
        QTest::newRow("5") << u"5"_s << 1;
        QTest::newRow("0") << u"0"_s << 0;
        QTest::newRow("not a number") << u"x"_s << 0;
    }
    // ActionMonit runs at show: the monitor starts while the interval is
    // above 0.
    void reminderMonitor()
    {
        QFETCH(QString, minutes);
        QFETCH(int, launches);
        // Stored before window(), because the decision to start the monitor falls when the window
        // is shown; no action is triggered here.
        UserSetting(UserReminderInterval, minutes);
        test::ScriptedDesktop desktop;
        window();
        QCOMPARE(desktop.started.size(), launches);
        // Only the end of the path is compared, so any folder in front of the program name is
        // accepted.
        if (launches)
            QVERIFY(desktop.started.first().program.endsWith(ReminderMonitorProgram()));
    }

    // The rows fit one rule: the messenger is called when "after is above 0" disagrees with the
    // grid's visibility. 120 with a hidden grid and 0 with a visible one call it; 150 with a
    // visible grid leaves things as they are, and "abc" counts as not above 0, which agrees with a
    // hidden grid.
    void followUserParameters_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("gridVisible");
        QTest::addColumn<bool>("messengerCalled");
        QTest::newRow("0 to 120, hidden") << u"0"_s << u"120"_s << false << true;
        QTest::newRow("120 to 0, visible") << u"120"_s << u"0"_s << true << true;
        QTest::newRow("120 to 150, visible") << u"120"_s << u"150"_s << true << false;
        QTest::newRow("abc, hidden") << u"0"_s << u"abc"_s << false << false;
    }
    void followUserParameters()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, gridVisible);
        QFETCH(bool, messengerCalled);
        UserSetting(UserMessenger, before);
        UserSetting(UserActivities, u"1"_s);
        QList<int> modes;
        int reminders = 0;
        // Both hooks are set before the window is built, so calls made while it is shown land in
        // these counters too.
        ScopedOpener<void(TOKNOF &, int)> messenger(MessengerHook, [&](TOKNOF &, int mode) { modes.append(mode); });
        ScopedOpener<void()> remind(ShowRemindersAtStartHook, [&reminders] { ++reminders; });
        TOKNOF &w = window();
        if (gridVisible) {
            // A visible child of PKOM named DKOM plays the open messenger grid. PKOM owns it, so
            // it is freed with the window.
            auto *grid = new QWidget(w.PKOM);
            grid->setObjectName(u"DKOM"_s);
            grid->show();
        }
        // Forgets the calls made during show; from here on only those of FollowUserParameters
        // count.
        modes.clear();
        reminders = 0;
        UserSetting(UserMessenger, after);
        // The pending activities run without a message although their
        // export is missing (the strict message service fails on any).
        w.FollowUserParameters();
        // Opening and closing both arrive as a single call with mode 0. The reminders are expected
        // once in every row, whether or not the messenger was called.
        QCOMPARE(modes, messengerCalled ? QList<int>{0} : QList<int>{});
        QCOMPARE(reminders, 1);
    }
};

TMR_TEST_MAIN(MainWindowActionsTest)
#include "test_main_window_actions.moc"
