/*
 * Runs a list window: it builds the controls in code, turns changes in its panels into new
 * readings of the list, and hands the chosen row on. A change goes through STERQS to runQuery,
 * which calls the UstawQS callback; OpenQS, run inside that callback, reads the rows and ends in
 * QSAfterOpen, where columns, layout and subtotals are set up. FormShow resets the flags that
 * steer this path (zl_SQL, zl_1raz, zl_DS, m_panelBusy) at each showing. Closing goes through done
 * and FormClose, which store the state while the queries are still open; hideEvent closes them
 * afterwards.
 */
#include "foundation/ui/grid/list_window.h"

#include "foundation/modules/chosen_ids.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/data/working_date.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/column_description_window.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/windows/edit_window_focus.h"
#include "foundation/ui/grid/list_filter_buttons.h"
#include "foundation/ui/grid/list_window_internal.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tmr {

using list_window_internal::gridName;
using list_window_internal::isOwnColumn;
using list_window_internal::keyField;

namespace {

// DATA cuts this prefix off XFLabel1's text by its length to get the date back, so whatever writes
// that label has to start with it.
const QString datePrefix = u"Data : "_s;
constexpr int registerRows = 20;

QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &tip = {})
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    return button;
}

} // namespace

TSYSF::TSYSF(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"TSYSF"_s);
    buildControls();
    // The navigator is given DS, which exists only after buildControls.
    m_navigator = std::make_unique<DataGridNavigator>(DS);
}

TSYSF::~TSYSF() = default;

