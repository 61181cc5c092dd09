/*
 * Builds the main window and ties its actions to the code registered under their names. The
 * constructor creates the actions and an empty ribbon; the first show decides which actions remain
 * and turns those into buttons. In between, the module hook, the visibility rules, the launcher
 * check and the extension libraries each work on the same action list, so their order in FormShow
 * decides what the user sees. Later triggers look up their opener or program by action name or
 * number. Closing may ask the user first, then runs the last hooks and stores the window
 * placement.
 */
#include "foundation/ui/shell/main_window.h"

#include "foundation/modules/extension_actions.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/data/rights.h"
#include "foundation/modules/suite_programs.h"
#include "foundation/data/user_settings.h"
#include "foundation/data/working_date.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/shell/extension_qactions.h"
#include "foundation/ui/shell/ribbon.h"
#include "foundation/ui/shell/status_bar.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// One of the suite's actions the window carries; what it does is the opener
// of its name.
struct SuiteAction
{
    // Serves as the object name, as the key of the opener and as the argument of findAction, so it
    // has to be unique.
    const char16_t *name;
    const char16_t *caption;
    const char16_t *category;
    // Without a hint the tool tip shows the caption and the status tip stays empty.
    const char16_t *hint = nullptr;
    // The default value means no shortcut; createActions compares against it.
    QKeyCombination shortcut = {};
};

// The order here carries over to m_actions and so to the order in which buttons are added to a
// ribbon group.
constexpr SuiteAction suiteActions[] = {
    {u"Action10", u"Użytkownicy", u"Administrator"},
    {u"Action12", u"Aktywne sesje", u"Administrator"},
    {u"Action21", u"Dane o Firmie", u"Administrator"},
    {u"Action14", u"Kasowanie danych demonstracyjnych", u"Administrator"},
    {u"Action16", u"Programu", u"Parametry"},
    {u"Action11", u"Użytkownika", u"Parametry"},
    {u"ActPar1", u"Słownik pól uniwersalnych", u"Parametry"},
    {u"ActPar2", u"Moduł wydruku", u"Parametry"},
    {u"ActPar3", u"Wydruku KP i KW", u"Parametry"},
    {u"ActPar4", u"Drukarki fiskalnej", u"Parametry"},
    {u"ActPar5", u"Wydruk przelewów", u"Parametry"},
    {u"ActPar6", u"Kalendarz firmowy", u"Parametry"},
    {u"ActPar7", u"Kalendarz fentra", u"Parametry"},
    {u"Action23", u"Wysyłka SMS", u"Parametry"},
    {u"Action26", u"Atrybuty zakładu", u"Parametry"},
    {u"ActZad1", u"Archiwizowanie", u"Procedury"},
    {u"ActZad2", u"Eksport i Import danych", u"Procedury"},
    {u"ActZad3", u"Zapytania SQL", u"Procedury"},
    {u"Action24", u"Edytor Wydruków", u"Procedury"},
    {u"ActSlo1", u"Katalog Kontrahentów", u"Katalogi", u"Katalog kontrahentów i wszystko"},
    {u"ActSlo2", u"Katalog Materiałów, Towarów, Wyrobów, Usług", u"Katalogi"},
    {u"ActSlo3", u"Katalog Pracowników", u"Katalogi"},
    {u"ActSlo7", u"Katalog Maszyn", u"Katalogi"},
    {u"ActSlo4", u"Grupy pracowników", u"Slowniki"},
    {u"ActSlo5", u"Jednostek", u"Slowniki"},
    {u"ActSlo6", u"Urzędy", u"Slowniki"},
    {u"ActSlo8", u"Rejestry dokumentów", u"Slowniki"},
    {u"ActSlo11", u"Waluty", u"Slowniki"},
    {u"ActSlo12", u"Kursy", u"Slowniki"},
    {u"ActSlo13", u"Samochody", u"Slowniki"},
    {u"ActSlo14", u"Atrybuty na dokumentach", u"Slowniki"},
    {u"ActSlo15", u"Magazyn - miejsca", u"Slowniki"},
    {u"Action5", u"Szablony Nazwy", u"Slowniki"},
    {u"Action6", u"Stawki VAT", u"Slowniki"},
    {u"Action9", u"Kraje", u"Slowniki"},
    {u"Action17", u"Tekst email", u"Slowniki"},
    {u"Action18", u"jednostki miary", u"Slowniki"},
    {u"Action25", u"Tekst SMS", u"Slowniki"},
    {u"ASprzedaz", u"(s) Sprzedaż", u"Funkcje", u"Obsługa sprzedaży", Qt::ALT | Qt::Key_S},
    {u"AZakupy", u"(z) Zakupy", u"Funkcje", u"Obsługa Zakupów", Qt::ALT | Qt::Key_Z},
    {u"AKasa", u"(k) Kasa", u"Funkcje", u"Rejestry Kasowe", Qt::ALT | Qt::Key_K},
    {u"AMagazyn", u"(m) Magazyn", u"Funkcje", u"Obsługa Magazynu", Qt::ALT | Qt::Key_M},
    {u"ARozrachunki", u"(r) Rozrachunki", u"Funkcje", u"Rozrachunki z kontrahentami", Qt::ALT | Qt::Key_R},
    {u"ADzialania", u"(d) Działania", u"Funkcje", nullptr, Qt::ALT | Qt::Key_D},
    {u"Action20", u"Zamówienie wewnętrzne", MenuCategory},
    {u"Action19", u"Pismo firmowe", MenuCategory},
    {u"Action7", u"Terminarz", MenuCategory},
    {u"Action22", u"Działania", MenuCategory},
    {u"Action15", u"Przypominacz", MenuCategory},
    {u"Action8", u"Pomocnik", MenuCategory},
    {u"Action1", u"Pomocnik F1", MenuCategory, nullptr, QKeyCombination(Qt::Key_F1)},
    {u"Action3", u"Informacje o Programie", MenuCategory},
    {u"ActionMonit", u"Monit", ControlCategory},
};

