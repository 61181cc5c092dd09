#pragma once

// The main window TOKNOF ("Aplikacja"): the ribbon of actions, the
// background panel, the messenger panel and the status bar with the login's
// context. Created once after a successful login; closing it ends the
// program.
//
// Actions of the window (ActionManager1) have a name (object name), a
// caption (text), a hint (status tip and tool tip) and a category (dynamic
// property "category"): the component name of the ribbon group that shows
// the action, or "Menu" (application menu and spare actions) or
// "Sterowanie" (hidden actions run at show). An image index above 999
// (property "imageIndex") makes a large button.
//
// The suite's actions the window carries (Action10 "Użytkownicy", ASprzedaz
// "(s) Sprzedaż", ...) do what the opener registered under the action's name
// does (signature MainWindowActionOpener); an action without one is hidden
// at show. Later areas register those openers, and the hooks below, at
// start.

#include "foundation/ui/shell/openers.h"

#include <QDate>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;

namespace tmr {

class Ribbon;
class StatusBar;
class TOKNOF;

// The effect of one of the window's suite actions, registered under the
// action's name ("Action10", "ActSlo8", "ActionMonit", ...).
using MainWindowActionOpener = void(TOKNOF &);

// Calls the window makes at show and close, filled by later areas; nothing
// is called while a hook is unset.
// The module's hook, run at show before the visibility rules and the ribbon
// (adds the module's actions, hides suite actions, sets the extension key).
inline constexpr OpenerKey<void(TOKNOF &)> SetupModuleMainWindowHook{u"SetupModuleMainWindow"};
// The messenger panel TOKNOF.KOMUNIKATOR: mode 0 at show, 1 at close.
inline constexpr OpenerKey<void(TOKNOF &, int)> MessengerHook{u"TOKNOF.KOMUNIKATOR"};
inline constexpr OpenerKey<void()> StartExchangeRateAutoUpdateHook{u"StartExchangeRateAutoUpdate"};
inline constexpr OpenerKey<void()> ShowRemindersAtStartHook{u"ShowRemindersAtStart"};
inline constexpr OpenerKey<void()> ShowPendingActivitiesHook{u"ShowPendingActivities"};
// The backup reminder at close (never for the service user).
inline constexpr OpenerKey<void()> RemindDatabaseBackupHook{u"RemindDatabaseBackup"};
// At show: removes the files backups and restores killed before they ended
// left behind.
inline constexpr OpenerKey<void()> RemoveAbandonedBackupFilesHook{u"RemoveAbandonedBackupFiles"};
// The own-company catalogue TFIRMAF shown modally: the chosen company's id
// when it closed with result 6, nothing otherwise. "Zmiana Firmy" is hidden
// while it is unset.
inline constexpr OpenerKey<std::optional<int>()> CompanyCatalogueOpener{u"TFIRMAF"};
// The two forms the start-up creates after the main window.
inline constexpr OpenerKey<void()> FollowUpRegistersFormHook{u"TKALMOF3P"};
inline constexpr OpenerKey<void()> EmergencyShiftFormHook{u"TTMRF16"};

// The window's action categories that are no ribbon group.
inline constexpr char16_t MenuCategory[] = u"Menu";
inline constexpr char16_t ControlCategory[] = u"Sterowanie";

// TOKNOF: the main window.
class TOKNOF : public QMainWindow
{
    Q_OBJECT

public:
    // FormCreate: the component name becomes the module code (wSYSTEM slot
    // 8), the window state maximised, and the stored placement is loaded.
    explicit TOKNOF(QWidget *parent = nullptr);
    ~TOKNOF() override;

    // ActionManager1: every action of the window, in list order.
    const QList<QAction *> &actionList() const { return m_actions; }
    // The action of that name, or nullptr.
    QAction *findAction(const QString &name) const;
    // Appends an action (the module's own actions): caption, category and
    // what it does; visible.
    QAction *createAction(const QString &caption, const QString &category, std::function<void()> handler,
                          const QString &name = {});

    static QString actionCategory(const QAction *action);
    static void setActionCategory(QAction *action, const QString &category);
    // -1 when the action has none.
    static int actionImageIndex(const QAction *action);
    static void setActionImageIndex(QAction *action, int index);

    // The key under which the window asks for and runs extension actions;
    // set by the module hook ("TMR"). Empty: no extension actions.
    const QString &extensionKey() const { return m_extensionKey; }
    void setExtensionKey(const QString &key) { m_extensionKey = key; }

    // Whether FormShow has run.
    bool isSetUp() const { return m_setUp; }

    // Components named as the window names them.
    Ribbon *Ribbon1 = nullptr;
    QToolButton *RibbonApplicationMenuBar1 = nullptr;   // "Opis"
    QMenu *applicationMenu = nullptr;
    QWidget *XFPanel1 = nullptr;                        // background panel
    QLabel *pnag = nullptr;                             // "Naglowek.bmp", when present
    QLabel *psto = nullptr;                             // "Stopka.bmp", when present
    QSplitter *SKOM = nullptr;                          // between XFPanel1 and PKOM
    // The messenger panel: the messenger puts its grid DKOM above the
    // status bar (layout index 0).
    QWidget *PKOM = nullptr;
    StatusBar *StatusBar1 = nullptr;

public slots:
    // Runs the showing of the window once (showEvent calls it): caption,
    // module hook, visibility rules, launcher, plug-ins, extension actions,
    // ribbon, pictures, status bar and the start-up calls.
    void FormShow();
    // Status panel 4 from wSYSTEM slot 24 (another window may have changed it).
    void FormActivate();
    // The status bar's panels 1 to 5 from the system record.
    void UpdateStatusBar();
    // A double click at that point of the status bar: to the right of the
    // first four panels it changes the working date of the login, picked
    // in the date picker TDATAF.
    void StatusBar1DblClick(const QPoint &position);
    // What follows the user parameters window TSYSF35 ("Użytkownika"): the
    // messenger follows user setting 1 (its panel height; a text that is
    // not a number counts 0) and runs in mode 0 when the setting is 0 while
    // its grid DKOM is visible, or above 0 while the grid is hidden or
    // absent; then the reminders and the pending activities run again.
    void FollowUserParameters();
    // "Zmiana Firmy": the company switch.
    void Action2Execute();
    // The spare action Klaw<number> (1 to 10).
    void Uruchom_proc(int number);
    // The launcher action Prog<number> (1 to 20).
    void Uruchom_prog(int number);
    // The hidden action JPK.
    void JPKExecute();

signals:
    // The window accepted its closing (the program ends).
    void closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const QString &name, const QString &caption, const QString &category,
                        const QString &hint = {});
    void createActions();
    void createRibbon();
    void createApplicationMenu();
    void applyVisibilityRules();
    void applyLauncher();
    void addExtensionActions();
    void buildRibbon();
    void showPictures();
    void placePictures();
    void runActionOpener(const QString &name);

    QList<QAction *> m_actions;
    QStringList m_openerActions;    // actions that run the opener of their name
    QString m_extensionKey;
    QString m_placementState;
    bool m_setUp = false;
};

} // namespace tmr