// Start values of check boxes and spin boxes are set before their signals are connected near the
// end, so building the window starts no query. Keep new controls to that order.
void TSYSF::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);

    // --- Toolbar -------------------------------------------------------------
    Pasek = new QToolBar(this);
    Pasek->setObjectName(u"Pasek"_s);
    Pasek->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto action = [this](const QString &name, const QString &text, const QString &tip) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        if (!tip.isEmpty()) {
            a->setToolTip(tip);
            a->setStatusTip(tip);
        }
        return a;
    };
    Action1 = action(u"Action1"_s, u"Nowy"_s, u"Nowa pozycja"_s);
    Action2 = action(u"Action2"_s, u"Edytuj"_s, u"Edytuj pozycję"_s);
    Action3 = action(u"Action3"_s, u"Podgląd"_s, u"Podgląd pozycji"_s);
    Action4 = action(u"Action4"_s, u"Kopiuj"_s, u"Kopiuj pozycję"_s);
    Action5 = action(u"Action5"_s, u"Kasuj"_s, u"Kasuj oznaczone pozycje"_s);
    Action6 = action(u"Action6"_s, u"Pozycję"_s, u"Wydruk onaczonej pozycji"_s);
    Action7 = action(u"Action7"_s, u"Ekran"_s, u"Wydruk ekranu"_s);
    Action11 = action(u"Action11"_s, u"Wydruku"_s, QString());
    Action8 = action(u"Action8"_s, u"Eksport"_s, u"Eksport do Excela"_s);
    Action9 = action(u"Action9"_s, u"Użyj"_s, u"Wybranie pozycji do formularza"_s);
    Action10 = action(u"Action10"_s, u"Oznacz"_s, QString());
    // The array holds the addresses of the members, so the loop can create all ten and name them
    // klaw1 to klaw10. They start hidden and without text.
    QAction **spare[] = {&klaw1, &klaw2, &klaw3, &klaw4, &klaw5, &klaw6, &klaw7, &klaw8, &klaw9, &klaw10};
    for (int i = 0; i < 10; ++i) {
        *spare[i] = action(u"klaw"_s + QString::number(i + 1), QString(), QString());
        (*spare[i])->setVisible(false);
    }
    Action9->setVisible(false);
    Pasek->addActions({Action1, Action2, Action3, Action4});
    Pasek->addSeparator();
    Pasek->addAction(Action5);
    Pasek->addSeparator();
    Pasek->addActions({Action6, Action7, Action11, Action8, Action9});
    Pasek->addSeparator();
    for (QAction **a : spare)
        Pasek->addAction(*a);
    layout->addWidget(Pasek);

    connect(Action1, &QAction::triggered, this, [this] { OKNO(Action1); });
    connect(Action2, &QAction::triggered, this, [this] { OKNO(Action2); });
    connect(Action3, &QAction::triggered, this, [this] { OKNO(Action3); });
    connect(Action4, &QAction::triggered, this, [this] { OKNO(Action4); });
    connect(Action7, &QAction::triggered, this, &TSYSF::Action7Execute);
    connect(Action8, &QAction::triggered, this, &TSYSF::Action8Execute);
    connect(Action9, &QAction::triggered, this, &TSYSF::Action9Execute);
    connect(Action11, &QAction::triggered, this, &TSYSF::Action11Execute);

    // --- Sterowanie1: register, year and month, templates ---------------------------
    Sterowanie1 = new QWidget(this);
    Sterowanie1->setObjectName(u"Sterowanie1"_s);
    auto *top = new QHBoxLayout(Sterowanie1);
    top->setContentsMargins(0, 0, 0, 0);
    LREJ = new QLabel(u"Rejestr :"_s, Sterowanie1);
    LREJ->setObjectName(u"LREJ"_s);
    top->addWidget(LREJ);
    EREJ = new QCheckBox(Sterowanie1);
    EREJ->setObjectName(u"EREJ"_s);
    EREJ->hide();
    top->addWidget(EREJ);
    SREJ = new QComboBox(Sterowanie1);
    SREJ->setObjectName(u"SREJ"_s);
    SREJ->setMaxVisibleItems(registerRows);
    SREJ->setMinimumContentsLength(20);
    top->addWidget(SREJ);
    PREJ = new QLabel(Sterowanie1);
    PREJ->setObjectName(u"PREJ"_s);
    QFont bold = PREJ->font();
    bold.setBold(true);
    PREJ->setFont(bold);
    top->addWidget(PREJ);
    DBNavigator1 = new QWidget(Sterowanie1);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    auto *navigator = new QHBoxLayout(DBNavigator1);
    navigator->setContentsMargins(0, 0, 0, 0);
    DBNavigatorPrior = toolButton(DBNavigator1, u"DBNavigatorPrior"_s, u"<"_s);
    DBNavigatorNext = toolButton(DBNavigator1, u"DBNavigatorNext"_s, u">"_s);
    navigator->addWidget(DBNavigatorPrior);
    navigator->addWidget(DBNavigatorNext);
    top->addWidget(DBNavigator1);
    SROK = new QCheckBox(u"Rok :"_s, Sterowanie1);
    SROK->setObjectName(u"SROK"_s);
    SROK->setChecked(true);
    top->addWidget(SROK);
    EROK = new QSpinBox(Sterowanie1);
    EROK->setObjectName(u"EROK"_s);
    top->addWidget(EROK);
    SMC = new QCheckBox(u"Miesiąc :"_s, Sterowanie1);
    SMC->setObjectName(u"SMC"_s);
    SMC->setChecked(true);
    top->addWidget(SMC);
    EMC = new QSpinBox(Sterowanie1);
    EMC->setObjectName(u"EMC"_s);
    // 0 and 13 are not months: they let the arrows step past either end of the year, and STERQS
    // turns them into December or January of the neighbouring year.
    EMC->setRange(0, 13);
    top->addWidget(EMC);
    // The template panel belongs to the window and is placed in the bottom bar further down, so
    // hiding Sterowanie1 does not hide it.
    SzablonPanel = new QWidget(this);
    SzablonPanel->setObjectName(u"SzablonPanel"_s);
    auto *templates = new QHBoxLayout(SzablonPanel);
    templates->setContentsMargins(0, 0, 0, 0);
    templates->addWidget(new QLabel(u"Szablon:"_s, SzablonPanel));
    SZABLONCB = new QComboBox(SzablonPanel);
    SZABLONCB->setObjectName(u"SZABLONCB"_s);
    SZABLONCB->setEditable(true);
    SZABLONCB->setInsertPolicy(QComboBox::NoInsert);
    SZABLONCB->lineEdit()->setMaxLength(GridTemplateNameWidth);
    SZABLONCB->setMinimumContentsLength(15);
    templates->addWidget(SZABLONCB);
    SZABLOND = toolButton(SzablonPanel, u"SZABLOND"_s, u"+"_s);
    SZABLONK = toolButton(SzablonPanel, u"SZABLONK"_s, u"-"_s);
    templates->addWidget(SZABLOND);
    templates->addWidget(SZABLONK);
    SzablonPanel->hide();
    top->addStretch(1);
    Sterowanie1->hide();
    layout->addWidget(Sterowanie1);

    // The range follows the workstation's date, not the working date: in 2024 it is 2004 to 2029.
    // A working date outside it is clamped when EROK gets its value below.
    const int year = workstationToday().year();
    EROK->setRange(year - 20, year + 5);

    // --- Sterowanie2: period and options ---------------------------------------
    Sterowanie2 = new QWidget(this);
    Sterowanie2->setObjectName(u"Sterowanie2"_s);
    auto *middle = new QHBoxLayout(Sterowanie2);
    middle->setContentsMargins(0, 0, 0, 0);
    SOKRES = new QCheckBox(Sterowanie2);
    SOKRES->setObjectName(u"SOKRES"_s);
    middle->addWidget(SOKRES);
    LOD = new QLabel(u"Okres od :"_s, Sterowanie2);
    LOD->setObjectName(u"LOD"_s);
    middle->addWidget(LOD);
    EOD = new QLineEdit(Sterowanie2);
    EOD->setObjectName(u"EOD"_s);
    // The user cannot type a date here; it is changed through the picker opened by SOD or through
    // the period menu on the right mouse button.
    EOD->setReadOnly(true);
    EOD->setMaximumWidth(ScaledWidth(90));
    middle->addWidget(EOD);
    SOD = toolButton(Sterowanie2, u"SOD"_s, u"..."_s);
    middle->addWidget(SOD);
    LDO = new QLabel(u"okres do :"_s, Sterowanie2);
    LDO->setObjectName(u"LDO"_s);
    middle->addWidget(LDO);
    EDO = new QLineEdit(Sterowanie2);
    EDO->setObjectName(u"EDO"_s);
    EDO->setReadOnly(true);
    EDO->setMaximumWidth(ScaledWidth(90));
    middle->addWidget(EDO);
    SDO = toolButton(Sterowanie2, u"SDO"_s, u"..."_s);
    middle->addWidget(SDO);
    QRadioButton **options[] = {&CB1, &CB2, &CB3, &CB4, &CB5, &CB6, &CB7};
    for (int i = 0; i < 7; ++i) {
        auto *option = new QRadioButton(Sterowanie2);
        option->setObjectName(u"CB"_s + QString::number(i + 1));
        option->hide();
        middle->addWidget(option);
        *options[i] = option;
        // Choosing another radio button emits toggled twice, once for the button going off and
        // once for the one going on. Only the second counts, so one choice makes one query.
        connect(option, &QRadioButton::toggled, this, [this, option](bool on) {
            if (on)
                STERQS(option);
        });
    }
    XFLabel3 = new QLabel(Sterowanie2);
    XFLabel3->setObjectName(u"XFLabel3"_s);
    XFLabel3->hide();
    middle->addWidget(XFLabel3);
    middle->addStretch(1);
    Sterowanie2->hide();
    layout->addWidget(Sterowanie2);

    MenuOkres = new QMenu(this);
    MenuOkres->setObjectName(u"MenuOkres"_s);
    for (const PeriodPreset preset : AllPeriodPresets) {
        QAction *item = MenuOkres->addAction(PeriodPresetCaption(preset));
        connect(item, &QAction::triggered, this, [this, preset] { ZmienOkres(preset); });
    }
    // The custom menu replaces the line edit's own context menu, and both ends of the period share
    // it.
    for (QLineEdit *edit : {EOD, EDO}) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint &pos) { MenuOkres->popup(edit->mapToGlobal(pos)); });
    }

    // --- Saved filters -----------------------------------------------------------
    FiltrPanel = new QWidget(this);
    FiltrPanel->setObjectName(u"FiltrPanel"_s);
    auto *filters = new QHBoxLayout(FiltrPanel);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->addWidget(new QLabel(u"Filtr :"_s, FiltrPanel));
    FiltrWybor = new QComboBox(FiltrPanel);
    FiltrWybor->setObjectName(u"FiltrWybor"_s);
    FiltrWybor->setEditable(true);
    FiltrWybor->setInsertPolicy(QComboBox::NoInsert);
    FiltrWybor->setMinimumContentsLength(20);
    filters->addWidget(FiltrWybor);
    FiltrDodaj = toolButton(FiltrPanel, u"FiltrDodaj"_s, u"+"_s);
    FiltrUsun = toolButton(FiltrPanel, u"FiltrUsun"_s, u"-"_s);
    filters->addWidget(FiltrDodaj);
    filters->addWidget(FiltrUsun);
    Filtr = new QPlainTextEdit(FiltrPanel);
    Filtr->setObjectName(u"Filtr"_s);
    Filtr->setMaximumHeight(60);
    filters->addWidget(Filtr, 1);
    FiltrPanel->hide();
    layout->addWidget(FiltrPanel);

    // --- The grid and the subtotals --------------------------------------------------
    DS = new DataGrid(this);
    DS->setObjectName(gridName);
    // Sorting is left to the orderFieldsChanged handler below, which goes through SortQueryByGrid
    // and also renews Lkol and the subtotals.
    DS->setAutoSort(false);
    DS->setCopyGuard([] { return ListCopyAllowed(); });
    // QS is the grid's own model, so what is done to QS shows in DS at once and DS keeps the
    // ownership.
    QS = DS->model();
    layout->addWidget(DS, 1);

    QT = new GridQueryModel(this);
    QT->setObjectName(u"QT"_s);
    PodsumyView = new QTableView(this);
    PodsumyView->setObjectName(u"PodsumyView"_s);
    PodsumyView->setModel(QT);
    PodsumyView->verticalHeader()->hide();
    PodsumyView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PodsumyView->setMaximumHeight(140);
    PodsumyView->hide();
    layout->addWidget(PodsumyView);

    QG = new RegisterQuery(this);
    QG->setObjectName(u"QG"_s);

    FiltrPrzyciski = new ColumnFilterButtons(DS);

    // --- Bottom bar ------------------------------------------------------------
    auto *bottom = new QHBoxLayout();
    bottom->addWidget(new QLabel(u"Szukaj : "_s, this));
    Eszu = new QLineEdit(this);
    Eszu->setObjectName(u"Eszu"_s);
    bottom->addWidget(Eszu);
    bottom->addWidget(new QLabel(u"kolumna :"_s, this));
    Lkol = new QLabel(this);
    Lkol->setObjectName(u"Lkol"_s);
    bottom->addWidget(Lkol);
    BZA = toolButton(this, u"BZA"_s, u"A.."_s, u"Zawężenie do pozycji zaczynających się od tekstu"_s);
    BZS = toolButton(this, u"BZS"_s, u"..A.."_s, u"Zawężenie do pozycji zawierających tekst"_s);
    BOZ = toolButton(this, u"BOZ"_s, u"X"_s, u"Bez zawężenia"_s);
    BFiltry = toolButton(this, u"BFiltry"_s, u"Filtry"_s);
    BFiltry->hide();
    bottom->addWidget(BZA);
    bottom->addWidget(BZS);
    bottom->addWidget(BOZ);
    bottom->addWidget(BFiltry);
    bottom->addWidget(SzablonPanel);
    bottom->addStretch(1);
    XFLabel1 = toolButton(this, u"XFLabel1"_s, QString());
    XFLabel1->setAutoRaise(true);
    bottom->addWidget(XFLabel1);
    BOpisKolumny = new QPushButton(u"Opis kolumny"_s, this);
    BOpisKolumny->setObjectName(u"BOpisKolumny"_s);
    BOpisKolumny->hide();
    bottom->addWidget(BOpisKolumny);
    layout->addLayout(bottom);

    // These values are set before valueChanged is connected, so they do not reach STERQS.
    const QDate working = WorkingDate();
    XFLabel1->setText(datePrefix + formatShortDate(working));
    EROK->setValue(working.year());
    EMC->setValue(working.month());

    // --- Menus -----------------------------------------------------------------
    MenuUklad = new QMenu(this);
    MenuUklad->setObjectName(u"MenuUklad"_s);
    UkladEkran = MenuUklad->addAction(u"Ekran"_s);
    UkladDomyslny = MenuUklad->addAction(u"Zapamiętaj jako domyślny"_s);
    MenuUklad->addSeparator();
    UkladWydruk = MenuUklad->addAction(u"Wydruk"_s);
    MenuUklad->addSeparator();
    UkladZablokowane = MenuUklad->addAction(u"Zablokowane kolumny"_s);
    UkladZablokowane->setCheckable(true);
    MenuUklad->addSeparator();
    UkladPrzywroc = MenuUklad->addAction(u"Przywróć domyślny układ ekranu"_s);
    MenuUklad->addSeparator();
    UkladPodsumowanie = MenuUklad->addAction(u"Częściowe podsumowanie"_s);
    UkladPodsumowanie->setCheckable(true);
    UkladPodsumowanie->setChecked(true);
    UkladPodsumowanie->setVisible(false);
    connect(UkladEkran, &QAction::triggered, this, &TSYSF::UkladEkranClick);
    connect(UkladDomyslny, &QAction::triggered, this, &TSYSF::ZapamietajDomyslnyClick);
    connect(UkladWydruk, &QAction::triggered, this, &TSYSF::DrukowaneKolumnyClick);
    connect(UkladZablokowane, &QAction::triggered, this, &TSYSF::ZablokowaneKolumnyClick);
    connect(UkladPrzywroc, &QAction::triggered, this, &TSYSF::PrzywrocDomyslnyClick);
    connect(UkladPodsumowanie, &QAction::triggered, this, [this] { prepareSubtotals(); });

    MenuFiltr = new QMenu(this);
    MenuFiltr->setObjectName(u"MenuFiltr"_s);
    connect(MenuFiltr->addAction(u"Dodaj filtr"_s), &QAction::triggered, this, &TSYSF::DodajFiltrClick);
    connect(MenuFiltr->addAction(u"Kasuj filtr"_s), &QAction::triggered, this, &TSYSF::KasujFiltrClick);
    MenuFiltrKolumny = new QMenu(this);
    MenuFiltrKolumny->setObjectName(u"MenuFiltrKolumny"_s);
    connect(MenuFiltrKolumny->addAction(u"Dodaj filtr"_s), &QAction::triggered, this, &TSYSF::FiltrKolumnyDodajClick);
    connect(MenuFiltrKolumny->addAction(u"Kasuj filtr"_s), &QAction::triggered, this, &TSYSF::FiltrKolumnyKasujClick);
    FiltrEdit = new QLineEdit(this);
    FiltrEdit->setObjectName(u"FiltrEdit"_s);
    FiltrEdit->hide();
    FiltrEdit->installEventFilter(this);
    connect(FiltrEdit, &QLineEdit::returnPressed, this, &TSYSF::FiltrEditAccepted);

    // The shortcut works only while the focus is in the grid or one of its children, so Ctrl+A in
    // the search box still selects the text there.
    Action10->setShortcut(QKeySequence::SelectAll);
    Action10->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    DS->addAction(Action10);
    connect(Action10, &QAction::triggered, DS, &DataGrid::markAll);

    // --- Wiring ------------------------------------------------------------------
    connect(DS, &DataGrid::rowActivated, this, [this] { OKNO(nullptr); });
    connect(DS, &DataGrid::emptyAreaClicked, this, [this](const QPoint &pos) { MenuUklad->popup(pos); });
    connect(DS, &DataGrid::orderFieldsChanged, this, [this] {
        // zl_ORDER is set while the stored layout is being loaded. The order changes that causes
        // must not sort here, since QSAfterOpen asks for a new reading of its own.
        if (zl_ORDER || !QS->isOpen())
            return;
        Lkol->setText(SortQueryByGrid(*DS, keyField, SortList));
        if (Podsumy)
            prepareSubtotals();
    });
    // The frozen columns are a table view of their own and need the same menu. For a scroll area
    // the reported position is in viewport coordinates, hence the mapping through the viewport.
    for (QTableView *view : {DS->view(), DS->frozenView()}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { MenuFiltr->popup(view->viewport()->mapToGlobal(pos)); });
    }
    connect(FiltrPrzyciski, &ColumnFilterButtons::clicked, this, &TSYSF::FiltrKolumnyClick);

    connect(QG, &RegisterQuery::afterOpen, this, &TSYSF::registerOpened);
    connect(QG, &RegisterQuery::afterScroll, this, &TSYSF::registerScrolled);
    connect(SREJ, &QComboBox::currentIndexChanged, this, &TSYSF::registerChosen);
    connect(DBNavigatorPrior, &QToolButton::clicked, QG, &RegisterQuery::prior);
    connect(DBNavigatorNext, &QToolButton::clicked, QG, &RegisterQuery::next);

    for (QCheckBox *box : {SROK, SMC, EREJ, SOKRES})
        connect(box, &QCheckBox::toggled, this, [this, box] { STERQS(box); });
    for (QSpinBox *spin : {EROK, EMC})
        connect(spin, &QSpinBox::valueChanged, this, [this, spin] { STERQS(spin); });

    connect(SOD, &QToolButton::clicked, this, [this] { DATA(SOD); });
    connect(SDO, &QToolButton::clicked, this, [this] { DATA(SDO); });
    connect(XFLabel1, &QToolButton::clicked, this, [this] { DATA(XFLabel1); });

    connect(Eszu, &QLineEdit::textEdited, this, &TSYSF::SzukajChanged);
    Eszu->installEventFilter(this);
    connect(BZA, &QToolButton::clicked, this, &TSYSF::BZAClick);
    connect(BZS, &QToolButton::clicked, this, &TSYSF::BZSClick);
    connect(BOZ, &QToolButton::clicked, this, &TSYSF::BOZClick);
    connect(BFiltry, &QToolButton::clicked, this, &TSYSF::FiltryClick);
    connect(FiltrWybor, &QComboBox::activated, this, &TSYSF::FiltrWyborClick);
    connect(FiltrDodaj, &QToolButton::clicked, this, &TSYSF::FiltrDodajClick);
    connect(FiltrUsun, &QToolButton::clicked, this, &TSYSF::FiltrUsunClick);
    connect(SZABLONCB, &QComboBox::activated, this, &TSYSF::SzablonWyborClick);
    connect(SZABLOND, &QToolButton::clicked, this, &TSYSF::SzablonDodajClick);
    connect(SZABLONK, &QToolButton::clicked, this, &TSYSF::SzablonUsunClick);
    connect(BOpisKolumny, &QPushButton::clicked, this, &TSYSF::OpisKolumnyClick);

    resize(ScaledWidth(900), 560);
}