// The application menu "Opis", in its order.
constexpr const char16_t *applicationMenuActions[] = {
    u"Action20", u"Action19", u"Action7", u"Action22", u"Action15",
    u"Action2", u"Action8", u"Action3", u"Action4",
};

// Actions that delete or overwrite data in bulk: their ribbon buttons get
// no letter.
constexpr const char16_t *destructiveActions[] = {u"Action14"};

// The pages and groups of the ribbon as the window is created.
struct GroupDefinition
{
    const char16_t *name;
    const char16_t *caption;
};
struct PageDefinition
{
    const char16_t *name;
    const char16_t *caption;
    std::initializer_list<GroupDefinition> groups;
};

// A group's name has to equal the category of its actions, while the caption is only shown.
// Actions of category "Slowniki" land in the group captioned "Słowniki"; a category spelled like
// the caption would get a new group on the start page.
const PageDefinition ribbonPages[] = {
    {u"RibbonPage1", u"Start",
     {{u"Uruchom", u"Uruchom"}, {u"Funkcje", u"Funkcje"}, {u"Raporty", u"Raporty"}, {u"Zadania", u"Zadania"}}},
    {u"RibbonPage2", u"Słowniki", {{u"Katalogi", u"Katalogi"}, {u"Slowniki", u"Słowniki"}}},
    {u"RibbonPage3", u"Parametry",
     {{u"Administrator", u"Administrator"}, {u"Parametry", u"Parametry"}, {u"Procedury", u"Procedury"}}},
    {u"RibbonPage4", u"System ORB", {{u"ORB", u"System ORB"}}},
};

// Also the limit in applyLauncher up to which a launcher action without its program stays in view.
constexpr int SpareActionCount = 10;
constexpr char NumberProperty[] = "number";
// Added to an image index to ask for a large button: 1005 means image 5, large.
constexpr int LargeImageOffset = 1000;

// The folder of the running program (launcher programs, pictures).
QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

// Turns a null pointer into an empty string, which the table entries without a hint rely on.
QString definitionText(const char16_t *characters)
{
    return characters ? QString::fromUtf16(characters) : QString();
}

// The result of showModal is not looked at; what the picker leaves in DATA counts. If it leaves
// DATA alone, the current date comes back.
QDate pickWithDatePicker(const QDate &current)
{
    TDATAF &picker = DATAF();
    picker.DATA = current;
    showModal(picker);
    return picker.DATA;
}

} // namespace