// --- Showing and closing -----------------------------------------------------

void TSYSF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. The list must not be set up and read again then.
    if (!event->spontaneous())
        FormShow();
}

void TSYSF::FormShow()
{
    // FormClose takes ID from the current row unless this flag is set, so a choice made in an
    // earlier showing must not leave it on.
    zl_Action9 = false;
    BOpisKolumny->setVisible(zlZmianaKolumn && ListAdministrator());
    try {
        // The present state is part of the condition, so this line can hide the export action but
        // does not bring back one hidden before.
        Action8->setVisible(Action8->isVisible() && ListExportOffered());
        const ListLayoutMenuItems items = ListLayoutMenu(DefaultLayoutLocked(), ListAdministrator());
        UkladEkran->setVisible(items.screen);
        UkladDomyslny->setVisible(items.storeDefault);
    } catch (...) {
        reportCurrentException();
    }
    SzablonPanel->setVisible(Szablony);
    if (Szablony)
        fillTemplates();
    BFiltry->setVisible(Filtry);
    if (!Filtry)
        FiltrPanel->hide();
    UkladPodsumowanie->setVisible(Podsumy);

    // UstawPasek may set years, months and options, and each change calls STERQS. With zl_SQL off
    // those calls only note the sender; the single reading comes from runQuery below.
    zl_SQL = false;
    if (UstawPasek) {
        try {
            UstawPasek(*this);
        } catch (...) {
            reportCurrentException();
        }
    }
    zl_SQL = true;
    zl_DS = false;
    // Makes the first QSAfterOpen of this showing load the stored layout again, even when the
    // window object is used a second time.
    zl_1raz = true;
    m_panelBusy = false;

    // Decided after UstawPasek, so the action ends up hidden even if the callback has shown it.
    if (ListScreenPrintBlocked())
        Action7->setVisible(false);

    runQuery(this);

    // ID on entry names the row to start on. Zero, a negative number, a text that is no number or
    // a key that is not in the list leaves the choice to the fallback below.
    bool numeric = false;
    const qint64 id = ID.toLongLong(&numeric);
    if (numeric && id > 0 && QS->isOpen()) {
        if (const std::optional<int> row = QS->rowOfKey(ID))
            DS->setCurrentRow(*row);
    }
    PARAM.clear();
    setWindowTitle(ServiceCaption(TYTUL, objectName()));
    FitAndCentre(this);
    // Every showing starts in the grid, on the chosen row or the first one,
    // wherever the last showing left the focus.
    if (DS->currentRow() < 0 && QS->isOpen() && QS->rowCount() > 0)
        DS->setCurrentRow(0);
    DS->view()->setFocus();
}

// Accepting, rejecting and closing a dialog all end here. When FormClose refuses, the base method
// is not called and the window stays open.
void TSYSF::done(int result)
{
    if (!FormClose())
        return;
    QDialog::done(result);
}

// Returns false only while a child window is open; otherwise it writes ID, PARAM, the placement
// and the layout. Errors while storing are reported but do not keep the window open.
bool TSYSF::FormClose()
{
    if (OknoPodrzedne && OknoPodrzedne->isVisible()) {
        FocusOpenEditWindow(OknoPodrzedne, 1);
        return false;
    }
    // The row the user stands on, read before ending an edit moves the focus.
    QVariant key = DS->currentKey();
    endGridEdit();
    // Once an untouched new row is dropped, the key read above belongs to a row that is gone, so
    // it is read again.
    if (DS->dropUntouchedNewRow())
        key = DS->currentKey();
    // Action9Execute has already put the chosen key in ID. Otherwise ID becomes the current row's
    // key, but only if that converts to an int; a text key leaves ID as it was.
    if (!zl_Action9) {
        bool ok = false;
        const int id = key.toInt(&ok);
        if (key.isValid() && ok)
            ID = id;
    }
    // With the register box checked, year 2024 and month 5 this gives "REJESTR;ROK2024;MC5;".
    // isVisibleTo asks whether the control would show within this window, so a control in a hidden
    // panel adds nothing, whatever the state of the window itself.
    PARAM.clear();
    if (EREJ->isVisibleTo(this) && EREJ->isChecked())
        PARAM += u"REJESTR;"_s;
    if (EROK->isVisibleTo(this) && SROK->isVisibleTo(this) && SROK->isChecked())
        PARAM += u"ROK"_s + QString::number(EROK->value()) + u';';
    if (EMC->isVisibleTo(this) && SMC->isVisibleTo(this) && SMC->isChecked())
        PARAM += u"MC"_s + QString::number(EMC->value()) + u';';
    try {
        LoadSaveWindowPlacement(this, false, PARAM);
    } catch (...) {
        reportCurrentException();
    }
    try {
        if (StoresUserLayoutOnClose(DefaultLayoutLocked(), Szablony, TemplateName()))
            storeLayout(GridStore);
    } catch (...) {
        reportCurrentException();
    }
    return true;
}