TOKNOF::TOKNOF(QWidget *parent) : QMainWindow(parent)
{
    // The module code has to be in the system record before the window is created. FormShow later
    // derives the caption from this object name.
    setObjectName(wSYSTEM[SystemSlot::ModuleCode]);
    setWindowTitle(u"Aplikacja"_s);

    auto *central = new QWidget(this);
    central->setObjectName(u"central"_s);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    createRibbon();
    layout->addWidget(Ribbon1);

    SKOM = new QSplitter(Qt::Vertical, central);
    SKOM->setObjectName(u"SKOM"_s);
    SKOM->setChildrenCollapsible(false);
    XFPanel1 = new QWidget(SKOM);
    XFPanel1->setObjectName(u"XFPanel1"_s);
    XFPanel1->setAutoFillBackground(true);
    // Lets eventFilter see the panel's resizing, which the pictures have to follow.
    XFPanel1->installEventFilter(this);
    PKOM = new QWidget(SKOM);
    PKOM->setObjectName(u"PKOM"_s);
    auto *bottom = new QVBoxLayout(PKOM);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    StatusBar1 = new StatusBar(PKOM);
    bottom->addWidget(StatusBar1);
    PKOM->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Both widgets already joined the splitter through their parent. Adding them again in this
    // order keeps XFPanel1 at index 0 and PKOM at index 1, which the stretch factors below depend
    // on: extra height goes to the background panel.
    SKOM->addWidget(XFPanel1);
    SKOM->addWidget(PKOM);
    SKOM->setStretchFactor(0, 1);
    SKOM->setStretchFactor(1, 0);
    layout->addWidget(SKOM, 1);
    setCentralWidget(central);

    connect(StatusBar1, &StatusBar::doubleClicked, this, &TOKNOF::StatusBar1DblClick);

    // The actions come before the application menu, which finds its entries among them by name,
    // and the ribbon before both, because the menu is attached to it.
    createActions();
    createApplicationMenu();

    // The size the window returns to from maximised until a placement is stored.
    resize(1024, 720);
    setWindowState(Qt::WindowMaximized);
    // A placement that cannot be read leaves the window maximised.
    runShowingFailure([this] { LoadSaveWindowPlacement(this, true, m_placementState); });
}

TOKNOF::~TOKNOF() = default;

// Every action of the window is made here, so each has a category, an image index and a place in
// m_actions. The window is the parent and owns it. The status tip holds the hint alone, without
// the caption as a substitute.
QAction *TOKNOF::makeAction(const QString &name, const QString &caption, const QString &category,
                            const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    setActionCategory(action, category);
    // -1 stands for no image, since 0 can be a real index.
    setActionImageIndex(action, -1);
    // Added to the window so their shortcuts work wherever the focus is.
    addAction(action);
    m_actions.append(action);
    return action;
}

void TOKNOF::createActions()
{
    for (const SuiteAction &definition : suiteActions) {
        const QString name = definitionText(definition.name);
        QAction *action = makeAction(name, definitionText(definition.caption), definitionText(definition.category),
                                     definitionText(definition.hint));
        if (definition.shortcut != QKeyCombination())
            action->setShortcut(QKeySequence(definition.shortcut));
        // Remembered so that FormShow can hide the action if no opener is registered. Actions
        // wired to the window's own slots below are not in this list.
        m_openerActions.append(name);
        // The opener is looked up by name at each trigger, not bound here, so openers may be
        // registered after the window is created.
        connect(action, &QAction::triggered, this, [this, name] { runActionOpener(name); });
    }
    // ActionMonit runs at show only.
    findAction(u"ActionMonit"_s)->setVisible(false);

    QAction *companySwitch = makeAction(u"Action2"_s, u"Zmiana Firmy"_s, QString::fromUtf16(MenuCategory));
    connect(companySwitch, &QAction::triggered, this, &TOKNOF::Action2Execute);
    QAction *close = makeAction(u"Action4"_s, u"Zamknij"_s, QString::fromUtf16(MenuCategory));
    connect(close, &QAction::triggered, this, &QWidget::close);

    QAction *jpk = makeAction(u"JPK"_s, u"JPK"_s, u"Raporty"_s);
    // Gets a button only if something has made it visible by the time buildRibbon runs.
    jpk->setVisible(false);
    connect(jpk, &QAction::triggered, this, &TOKNOF::JPKExecute);

    for (int number = 1; number <= SpareActionCount; ++number) {
        QAction *spare = makeAction(u"Klaw"_s + QString::number(number), u"Klawisz "_s + QString::number(number),
                                    QString::fromUtf16(MenuCategory));
        // Hidden until AddExtensionActions fills it in. The number in the name, Klaw1 to Klaw10,
        // is the one handed to the extension when the action runs.
        spare->setVisible(false);
        spare->setProperty(NumberProperty, number);
        connect(spare, &QAction::triggered, this, [this, number] { Uruchom_proc(number); });
    }

    // The launcher actions are numbered from 1 in list order. The file name passed as the hint
    // ends up in the status tip, and applyLauncher and Uruchom_prog read it back from there, so
    // changing that tip changes which program is started.
    int number = 0;
    for (const LauncherProgram &program : launcherPrograms()) {
        ++number;
        const QString fileName = program.fileName.toString();
        QAction *launch = makeAction(u"Prog"_s + QString::number(number), program.caption.toString(), u"ORB"_s,
                                     fileName);
        launch->setToolTip(fileName);
        launch->setProperty(NumberProperty, number);
        connect(launch, &QAction::triggered, this, [this, number] { Uruchom_prog(number); });
    }
}

void TOKNOF::createRibbon()
{
    Ribbon1 = new Ribbon(this);
    for (const PageDefinition &definition : ribbonPages) {
        QWidget *page = Ribbon1->addPage(definitionText(definition.name), definitionText(definition.caption));
        for (const GroupDefinition &group : definition.groups)
            Ribbon1->addGroup(page, definitionText(group.name), definitionText(group.caption));
    }
}

void TOKNOF::createApplicationMenu()
{
    applicationMenu = new QMenu(Ribbon1);
    applicationMenu->setObjectName(u"applicationMenu"_s);
    // The menu shares the window's QAction objects, so an action hidden at show disappears from
    // the menu too. Each name in the list has to exist by now, as the lookup result is not
    // checked.
    for (const char16_t *name : applicationMenuActions)
        applicationMenu->addAction(findAction(definitionText(name)));
    RibbonApplicationMenuBar1 = Ribbon1->setApplicationMenu(u"RibbonApplicationMenuBar1"_s, u"Opis"_s, applicationMenu);
}