void TSYSF::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Hiding by the window system, as when minimising, keeps the rows. Any other hiding closes the
    // queries, and since done calls FormClose first, the layout has been stored by then.
    if (event->spontaneous())
        return;
    QS->close();
    QG->Close();
    QT->close();
    PodsumyView->hide();
}

bool TSYSF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FiltrEdit) {
        // Returning true consumes Escape; passed on, it would reach the dialog and close the whole
        // window.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            FiltrEdit->hide();
            return true;
        }
        // The event itself goes on to the line edit, which still needs it to finish its own focus
        // handling.
        if (event->type() == QEvent::FocusOut)
            FiltrEdit->hide();
    } else if (watched == Eszu && event->type() == QEvent::FocusIn) {
        // Entering the box locates its text when the user enters it and the
        // text or the sort order changed since the latest locate: a row the
        // user went to after that stays, as it does when the window moves
        // the focus here itself (ending a grid edit, getting active again;
        // a dialog shown again sends its focus widget a Tab focus event).
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                         || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        if (byUser && m_located != std::pair(Eszu->text(), DS->orderFields()))
            SzukajChanged();
    }
    return QDialog::eventFilter(watched, event);
}

// --- The list query --------------------------------------------------------------

QList<GridColumnSpec> TSYSF::columnSpecs() const
{
    const bool blocked = ListSummariesBlocked();
    QList<GridColumnSpec> specs;
    for (const TKolumna &column : KOLUMNY) {
        if (!column.Pole.trimmed().isEmpty())
            specs.append(ListColumnSpec(column, blocked));
    }
    return specs;
}