// Returns the first match in list order. Actions made by createAction without a name share the
// empty name and cannot be told apart here.
QAction *TOKNOF::findAction(const QString &name) const
{
    for (QAction *action : m_actions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Has to be called before buildRibbon, that is from the module hook at the latest, for the action
// to get a ribbon button; the ribbon is filled once.
QAction *TOKNOF::createAction(const QString &caption, const QString &category, std::function<void()> handler,
                              const QString &name)
{
    QAction *action = makeAction(name, caption, category);
    // An empty handler is not connected, because calling an empty std::function throws. Such an
    // action is shown but does nothing.
    if (handler)
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
}

QString TOKNOF::actionCategory(const QAction *action)
{
    return action->property(ExtensionCategoryProperty).toString();
}

void TOKNOF::setActionCategory(QAction *action, const QString &category)
{
    action->setProperty(ExtensionCategoryProperty, category);
}

int TOKNOF::actionImageIndex(const QAction *action)
{
    const QVariant index = action->property(ExtensionImageIndexProperty);
    return index.isValid() ? index.toInt() : -1;
}

void TOKNOF::setActionImageIndex(QAction *action, int index)
{
    action->setProperty(ExtensionImageIndexProperty, index);
}

// Does nothing when no opener is registered. FormShow also uses it to run ActionMonit, which is
// never offered to the user as a button.
void TOKNOF::runActionOpener(const QString &name)
{
    if (const std::function<MainWindowActionOpener> open = opener<MainWindowActionOpener>(name))
        open(*this);
}

void TOKNOF::FormShow()
{
    if (m_setUp)
        return;
    // Set before the work starts, so a further show event arriving while a hook runs does not
    // begin the setup again.
    m_setUp = true;

    const QString caption = MainWindowCaption(objectName());
    setWindowTitle(caption);
    Ribbon1->setCaption(caption);

    // The suite's actions nothing has registered do nothing yet: hidden.
    for (const QString &name : std::as_const(m_openerActions))
        if (!hasOpener<MainWindowActionOpener>(name))
            findAction(name)->setVisible(false);
    // Action2 runs a slot of the window and is not in m_openerActions, so its opener is checked
    // separately.
    if (!hasOpener(CompanyCatalogueOpener))
        findAction(u"Action2"_s)->setVisible(false);

    // Actions the hook adds here still pass the visibility rules and get buttons, and the
    // extension key it sets is read by addExtensionActions. A failure is shown and the setup goes
    // on.
    runShowingFailure([this] { runOpener(SetupModuleMainWindowHook, *this); });

    applyVisibilityRules();
    applyLauncher();
    // The plug-in list has to be current before addExtensionActions asks the plug-ins for their
    // actions.
    runShowingFailure([] { RebuildPluginList(PermissionBits(), moduleDirectory()); });
    runShowingFailure([this] { addExtensionActions(); });
    // Comes after the steps that hide or reveal actions, because it skips hidden ones and closes
    // groups left empty.
    buildRibbon();
    showPictures();
    UpdateStatusBar();

    // Each start-up call has its own wrapper, so one that fails does not keep the following ones
    // from running.
    runShowingFailure([this] { runOpener(MessengerHook, *this, 0); });
    runShowingFailure([] { runOpener(StartExchangeRateAutoUpdateHook); });
    runShowingFailure([] { runOpener(ShowRemindersAtStartHook); });
    runShowingFailure([] { runOpener(RemoveAbandonedBackupFilesHook); });
    runShowingFailure([] { runOpener(ShowPendingActivitiesHook); });
    runShowingFailure([this] { runActionOpener(u"ActionMonit"_s); });
}

// Only takes away: an action hidden earlier is skipped and never shown again here, whatever the
// rules say about it.
void TOKNOF::applyVisibilityRules()
{
    const MainWindowContext context = MainWindowContext::fromSystemRecord();
    for (QAction *action : std::as_const(m_actions)) {
        if (!action->isVisible())
            continue;
        bool allowed = true;
        runShowingFailure([&] { allowed = SuiteActionAllowed(action->objectName(), context); });
        if (!allowed)
            action->setVisible(false);
    }
    // A module call whose library this installation lacks stays in view,
    // disabled, its tooltip saying why (service mode loads without looking).
    if (context.serviceMode)
        return;
    for (const SuiteModuleCall &call : suiteModuleCalls()) {
        QAction *action = findAction(call.action.toString());
        // Calls without a library have nothing to look for, and ARozrachunki is exempt by name.
        if (!action || !action->isVisible() || !call.library || call.action == QStringView(u"ARozrachunki"))
            continue;
        const QString library = QString::fromUtf16(call.library);
        if (isModuleInstalled(library))
            continue;
        // Disabled rather than hidden, so buildRibbon still makes a button that can show the
        // reason.
        action->setEnabled(false);
        action->setToolTip(ModuleNotInstalledText(library, {}));
    }
}

void TOKNOF::applyLauncher()
{
    const QString folder = programFolder();
    for (int number = 1; number <= LauncherProgramCount; ++number) {
        // The result is used unchecked, so launcherPrograms() has to supply an entry for each
        // number up to LauncherProgramCount.
        QAction *action = findAction(u"Prog"_s + QString::number(number));
        const bool exists = LauncherProgramExists(action->statusTip(), folder);
        // A missing program is greyed out up to number 10 and hidden above it: Prog10 stays in
        // view disabled, Prog11 disappears.
        if (number <= SpareActionCount)
            action->setEnabled(exists);
        else if (!exists)
            action->setVisible(false);
    }
}

void TOKNOF::addExtensionActions()
{
    // Without a key the spare actions stay as createActions left them, hidden.
    if (m_extensionKey.isEmpty())
        return;
    QList<ExtensionActionEntry> entries;
    for (int number = 1; number <= SpareActionCount; ++number)
        entries.append({findAction(u"Klaw"_s + QString::number(number)), number});
    AddExtensionActions(m_extensionKey, entries, true, true);
}

// Sorts the visible actions into the ribbon groups named by their category. It is meant to run
// once: a second run would add the actions again and would no longer recognise the large ones.
void TOKNOF::buildRibbon()
{
    QWidget *startPage = Ribbon1->page(u"RibbonPage1"_s);
    for (QAction *action : std::as_const(m_actions)) {
        const QString category = actionCategory(action);
        if (!action->isVisible() || category.isEmpty() || category == QStringView(MenuCategory)
            || category == QStringView(ControlCategory))
            continue;
        RibbonGroup *group = Ribbon1->group(category);
        // A category without a group, such as one a module brings along, gets its own at the end
        // of the lookup, on the start page, with the category as name and caption.
        if (!group)
            group = Ribbon1->addGroup(startPage, category, category);
        const int image = actionImageIndex(action);
        const bool large = image >= LargeImageOffset;
        // The offset is removed once the size is known, so the property holds the plain index:
        // 1005 gives a large button and 5, while 999 stays 999 and small.
        if (large)
            setActionImageIndex(action, image - LargeImageOffset);
        group->addAction(action, large);
    }
    for (RibbonGroup *group : Ribbon1->groups()) {
        if (group->itemCount() == 0) {
            group->setVisible(false);
            group->setFixedWidth(0);
        }
    }
    // Marked before the letters are assigned below, which in turn has to wait until the buttons
    // are all in place.
    for (const char16_t *name : destructiveActions) {
        if (QAction *action = findAction(QString::fromUtf16(name)))
            Ribbon::setDestructive(action);
    }
    Ribbon1->assignAccelerators();
}

void TOKNOF::showPictures()
{
    const QDir folder(programFolder());
    // Both pictures are optional: a missing or unreadable file gives null, and placePictures skips
    // it.
    const auto picture = [this, &folder](const QString &file, const QString &name) -> QLabel * {
        const QString path = folder.filePath(file);
        if (!QFileInfo(path).isFile())
            return nullptr;
        QPixmap pixmap(path);
        if (pixmap.isNull())
            return nullptr;
        auto *label = new QLabel(XFPanel1);
        label->setObjectName(name);
        label->setPixmap(pixmap);
        label->resize(pixmap.size());
        // Needed because the panel is already visible, and Qt leaves a child created after that
        // hidden until it is shown.
        label->show();
        return label;
    };
    pnag = picture(u"Naglowek.bmp"_s, u"pnag"_s);
    psto = picture(u"Stopka.bmp"_s, u"psto"_s);
    placePictures();
}

// Centres both pictures, 5 pixels from the top and bottom edge. In a panel 1000 wide and 500 high,
// a footer of 600 by 60 goes to x = 200, y = 435. A picture wider than the panel gets a negative x
// and is cut on both sides. Resizing can call this before the pictures exist, hence the null
// checks.
void TOKNOF::placePictures()
{
    const int width = XFPanel1->width();
    if (pnag)
        pnag->move((width - pnag->width()) / 2, 5);
    if (psto)
        psto->move((width - psto->width()) / 2, XFPanel1->height() - psto->height() - 5);
}

void TOKNOF::UpdateStatusBar()
{
    // Starts after the help panel, whose text comes from the status tips handled in event().
    for (int panel = PanelServerDatabase; panel < StatusPanelCount; ++panel)
        StatusBar1->setPanelText(panel, StatusPanelText(panel));
}

void TOKNOF::FormActivate()
{
    StatusBar1->setPanelText(PanelDate, wSYSTEM[SystemSlot::WorkingDate]);
}

void TOKNOF::StatusBar1DblClick(const QPoint &position)
{
    if (!StatusBar1->isRightOfFirstFourPanels(position))
        return;
    const QDate picked = pickWithDatePicker(WorkingDate());
    // An invalid date counts as no choice and leaves the working date alone.
    if (!picked.isValid())
        return;
    // The record keeps the date as text, year first with leading zeros. The panel then shows what
    // was stored.
    wSYSTEM.set(SystemSlot::WorkingDate, picked.toString(u"yyyy-MM-dd"_s));
    StatusBar1->setPanelText(PanelDate, wSYSTEM[SystemSlot::WorkingDate]);
}

void TOKNOF::FollowUserParameters()
{
    const int height = UserSettingNumber(UserMessenger);
    const QWidget *grid = PKOM->findChild<QWidget *>(u"DKOM"_s);
    // isHidden looks at the grid's own state; isVisible would also be false while a parent is
    // hidden, and the messenger would be run without need.
    const bool gridVisible = grid && !grid->isHidden();
    if ((height == 0 && gridVisible) || (height > 0 && !gridVisible))
        runOpener(MessengerHook, *this, 0);
    // These calls are not wrapped as in FormShow: an exception goes to the caller and skips what
    // follows.
    runOpener(ShowRemindersAtStartHook);
    runOpener(ShowPendingActivitiesHook);
}

void TOKNOF::Action2Execute()
{
    const std::function<std::optional<int>()> chooseCompany = opener(CompanyCatalogueOpener);
    if (!chooseCompany)
        return;
    const std::optional<int> id = chooseCompany();
    // No id means no company was chosen, so the current one stays.
    if (!id)
        return;
    SwitchOwnCompany(*id);
    StatusBar1->setPanelText(PanelCompany, wSYSTEM[SystemSlot::CompanyShortName]);
}

void TOKNOF::Uruchom_proc(int number)
{
    // wPARAM is shared, so it is emptied first and the action does not find values left from an
    // earlier call.
    wPARAM.clear();
    RunExtensionAction(m_extensionKey, findAction(u"Klaw"_s + QString::number(number)), number);
}

void TOKNOF::Uruchom_prog(int number)
{
    if (const QAction *action = findAction(u"Prog"_s + QString::number(number)))
        RunSuiteProgram(action->statusTip());
}

void TOKNOF::JPKExecute()
{
    wPARAM.clear();
    CallModule(QString::fromUtf16(SuiteLibrary::TaxAuditFile), QString::fromUtf16(TaxAuditFileExport), true);
}

bool TOKNOF::event(QEvent *event)
{
    // Hints of the actions show in the first panel.
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->setPanelText(PanelHelp, static_cast<QStatusTipEvent *>(event)->tip());
        // Consumes the event, so QMainWindow does not handle the tip as well. An empty tip, which
        // Qt sends when the pointer leaves an action, clears the panel.
        return true;
    }
    return QMainWindow::event(event);
}

void TOKNOF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again whenever the window reappears; the flag in FormShow limits the setup
    // to the first.
    FormShow();
}

void TOKNOF::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event on gaining and on losing activation; only gaining refreshes the date.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

bool TOKNOF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == XFPanel1 && event->type() == QEvent::Resize)
        placePictures();
    // The resize is passed on, not swallowed, so the panel still handles it.
    return QMainWindow::eventFilter(watched, event);
}

void TOKNOF::closeEvent(QCloseEvent *event)
{
    // Whatever fails while closing, the window closes: the program ends
    // rather than stay half closed.
    try {
        const bool serviceUser = IsServiceUser();
        // The service user gets neither this question nor the backup reminder. Answering no is the
        // one path on which the window stays open.
        if (!serviceUser && UserSetting(UserAskOnClose) == u"1"_s
            && !ask(u"Czy zamknąć program ?"_s, u"Koniec pracy"_s, MessageIcon::Question)) {
            event->ignore();
            return;
        }
        // Mode 1 tells the messenger that the window is closing. If it throws, the reminder and
        // the saving of the placement are skipped, but the window still closes.
        runOpener(MessengerHook, *this, 1);
        if (!serviceUser)
            runOpener(RemindDatabaseBackupHook);
        QString state = m_placementState;
        LoadSaveWindowPlacement(this, false, state);
    } catch (...) {
        reportCurrentException();
    }
    event->accept();
    // Emitted only once the closing is certain; the early return above does not reach it.
    emit closed();
}

} // namespace tmr