// The comparison ignores case and the first match wins. The pointer goes into KOLUMNY, so it must
// not be kept across a change of that list.
const TKolumna *TSYSF::descriptionOf(const QString &field) const
{
    for (const TKolumna &column : KOLUMNY) {
        if (column.Pole.trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return &column;
    }
    return nullptr;
}

QList<GridRowFilter> TSYSF::rowFilters()
{
    // The columns are remembered while the query is open, so a later showing, which starts with QS
    // closed, can still build its filters from them. Before the very first reading the list is
    // empty and only the range field and value are passed on. The filter texts are always taken
    // fresh from the grid.
    if (QS->isOpen()) {
        m_filterColumns.clear();
        for (int column = 0; column < QS->columnCount(); ++column) {
            const QString field = QS->fieldName(column);
            m_filterColumns.append({field, QS->fieldKind(column), DS->isColumnVisible(field), QString()});
        }
    }
    ListQueryState state;
    state.columns = m_filterColumns;
    for (ListFilterColumn &column : state.columns)
        column.filter = DS->columnFilter(column.field);
    state.rangeField = ZAKRES_POLE;
    state.rangeValue = ZAKRES_WARTOSC;
    return ListRowFilters(state);
}

ListNavigator *TSYSF::navigator()
{
    return m_navigator.get();
}

// Filters and sort list are set before the reading, because the order and the filters are part of
// what is compared and read. Any error is reported and ends the method before QSAfterOpen, so the
// first-opening flag stays set for the next try.
void TSYSF::OpenQS(const QString &select, const db::Bindings &bindings, const QString &defaultOrder)
{
    m_select = select;
    m_bindings = bindings;
    try {
        const QList<GridColumnSpec> specs = columnSpecs();
        if (specs != m_specsSet) {
            DS->setColumnSpecs(specs);
            m_specsSet = specs;
        }
        QS->setKeyField(keyField);
        const QList<GridRowFilter> filters = rowFilters();
        QS->setRowFilters(filters);
        // Every rebuild sorts as a title click does, through the sort list.
        DS->setSortList(SortList);
        // Gathers everything that decides which rows appear and in what order, so two readings can
        // be compared. Each filter adds two entries, the field and then its value.
        Reading reading{select, bindings, DS->orderBy(defaultOrder), keyField, {}};
        for (const GridRowFilter &filter : filters)
            reading.filters << filter.field << filter.value;
        // The first open's reading in the stored order finds the rows shown
        // when that order, the query and its filters are those just read:
        // its count and totals would be a second pass over the whole list.
        const bool storedOrder = std::exchange(m_storedOrderReading, false);
        const bool shown = storedOrder && QS->isOpen() && reading == m_read;
        if (!shown) {
            // Emptied before the reading and filled only after it succeeded; if setQuery or open
            // throws, a later comparison cannot match rows that were never read.
            m_read = {};
            DS->setQuery(dataModule().POLACZENIE(), select, bindings);
            DS->open(defaultOrder);
            m_read = reading;
        }
    } catch (...) {
        reportCurrentException();
        return;
    }
    QSAfterOpen();
}

// A first showing runs the loop twice: UstawQS leads to OpenQS and QSAfterOpen, which calls
// runQuery again; that inner call only sets m_queryAgain and returns, and the second pass then
// reads in the stored order. The sender is noted before the depth check, so the second pass sees
// the sender of the inner call.
void TSYSF::runQuery(QObject *sender)
{
    QS_Sender = sender;
    // A rebuild asked for while one runs (the first open's second reading)
    // follows it: deferred, never dropped.
    if (m_queryDepth > 0) {
        m_queryAgain = true;
        return;
    }
    ++m_queryDepth;
    do {
        m_queryAgain = false;
        // The callback's errors are caught inside the loop, so the depth is lowered again; left
        // above zero, it would make every later call return without a query.
        if (UstawQS) {
            try {
                UstawQS(*this);
            } catch (...) {
                reportCurrentException();
            }
        }
    } while (m_queryAgain);
    --m_queryDepth;
    // If the second pass never reached OpenQS, the flag would still be set and could make some
    // later query skip its reading.
    if (m_queryDepth == 0)
        m_storedOrderReading = false;
}

void TSYSF::QSAfterOpen()
{
    if (zl_1raz) {
        DS->setRowLines(IloscLini);
        // Errors from the layout are caught here so that zl_ORDER is switched off again; left on,
        // it would keep title clicks from sorting.
        zl_ORDER = true;
        try {
            loadFirstLayout();
        } catch (...) {
            reportCurrentException();
        }
        zl_ORDER = false;
        // Cleared before the new reading is asked for, so the second pass skips this block. Left
        // set, every reading would ask for another one.
        zl_1raz = false;
        // The list is read again in the stored sort order.
        m_storedOrderReading = true;
        // Inside a running query this only marks the repeat, so the rest of this method still
        // finishes for the first reading.
        runQuery(QS);
        DS->setFixedField(FixedField);
        {
            const QSignalBlocker blocker(UkladZablokowane);
            UkladZablokowane->setChecked(!FixedField.isEmpty());
        }
        createSubtotalItems();
    }
    applyColumnSetUp();
    if (zlZmianaKolumn)
        TSYSF38::LadujUstawienia(this, DS, QString());
    DS->setEmptyRowAfterData(DS->totalsShown());
    zl_DS = true;
    prepareSubtotals();
    SyncGridMarkOption(*DS);
    // Called after each successful OpenQS, when columns, layout and subtotals are in place. On a
    // first opening that means once for each of the two readings, so the callback has to bear
    // being repeated.
    if (OtwarcieQS) {
        try {
            OtwarcieQS(*this);
        } catch (...) {
            reportCurrentException();
        }
    }
}

void TSYSF::applyColumnSetUp()
{
    // zl_DS becomes true at the end of the first opening, so later readings of the same showing do
    // not apply the column specs again. The filter buttons and the insert and delete setting are
    // worked out every time.
    if (!zl_DS)
        DS->applyColumnSpecs();
    updateFilterButtons();
    // Rows are inserted and deleted from the keyboard only when a described
    // column of the grid can be edited.
    const bool editable = std::any_of(KOLUMNY.cbegin(), KOLUMNY.cend(), [this](const TKolumna &column) {
        const QString field = column.Pole.trimmed();
        return !field.isEmpty() && !isOwnColumn(field) && DS->columnOf(field) >= 0 && !column.ReadOnly;
    });
    DS->setRowInsertDelete(editable);
}

void TSYSF::updateFilterButtons()
{
    QStringList fields;
    // With Filtrowanie off the list stays empty, and setFields then deletes all the buttons.
    if (Filtrowanie) {
        for (const TKolumna &column : KOLUMNY) {
            const int index = DS->columnOf(column.Pole.trimmed());
            // The index is tested first because fieldKind needs an existing column. Only text
            // columns that are not the list's own get a button.
            if (index >= 0 && !isOwnColumn(column.Pole.trimmed()) && isTextKind(QS->fieldKind(index)))
                fields.append(QS->fieldName(index));
        }
    }
    FiltrPrzyciski->setFields(fields);
}

// --- Refresh, panels, dates -------------------------------------------------------

void TSYSF::Odswiez()
{
    if (!QS->isOpen())
        return;
    const int row = DS->currentRow();
    QVariantList keys;
    if (row >= 0) {
        // The keys are in order of preference: the current row, the next one, the previous one. If
        // row 4 has been deleted, the cursor lands on the former row 5; if the deleted row was the
        // last, it lands on the one before it.
        keys.append(QS->keyAt(row));
        if (row + 1 < QS->totalRowCount())
            keys.append(QS->keyAt(row + 1));
        if (row > 0)
            keys.append(QS->keyAt(row - 1));
    }
    DS->view()->setUpdatesEnabled(false);
    // The last sender is passed again, so UstawQS sees the same origin as for the reading being
    // repeated.
    runQuery(QS_Sender);
    for (const QVariant &key : std::as_const(keys)) {
        if (!key.isValid() || !QS->isOpen())
            continue;
        if (const std::optional<int> found = QS->rowOfKey(key)) {
            DS->setCurrentRow(*found);
            break;
        }
    }
    // Painting was held back so that the view does not show the new rows before the cursor is back
    // in place. Every way out after the switch-off has to pass this line.
    DS->view()->setUpdatesEnabled(true);
}

void TSYSF::STERQS(QObject *sender)
{
    // UstawQS may change the panel's controls while the query is being built, and their signals
    // come back here. Those calls are dropped, unlike in runQuery, where a nested request is
    // repeated.
    if (m_panelBusy)
        return;
    m_panelBusy = true;
    QS_Sender = sender;
    // Stepping up from December 2024 gives 13, which becomes January 2025; stepping down from
    // January 2024 gives 0, which becomes December 2023. The blockers keep these corrections from
    // emitting valueChanged, so one step leads to one query.
    if (sender == EMC) {
        const QSignalBlocker month(EMC);
        const QSignalBlocker year(EROK);
        if (EMC->value() == 0) {
            EMC->setValue(12);
            EROK->setValue(EROK->value() - 1);
        } else if (EMC->value() == 13) {
            EMC->setValue(1);
            EROK->setValue(EROK->value() + 1);
        }
    }
    // While FormShow prepares the panel, zl_SQL is off and only the sender is noted.
    if (zl_SQL)
        runQuery(sender);
    m_panelBusy = false;
}

void TSYSF::DATA(QObject *sender)
{
    // One method serves both ends of the period and the working date; a sender that is neither end
    // means the working date.
    const bool from = sender == SOD || sender == EOD;
    const bool to = sender == SDO || sender == EDO;
    QString text;
    if (from)
        text = EOD->text();
    else if (to)
        text = EDO->text();
    else
        text = XFLabel1->text().mid(datePrefix.size());
    QDate preset;
    // An empty or unreadable text starts the picker on the working date.
    if (const std::optional<QDate> typed = parseDate(text.trimmed()))
        preset = *typed;
    else
        preset = WorkingDate();
    TDATAF &picker = DATAF();
    picker.DATA = preset;
    showModal(picker);
    const QDate date = picker.DATA;
    // An invalid date from the picker leaves the fields as they were and starts no query.
    if (!date.isValid())
        return;
    const QString dateText = formatShortDate(date);
    if (from) {
        EOD->setText(dateText);
        // Moves the other end along so that the period never starts after it ends. The dates are
        // compared as text, which relies on formatShortDate writing them so that text order is
        // date order. An empty EDO sorts before any date and is filled too, while an empty EOD
        // stays empty in the branch below.
        if (EDO->text() < dateText)
            EDO->setText(dateText);
    } else if (to) {
        EDO->setText(dateText);
        if (EOD->text() > dateText)
            EOD->setText(dateText);
    } else {
        XFLabel1->setText(datePrefix + dateText);
        // The stored value has a fixed format of its own, independent of the one shown on the
        // label.
        wSYSTEM.set(SystemSlot::WorkingDate, date.toString(u"yyyy-MM-dd"_s));
    }
    STERQS(sender);
}

void TSYSF::ZmienOkres(PeriodPreset preset)
{
    const auto [first, last] = PeriodPresetRange(preset, workstationToday());
    EOD->setText(formatShortDate(first));
    EDO->setText(formatShortDate(last));
    // sender() is null when the method is called directly and not through a menu item; EOD then
    // stands in as the origin. Both dates are already set, so the query sees the whole period.
    QObject *origin = sender();
    STERQS(origin ? origin : EOD);
}

void TSYSF::registerOpened()
{
    // Clearing and filling the combo box changes its current index several times. Without the flag
    // registerChosen would pass each change on to QG and move its current register.
    m_registersFilling = true;
    SREJ->clear();
    for (const RegisterQuery::Row &row : QG->rows())
        SREJ->addItem(row.REJ_NAZWA);
    SREJ->setCurrentIndex(QG->current());
    // There may be no current register; the label is then emptied.
    const RegisterQuery::Row *row = QG->currentRow();
    PREJ->setText(row ? row->REJ_NAZWA : QString());
    m_registersFilling = false;
    STERQS(QG);
}

void TSYSF::registerScrolled()
{
    {
        // The combo box follows QG here, and without the blocker its change would go back to QG
        // through registerChosen.
        const QSignalBlocker blocker(SREJ);
        SREJ->setCurrentIndex(QG->current());
    }
    const RegisterQuery::Row *row = QG->currentRow();
    PREJ->setText(row ? row->REJ_NAZWA : QString());
    STERQS(QG);
}

// A choice by the user only moves QG. The list is read again from registerScrolled, once QG
// reports the move.
void TSYSF::registerChosen(int index)
{
    if (!m_registersFilling)
        QG->setCurrent(index);
}

// --- Items and choice --------------------------------------------------------------

void TSYSF::OKNO(QAction *action)
{
    // TRYB 0 means there is nothing to do. A new item gets 2 with ID 0, editing gets 2 with the
    // row's key, copying 3, and anything else, including an activated row, 1. On an empty list
    // only Action1 gets further.
    TRYB = 0;
    ID = DS->currentKey();
    const RegisterQuery::Row *reg = QG->currentRow();
    REJESTR = reg ? reg->REJ_REJESTR : 0;
    const bool rows = QS->isOpen() && QS->totalRowCount() > 0;
    if (action == Action1) {
        TRYB = 2;
        ID = 0;
    } else if (action == Action2) {
        if (rows)
            TRYB = 2;
    } else if (action == Action4) {
        if (rows)
            TRYB = 3;
    } else if (rows) {
        TRYB = 1;
    }
    if (TRYB == 0)
        return;
    if (Otwarcie) {
        try {
            Otwarcie(*this);
        } catch (...) {
            reportCurrentException();
        }
    }
    // Otwarcie has returned by now, so the reading picks up what it changed, and Odswiez puts the
    // cursor back on the same row or a neighbour.
    if (isModal())
        Odswiez();
}

void TSYSF::Action9Execute()
{
    // Cleared before any check, so a call that ends early leaves no ids of an earlier choice
    // behind.
    ChosenIdList().clear();
    // The row the user chose, read before ending an edit moves the focus.
    const QVariant current = DS->currentKey();
    endGridEdit();
    if (!QS->isOpen() || QS->totalRowCount() == 0)
        return;
    // A numeric key of zero, or one that does not convert, ends the method with the window still
    // open.
    if (isNumericKind(QS->fieldKind(QS->keyColumn()))) {
        bool ok = false;
        const qint64 id = current.toLongLong(&ok);
        if (!ok || id == 0)
            return;
        ID = int(id);
        // Without marks the current row is marked, so the list gets at least that one. With rows 3
        // and 7 marked and the cursor on 5, ID is 5 while the list holds 3 and 7.
        if (QS->marks().isEmpty())
            QS->setKeyMarked(current, true);
        DS->view()->setUpdatesEnabled(false);
        try {
            for (const QVariant &key : QS->markedKeys())
                ChosenIdList().append(key.toInt());
        } catch (...) {
            DS->view()->setUpdatesEnabled(true);
            reportCurrentException();
            return;
        }
        DS->view()->setUpdatesEnabled(true);
    } else {
        // A key that is not numeric is passed in ID alone; ChosenIdList holds ints and stays
        // empty.
        ID = current;
    }
    // Set before done, because FormClose would otherwise overwrite ID with the key of the current
    // row.
    zl_Action9 = true;
    done(6);
}

// Ends an open cell edit in either view as the delegate itself would, then moves the focus to the
// search box. Callers read the current key first, since the edit and the focus change may alter
// the current row.
void TSYSF::endGridEdit()
{
    // An open cell editor is a child of a view's viewport and has the focus.
    QWidget *editor = QApplication::focusWidget();
    for (QTableView *view : {DS->view(), DS->frozenView()}) {
        if (!editor || !view->viewport()->isAncestorOf(editor))
            continue;
        QAbstractItemDelegate *delegate = view->itemDelegate();
        // The value has to be committed before the editor is closed; the other way round the typed
        // text would be lost.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor);
        break;
    }
    // This runs even when no editor was open. setFocus without a reason reports OtherFocusReason,
    // so eventFilter does not take it for the user entering the box and starts no search.
    Eszu->setFocus();
}

} // namespace tmr
