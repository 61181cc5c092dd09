/*
 * Shows the employee catalogue, a dialog with a grid, filters, a search box and commands that act
 * on the current or the marked rows. A caller fills the public fields and shows the window;
 * FormShow then applies them, runs the query and moves to the wanted employee. The filters, the
 * phrase search and the column choice meet in rebuild, which turns the state of the controls into
 * one query, opens the grid with it and keeps its SQL text and bindings for the card search and
 * the badge designer. Commands pass their employees on through the shared wPARAM slots and
 * ChosenIdList, which have to be filled before the call or the close that hands them over.
 * Choosing closes the window with result 6, which pickEmployees tells apart from any other way of
 * closing.
 */
#include "employees/ui/catalogue/employee_catalogue_window.h"

#include "employees/ui/list_colours.h"
#include "foundation/ui/widgets/action_keys.h"

#include "employees/skills/skills_matrix.h"
#include "employees/ui/badges/badge_designer.h"
#include "employees/ui/hr_records/hr_card_plan_list.h"
#include "employees/ui/line_prompt.h"
#include "employees/ui/window_openers.h"
#include "foundation/attachments/object_attributes.h"
#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"
#include "foundation/grid/grid_print.h"
#include "foundation/grid/list_window_rules.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/attachments/attachment_openers.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/windows/edit_window_focus.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/print/report_templates.h"
#include "foundation/ui/shell/extension_qactions.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {


const QString registerKind = u"KPR"_s;           // rights register and extension form key
const QString scheduleLibrary = u"TMR.DLL"_s;
const QString cardFormName = u"TPRACOWF1"_s;     // the employee card's object name
constexpr int editParameter = 104;               // "Edycja na skorowidzu Katalogu Pracowników"
constexpr int helpParameter = 38;                // "Czy wyświetlać podpowiedź na ekranie"
constexpr int warningParameter = 236;            // "Ilość dni dla kontroli daty w kat. pracowników"

// The columns that only administrators see.
const QStringList administratorColumns{u"KON_LIMIT"_s, u"KON_NIP"_s,  u"KON_POCZTA"_s, u"KON_WOJ"_s,
                                       u"KON_PESEL"_s, u"KON_CENA"_s, u"TMR_1C6"_s,    u"ST_PODN"_s,
                                       u"ST_PODS"_s,   u"ST_DON"_s};
// The columns computed by the query; the rest are hkontrah's own.
const QStringList computedColumns{u"ST_PODN"_s, u"ST_PODS"_s, u"ST_DON"_s, u"UMO_STAN"_s, u"TMR_1C6"_s,
                                  u"ZALACZNIK"_s};

GridColumnSpec catalogueColumn(const QString &field, const QString &caption, int width, bool visible = true,
                      const QString &group = {})
{
    GridColumnSpec spec;
    spec.field = field;
    spec.caption = caption;
    spec.width = width;
    spec.visible = visible;
    spec.group = group;
    // Computed columns and the SLO_ columns take no in-place edits: rebuild installs a cell writer
    // for the table hkontrah alone, so an edit here would have no column to go to.
    spec.readOnly = computedColumns.contains(field) || field.startsWith(u"SLO_"_s);
    return spec;
}

QList<GridColumnSpec> catalogueColumns(bool bredmor, const CatalogueTitles &titles)
{
    // The order of this list matters beyond the first display: arrangeColumns moves the grid's
    // columns into it before the stored layout is applied. A title read from the database replaces
    // the built-in caption when it is not empty; the title lists count from 0, so KON_NAZ6 takes
    // entry 5.
    QList<GridColumnSpec> specs{
        catalogueColumn(u"KON_SKROT"_s, u"Akronim"_s, 80),
        catalogueColumn(u"KON_KONTO"_s, u"Konto"_s, 60),
        catalogueColumn(u"KON_NAZ6"_s, titles.extraFields.value(5).isEmpty() ? u"Archiwum"_s : titles.extraFields.value(5), 60),
        catalogueColumn(u"KON_NAZWA1"_s, u"Nazwisko"_s, 120),
        catalogueColumn(u"KON_NAZWA2"_s, u"Imię"_s, 90),
        catalogueColumn(u"KON_STAN"_s, u"Jednostka"_s, 90),
        catalogueColumn(u"KON_SD"_s, u"Grupa\nZawód"_s, 90, false),
        catalogueColumn(u"KON_TEL"_s, u"Telefon"_s, 80, false),
        catalogueColumn(u"KON_FAX"_s, u"Telefon komórkowy"_s, 80, false),
        catalogueColumn(u"KON_LIMIT"_s, u"Stawka"_s, 70, false),
        catalogueColumn(u"KON_NIP"_s, u"NIP"_s, 80, false),
        catalogueColumn(u"KON_POCZTA"_s, u"Poczta"_s, 90, false),
        catalogueColumn(u"KON_WOJ"_s, u"Województwo"_s, 90, false),
        catalogueColumn(u"KON_EMAIL"_s, u"e-mail"_s, 120, false),
        catalogueColumn(u"KON_PESEL"_s, u"PESEL"_s, 80, false),
        catalogueColumn(u"KON_DOK"_s, u"Dowód osobisty"_s, 80, false),
        catalogueColumn(u"KON_KRS"_s, u"Prawo jazdy"_s, 80, false),
    };
    GridColumnSpec attachment = catalogueColumn(QString::fromUtf16(AttachmentField), u"Załącznik"_s, 60, false);
    attachment.checkBox = true;
    attachment.sortable = false;
    specs.append(attachment);
    specs.append(catalogueColumn(u"KON_EAN"_s, u"EAN"_s, 80, false));
    // KON_NAZ1 takes title 0 and KON_NAZ5 title 4; KON_NAZ6 already stands near the front of the
    // list. value() gives an empty text past the end of the titles, so a short or unread list
    // falls back to "Dodatkowe1" and so on.
    for (int i = 1; i <= 5; ++i) {
        const QString title = titles.extraFields.value(i - 1);
        specs.append(catalogueColumn(u"KON_NAZ"_s + QString::number(i),
                            title.isEmpty() ? u"Dodatkowe"_s + QString::number(i) : title, 80, false));
    }
    for (int i = 1; i <= 20; ++i) {
        const QString title = titles.extraDates.value(i - 1);
        // Dates 1 to 10 have a built-in caption, dates 11 to 20 have none. Without titles, date 3
        // is headed "Data3" and date 12 gets an empty caption.
        const QString builtIn = i <= 10 ? u"Data"_s + QString::number(i) : QString();
        specs.append(catalogueColumn(u"KON_DATA"_s + QString::number(i), title.isEmpty() ? builtIn : title, 75, false));
    }
    specs.append(catalogueColumn(u"KON_CENA"_s, u"Czas pracy wg"_s, 60, false));
    specs.append(catalogueColumn(u"TMR_1C6"_s, u"Urlop"_s, 60, false));
    const QString skills = u"Matryca umiejętności"_s;
    specs.append(catalogueColumn(u"ST_PODN"_s, u"Stanowisko podstawowe"_s, 100, false, skills));
    GridColumnSpec level = catalogueColumn(u"ST_PODS"_s, u"Stanowisko podstawowe - stopień"_s, 100, false, skills);
    level.pickList = QualificationLevelPickList();
    specs.append(level);
    specs.append(catalogueColumn(u"ST_DON"_s, u"Stanowisko dodatkowe"_s, 100, false, skills));
    specs.append(catalogueColumn(u"UMO_STAN"_s, u"Stanowisko"_s, 100, false));
    specs.append(catalogueColumn(u"KON_DATAUR"_s, u"Data urodzenia"_s, 75, false));
    specs.append(catalogueColumn(u"KON_BANK"_s, u"Bank"_s, 100, false));
    specs.append(catalogueColumn(u"KON_NUMER"_s, u"Rachunek"_s, 150, false));
    // These columns are added once, when the window is built, while rebuild asks isBredmor again
    // for each query; both have to get the same answer for the columns to match the query.
    if (bredmor) {
        specs.append(catalogueColumn(u"SLO_PAR2"_s, u"Sortowanie"_s, 40));
        specs.append(catalogueColumn(u"SLO_KOD"_s, u"Stanowisko"_s, 60));
        specs.append(catalogueColumn(u"SLO_NAZWA"_s, u"Grupa"_s, 60));
        specs.append(catalogueColumn(u"SLO_PAR1"_s, u"Podlega pod"_s, 60));
        specs.append(catalogueColumn(QString::fromUtf16(BredmorParentGroupField), u"Grupa nadrzędna"_s, 60));
    }
    return specs;
}

// The described columns first, in their order; the query's other fields
// (keys, flags, the rest of hkontrah) hidden.
void arrangeColumns(DataGrid &grid)
{
    // Upper case, because the contains test further down compares the names with regard to case.
    QStringList described;
    for (const GridColumnSpec &spec : grid.model()->columnSpecs())
        described.append(spec.field.toUpper());
    // The position moves on only for fields the query really returned, so a described column that
    // is absent leaves no gap in the numbering.
    int position = 0;
    for (const QString &field : described)
        if (grid.columnOf(field) >= 0)
            grid.moveColumn(field, position++);
    for (const QString &field : grid.fieldNames())
        if (!described.contains(field))
            grid.setColumnVisible(field, false);
}

bool isBredmor()
{
    // Spaces around the setting and its letter case do not matter: " Bredmor " counts as the
    // variant too.
    return wSYSTEM.get(SystemSlot::SiteVariant).trimmed().compare(u"BREDMOR"_s, Qt::CaseInsensitive) == 0;
}

// CheckRights at the user's level, without a message; a level that is no
// number allows nothing.
bool allowed(int operation)
{
    try {
        return CheckRights(operation);
    } catch (...) {
        return false;
    }
}

} // namespace

// Builds the widgets, connects them and restores the stored filters, in that order. The employee
// list is not queried here; that waits for FormShow, when the caller's fields are known. Each part
// that reads from the database catches its own errors, so a failure costs captions, units or menus
// but still leaves a usable window.
TPRACOWF::TPRACOWF(QWidget *parent)
    : QDialog(parent)
{
    // Also the key under which rebuild loads and done stores the grid layout; another name would
    // lose the layouts users have saved.
    setObjectName(u"PRACOWF"_s);
    setWindowTitle(u"Katalog Pracowników"_s);
    const QSqlDatabase db = dataModule().POLACZENIE();

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setReadOnly(true);
    DS->setMultiSelect(true);
    // Finding a row again after a requery, moving to an employee and reading the marked rows all
    // work through this key.
    DS->model()->setKeyField(QString::fromUtf16(CatalogueKeyField));
    GridAppearance appearance = DS->appearance();
    appearance.color = MoneyGreen;
    DS->setAppearance(appearance);
    try {
        m_titles = ReadCatalogueTitles(db);
    } catch (...) {
        reportCurrentException();
    }
    DS->setColumnSpecs(catalogueColumns(isBredmor(), m_titles));
    DS->setOrderFields(QString::fromUtf16(CatalogueDefaultOrder));
    // The colour of a watched extra date wins over the row banding, in which rows 0, 2, 4 get
    // InfoBackground and the odd ones white. The function reads m_titles and m_warningDays at the
    // time a colour is asked for, so the period that FormShow sets later still applies.
    DS->setCellColor([this](int row, int col) -> std::optional<WindowsColor> {
        GridQueryModel *model = DS->model();
        const QString field = model->fieldName(col);
        if (ExtraDateNumber(field) > 0)
            if (const auto color = WatchedDateBackground(field, model->value(row, col), m_titles.watched,
                                                         workstationToday(), m_warningDays))
                return color;
        return row % 2 == 0 ? InfoBackground : clWhite;
    });
    // Handed to the employee card by openCard as a plain pointer; the window keeps the ownership.
    m_navigator = std::make_unique<DataGridNavigator>(DS);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(u"ToolBar"_s);
    // Adding the action to the dialog itself makes its key work in the whole window, not just
    // through the toolbar. Qt disables an action while it is hidden, so hiding a command also
    // switches off its key.
    const auto action = [this](const QString &caption, const QString &name) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        addAction(a);
        return a;
    };
    ANowy = action(u"Nowy"_s, u"ANowy"_s);
    AEdytuj = action(u"Edytuj"_s, u"AEdytuj"_s);
    APodglad = action(u"Podgląd"_s, u"APodglad"_s);
    AKasuj = action(u"Kasuj"_s, u"AKasuj"_s);
    AWydruk = action(u"Wydruk"_s, u"AWydruk"_s);
    AExcel = action(u"Excel"_s, u"AExcel"_s);
    AIdentyfikatory = action(u"Identyfikatory"_s, u"AIdentyfikatory"_s);
    ARaporty = action(u"Raporty"_s, u"ARaporty"_s);
    APlan = action(u"Plan"_s, u"APlan"_s);
    AZestawienie = action(u"Zestawienie"_s, u"AZestawienie"_s);
    APrzenies = action(u"Przenieś"_s, u"APrzenies"_s);
    Dodatkowy1 = action(u"Dodatkowy1"_s, u"Action9"_s);
    Dodatkowy2 = action(u"Dodatkowy2"_s, u"Dodatkowy2"_s);
    Dodatkowy3 = action(u"Dodatkowy3"_s, u"Dodatkowy3"_s);
    AHarmonogram = action(u"Harmonogram"_s, u"AHarmonogram"_s);
    ADepozyt = action(u"Depozyt"_s, u"ADepozyt"_s);
    Klawisz1 = action(u"Klawisz1"_s, u"Klawisz1"_s);
    Klawisz2 = action(u"Klawisz2"_s, u"Klawisz2"_s);
    ASzukajKarty = action(u"Szukaj wg karty (F2)"_s, u"ASzukajKarty"_s);
    // The caption already names F2, so this command needs no entry in the table of keys below.
    ASzukajKarty->setShortcut(Qt::Key_F2);
    ASzukaj = action(u"Szukaj"_s, u"ASzukaj"_s);
    // Every command has a key, told in its tooltip; Enter on a row opens it.
    const std::pair<QAction *, QKeySequence> keys[] = {
        {ANowy, Qt::Key_Insert},
        {AEdytuj, Qt::CTRL | Qt::Key_E},
        {APodglad, Qt::CTRL | Qt::Key_Return},
        {AKasuj, Qt::CTRL | Qt::Key_Delete},
        {AWydruk, Qt::CTRL | Qt::Key_P},
        {AExcel, Qt::CTRL | Qt::SHIFT | Qt::Key_E},
        {AIdentyfikatory, Qt::CTRL | Qt::Key_I},
        {ARaporty, Qt::CTRL | Qt::Key_R},
        {APrzenies, Qt::CTRL | Qt::Key_M},
        {Dodatkowy1, Qt::CTRL | Qt::Key_1},
        {Dodatkowy2, Qt::CTRL | Qt::Key_2},
        {Dodatkowy3, Qt::CTRL | Qt::Key_3},
        {AHarmonogram, Qt::CTRL | Qt::Key_H},
        {ADepozyt, Qt::CTRL | Qt::Key_D},
        {Klawisz1, Qt::CTRL | Qt::Key_F1},
        {Klawisz2, Qt::CTRL | Qt::Key_F2},
        {ASzukaj, Qt::Key_F3}};
    for (const auto &[command, key] : keys)
        SetActionKey(command, key);
    AddCommandMenuKey(this, ToolBar);
    // APlan and AZestawienie are plain entries of this menu; each opens its own list of schemas at
    // the cursor when triggered.
    auto *reports = new QMenu(this);
    reports->addAction(APlan);
    reports->addAction(AZestawienie);
    ARaporty->setMenu(reports);
    MenuPlan = new QMenu(this);
    MenuZestawienie = new QMenu(this);
    // These start hidden and are shown by whoever has a use for them: the report actions by
    // fillPlanMenus, APrzenies by setVisibilityByMode, Dodatkowy1 by openCatalogue. The hiding has
    // to come before fillPlanMenus further down, or it would undo its result.
    for (QAction *hidden : {ARaporty, APlan, AZestawienie, APrzenies, Dodatkowy1, Dodatkowy2, Dodatkowy3,
                            ADepozyt, Klawisz1, Klawisz2})
        hidden->setVisible(false);
    ToolBar->addActions({ANowy, AEdytuj, APodglad, AKasuj});
    ToolBar->addSeparator();
    ToolBar->addActions({AWydruk, AExcel, AIdentyfikatory, ARaporty});
    ToolBar->addSeparator();
    ToolBar->addActions({APrzenies, Dodatkowy1, Dodatkowy2, Dodatkowy3, AHarmonogram, ADepozyt, Klawisz1, Klawisz2,
                         ASzukajKarty, ASzukaj});

    // The bottom panel.
    Edit1 = new QLineEdit(this);
    Edit1->setPlaceholderText(u"Wpisz poszukiwany tekst"_s);
    Edit1->setToolTip(u"Wpisz poszukiwany tekst"_s);
    Label2 = new QLabel(u"Kolumna : Numer"_s, this);
    BitBtn1 = new QPushButton(u"Zawężenie"_s, this);
    BitBtn3 = new QPushButton(u"Zawężenie (zawiera)"_s, this);
    BitBtn2 = new QPushButton(u"Zerowanie"_s, this);
    for (QPushButton *button : {BitBtn1, BitBtn3})
        button->setToolTip(u"Zawężenie wg frazy"_s);
    BitBtn2->setToolTip(u"Zerowanie zawężenia"_s);
    // Push buttons in a dialog are auto-default in Qt. Without this, Enter in the search box would
    // also press one of them and change the filter, on top of opening the row found.
    for (QPushButton *button : {BitBtn1, BitBtn3, BitBtn2})
        button->setAutoDefault(false);
    auto *companyBox = new QGroupBox(u" Pracownicy : "_s, this);
    auto *companyLayout = new QHBoxLayout(companyBox);
    RG1 = new QButtonGroup(this);
    // Id 0 is the user's own company and gets its caption from FormShow; id 1 is everyone. rebuild
    // tests for these ids.
    const QStringList companyItems{QString(), u"wszyscy"_s};
    for (int i = 0; i < companyItems.size(); ++i) {
        auto *radio = new QRadioButton(companyItems.at(i), companyBox);
        RG1->addButton(radio, i);
        companyLayout->addWidget(radio);
    }
    auto *visibilityBox = new QGroupBox(u" Pracownicy : "_s, this);
    auto *visibilityLayout = new QHBoxLayout(visibilityBox);
    RG2 = new QButtonGroup(this);
    // The index becomes the button id, which rebuild casts to VisibilityChoice, so the order here
    // must stay that of the enumeration.
    const QStringList visibilityItems{u"widoczni"_s, u"wszyscy"_s, u"nie widoczni"_s};
    for (int i = 0; i < visibilityItems.size(); ++i) {
        auto *radio = new QRadioButton(visibilityItems.at(i), visibilityBox);
        RG2->addButton(radio, i);
        visibilityLayout->addWidget(radio);
    }
    RG1->button(0)->setChecked(true);
    RG2->button(0)->setChecked(true);
    RG3 = new QCheckBox(u"Jednostka:"_s, this);
    ESTAN = new QComboBox(this);
    ESTAN->setMinimumWidth(120);

    Pomoc = new QLabel(u"Na tym oknie możesz wprowadzić dane pracownika klawisz Nowy. \n"
                       "Zmienić dane pracownika zatrudnionego lub skasować dane o pracowniku. "_s,
                       this);
    Pomoc->setVisible(false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    LIlosc = new QLabel(u"Ilość : 0"_s, this);
    StatusBar1->addWidget(LIlosc, 1);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(u"Szukaj :"_s, this));
    search->addWidget(Edit1, 1);
    search->addWidget(Label2);
    search->addWidget(BitBtn1);
    search->addWidget(BitBtn3);
    search->addWidget(BitBtn2);
    auto *filters = new QHBoxLayout;
    filters->addWidget(companyBox);
    filters->addWidget(visibilityBox);
    filters->addWidget(RG3);
    filters->addWidget(ESTAN);
    filters->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addWidget(DS, 1);
    layout->addWidget(Pomoc);
    layout->addLayout(search);
    layout->addLayout(filters);
    layout->addWidget(StatusBar1);
    resize(1000, 600);

    connect(ANowy, &QAction::triggered, this, &TPRACOWF::Nowy);
    connect(AEdytuj, &QAction::triggered, this, &TPRACOWF::Edytuj);
    connect(APodglad, &QAction::triggered, this, &TPRACOWF::Podglad);
    connect(AKasuj, &QAction::triggered, this, &TPRACOWF::Kasuj);
    connect(AWydruk, &QAction::triggered, this, &TPRACOWF::Wydruk);
    connect(AExcel, &QAction::triggered, this, &TPRACOWF::Excel);
    connect(AIdentyfikatory, &QAction::triggered, this, &TPRACOWF::Identyfikatory);
    connect(APrzenies, &QAction::triggered, this, &TPRACOWF::Przenies);
    connect(AHarmonogram, &QAction::triggered, this, &TPRACOWF::Harmonogram);
    connect(ASzukajKarty, &QAction::triggered, this, &TPRACOWF::SzukajWgKarty);
    connect(ASzukaj, &QAction::triggered, this, [this] { Edit1->setFocus(); });
    connect(Klawisz1, &QAction::triggered, this, [this] { Klawisz(1); });
    connect(Klawisz2, &QAction::triggered, this, [this] { Klawisz(2); });
    // Each menu entry carries its schema id as data. Closing the menu without a choice gives a
    // null action and does nothing; the flag passed on tells the plan (true) from the summary
    // (false).
    connect(APlan, &QAction::triggered, this, [this] {
        if (QAction *chosen = showMenuAtCursor(*MenuPlan))
            PlanKadrowy(chosen->data().toInt(), true);
    });
    connect(AZestawienie, &QAction::triggered, this, [this] {
        if (QAction *chosen = showMenuAtCursor(*MenuZestawienie))
            PlanKadrowy(chosen->data().toInt(), false);
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Zawezenie(false); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { Zawezenie(true); });
    connect(BitBtn2, &QPushButton::clicked, this, &TPRACOWF::Zerowanie);
    // Typing moves the cursor within the sorted column and runs no query; narrowing the list takes
    // one of the buttons. textEdited reports the user's typing, not texts set by code.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty() && DS->model()->isOpen())
            LocateInSortColumn(*DS, text);
    });
    // Typing into the list searches; Enter on a row or in the search box
    // opens the row found, or picks it when the catalogue was opened for
    // picking ("Przenieś" shown).
    DS->setSearchEdit(Edit1);
    connect(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (const int row = DS->currentRow(); row >= 0 && DS->model()->isOpen())
            rowEntered(row);
    });
    connect(DS, &DataGrid::rowEntered, this, &TPRACOWF::rowEntered);
    // idClicked, clicked and activated answer the user, not setChecked or setCurrentText.
    // Restoring the stored filters below therefore starts no query.
    connect(RG1, &QButtonGroup::idClicked, this, [this] { USTAW_QS(); });
    connect(RG2, &QButtonGroup::idClicked, this, [this] { USTAW_QS(); });
    connect(RG3, &QCheckBox::clicked, this, [this] { USTAW_QS(); });
    // A unit picked while the check box is off is remembered in the combo box but changes nothing
    // in the list, so no query is needed.
    connect(ESTAN, &QComboBox::activated, this, [this] {
        if (RG3->isChecked())
            USTAW_QS();
    });
    connect(DS, &DataGrid::rowActivated, this, &TPRACOWF::doubleClicked);
    connect(DS, &DataGrid::sortCaptionChanged, Label2, &QLabel::setText);
    connect(DS, &DataGrid::emptyAreaClicked, this, &TPRACOWF::columnsDialog);

    printTemplate = &PrintReportTemplate;

    // Creation: the extension actions, the rights and the library probe,
    // the stored filter state, the plan schemas and the units.
    AddExtensionActions(registerKind, {{Klawisz1, 1}, {Klawisz2, 2}}, true, true);
    hideAdministratorColumns();
    // A probe with an empty command: result 0 means the library answered. The answer is kept for
    // the life of the window and decides in setVisibilityByMode whether the schedule command may
    // appear.
    m_scheduleLibrary = CallModule(scheduleLibrary, QString()) == 0;
    try {
        QString state;
        LoadSaveWindowPlacement(this, true, state);
        // The defaults set above go in as the starting values, so the buttons are set from a
        // complete state.
        CatalogueFilterState filter = filterState();
        ReadFilterState(state, filter);
        RG1->button(filter.rg1)->setChecked(true);
        RG2->button(filter.rg2)->setChecked(true);
        RG3->setChecked(filter.rg3);
        // The combo box is still empty here, so the stored unit becomes its single and current
        // entry. The block that loads the units reads it back from there.
        if (filter.rg3)
            ESTAN->addItem(filter.unit);
    } catch (...) {
        // A placement that cannot be read leaves the defaults.
    }
    fillPlanMenus();
    try {
        // The current unit is saved across the refill. If the stored unit "X" is missing from the
        // units read, it is added again and selected, so the restored filter keeps its meaning
        // instead of jumping to the first unit of the list.
        const QString unit = ESTAN->currentText();
        ESTAN->clear();
        ESTAN->addItems(UnitShortNames(db));
        if (!unit.isEmpty()) {
            if (ESTAN->findText(unit) < 0)
                ESTAN->addItem(unit);
            ESTAN->setCurrentText(unit);
        }
    } catch (...) {
        reportCurrentException();
    }
}

TPRACOWF::~TPRACOWF() = default;

void TPRACOWF::fillPlanMenus()
{
    // For other users the menus stay empty and the three report actions keep the hidden state
    // given by the constructor.
    if (!IsAdministrator())
        return;
    try {
        db::Query q(dataModule().POLACZENIE(),
                    u"SELECT KAS_ID, KAS_NAZWA FROM zkarts WHERE KAS_PLAN = 1 ORDER BY KAS_LP"_s);
        q.exec();
        while (q.next()) {
            // Each schema goes into both menus, with its id as the data that the APlan and
            // AZestawienie handlers read back.
            for (QMenu *menu : {MenuPlan, MenuZestawienie})
                menu->addAction(q.value(1).toString())->setData(q.value(0).toInt());
        }
    } catch (...) {
        // Without the schemas the reports stay hidden.
    }
    const bool any = !MenuPlan->isEmpty();
    ARaporty->setVisible(any);
    APlan->setVisible(any);
    AZestawienie->setVisible(any);
}

CatalogueFilterState TPRACOWF::filterState() const
{
    // checkedId gives -1 when no button of a group is checked; qMax turns that into 0, the default
    // choice. The result serves both as the defaults before the stored state is read and as the
    // state that done stores.
    CatalogueFilterState state;
    state.rg1 = qMax(RG1->checkedId(), 0);
    state.rg2 = qMax(RG2->checkedId(), 0);
    state.rg3 = RG3->isChecked();
    state.unit = ESTAN->currentText();
    return state;
}

// Has to run again after each step that can bring columns back, which are the loading of a stored
// layout and the column dialog. Columns not in the grid are passed over.
void TPRACOWF::hideAdministratorColumns()
{
    if (IsAdministrator())
        return;
    for (const QString &field : administratorColumns)
        if (DS->columnOf(field) >= 0)
            DS->setColumnVisible(field, false);
}

void TPRACOWF::columnsDialog()
{
    if (!DS->showVisibleColumnsDialog())
        return;
    // Takes back any administrator column the user has just ticked, before the query is built from
    // the visible columns.
    hideAdministratorColumns();
    // A computed column shown now gets its values.
    USTAW_QS();
}

QString TPRACOWF::firstOrderField() const
{
    // Gives the column that a phrase filter applies to. For "KON_NAZWA1 DESC,KON_SKROT" the first
    // section is "KON_NAZWA1 DESC"; chopping the 5 characters of " DESC" leaves KON_NAZWA1. With
    // no order set, the default order stands in.
    QString first = DS->orderFields().section(u',', 0, 0).trimmed();
    if (first.endsWith(u" DESC"_s, Qt::CaseInsensitive))
        first.chop(5);
    first = first.trimmed();
    return first.isEmpty() ? QString::fromUtf16(CatalogueDefaultOrder) : first;
}

// The usual way to refresh, with errors shown to the user. Kasuj calls rebuild directly with
// false, because it shows a message of its own.
void TPRACOWF::USTAW_QS()
{
    rebuild(true);
}

bool TPRACOWF::rebuild(bool reportErrors)
{
    // Stays false unless the whole chain of building, opening and positioning runs through without
    // an exception.
    bool opened = false;
    // The key, not the row number, is remembered before the requery, because filters and sorting
    // can move the employee to another row.
    const QVariant target = DS->currentKey();
    const QSqlDatabase db = dataModule().POLACZENIE();
    CatalogueQueryInput input;
    input.company = RG1->checkedId() == 1 ? CompanyChoice::All : CompanyChoice::Own;
    input.companyId = CurrentCompanyId();
    // The bounds keep the cast within the three choices: -1 for no checked button becomes 0.
    input.visibility = VisibilityChoice(qBound(0, RG2->checkedId(), 2));
    if (RG3->isChecked())
        input.unit = ESTAN->currentText();
    input.PROG = PROG;
    input.GRUPA_POLE = GRUPA_POLE;
    input.GRUPA = GRUPA;
    input.phraseColumn = m_phraseColumn;
    input.phrase = m_phrase;
    input.bredmor = isBredmor();
    input.year = workstationToday().year();
    // Before the first query the grid has no fields, so visibility comes from the column
    // descriptions; KON_TEL, for one, starts as hidden. Once the field is in the grid, what the
    // user sees there decides.
    const QStringList fields = DS->fieldNames();
    for (const GridColumnSpec &spec : DS->model()->columnSpecs()) {
        input.gridFields.append(spec.field.toUpper());
        const bool shown = fields.contains(spec.field.toUpper()) ? DS->isColumnVisible(spec.field) : spec.visible;
        if (shown)
            input.visibleFields.insert(spec.field.toUpper());
    }
    // The columns are taken out of the request as well as hidden in the grid, so a description
    // that says visible cannot ask for them on behalf of a user without administrator rights.
    if (!IsAdministrator())
        for (const QString &field : administratorColumns)
            input.visibleFields.remove(field);
    try {
        const CatalogueQuery query = BuildCatalogueQuery(db, input);
        QList<GridColumnSpec> specs = DS->model()->columnSpecs();
        // The vacation caption is delivered with the query, so it can differ from one rebuild to
        // the next. The descriptions are set again only when it really changed, and before the new
        // query is set.
        for (GridColumnSpec &spec : specs)
            if (spec.field == QString::fromUtf16(VacationField) && spec.caption != query.vacationCaption) {
                spec.caption = query.vacationCaption;
                DS->setColumnSpecs(specs);
                break;
            }
        // In-place edits write hkontrah's own columns only.
        DS->model()->setCellWriter(GridQueryModel::tableWriter(db, u"hkontrah"_s, u"KON_ID"_s));
        DS->setQuery(db, query.select, query.bindings);
        DS->model()->setRowFilters(query.rowFilters);
        DS->open(QString::fromUtf16(CatalogueDefaultOrder));
        // Text and bindings belong together and are taken after the open, so they describe the
        // rows on show. If building or opening throws, the pair of the last successful query
        // stays.
        m_lastSql = DS->model()->rowsSql();
        m_lastBindings = DS->model()->rowsBindings();
        // Once per window, and only now, because the columns exist only after a successful open.
        // The built-in order comes first, the user's stored layout goes over it, and the
        // administrator columns are hidden last, as the stored layout could show them again.
        if (!m_layoutLoaded) {
            m_layoutLoaded = true;
            arrangeColumns(*DS);
            DS->loadSaveLayout(objectName(), u"DS"_s, GridLoad);
            hideAdministratorColumns();
        }
        // An employee the new filters leave out has no row, and then the cursor stays where the
        // open put it.
        if (target.isValid())
            if (const std::optional<int> row = DS->model()->rowOfKey(target))
                DS->setCurrentRow(*row);
        opened = true;
    } catch (...) {
        if (reportErrors)
            reportCurrentException();
    }
    // Runs after a failure too, so the count is 0 when the grid is closed rather than left over
    // from the previous list.
    LIlosc->setText(u"Ilość : "_s + QString::number(DS->model()->isOpen() ? DS->model()->totalRowCount() : 0));
    return opened;
}

QString TPRACOWF::listSql() const
{
    return m_lastSql;
}

db::Bindings TPRACOWF::listBindings() const
{
    return m_lastBindings;
}

QVariant TPRACOWF::currentValue(const QString &field) const
{
    // A closed list, no current row or a row past the end gives an invalid value. It converts to 0
    // or an empty text, so callers need no check of their own before converting.
    const int row = DS->currentRow();
    if (!DS->model()->isOpen() || row < 0 || row >= DS->model()->totalRowCount())
        return {};
    return DS->model()->value(row, field);
}

int TPRACOWF::currentEmployee() const
{
    // 0 means no current employee; the commands that need one test for it.
    return currentValue(u"KON_ID"_s).toInt();
}

bool TPRACOWF::locateEmployee(int employeeId)
{
    // Returns false, with the cursor unmoved, when the list is closed or the employee is not among
    // the rows shown.
    if (!DS->model()->isOpen())
        return false;
    const std::optional<int> row = DS->model()->rowOfKey(employeeId);
    if (row)
        DS->setCurrentRow(*row);
    return row.has_value();
}

QList<int> TPRACOWF::markedEmployees() const
{
    QList<int> ids;
    // The order is that of the rows, not of the marking; Przenies relies on it when it moves to
    // the last marked row.
    for (const QVariant &key : DS->model()->markedKeysInRowOrder())
        ids.append(key.toInt());
    return ids;
}

// ------------------------------------------------------------ showing

void TPRACOWF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The same window can be opened many times with different fields, so everything that depends
    // on the call is set up at each showing and not in the constructor.
    FormShow();
}

void TPRACOWF::applyTransferLook()
{
    // An empty or unreadable description leaves the action as it is. Otherwise caption, image and
    // key are replaced together.
    if (PRZENIES.isEmpty())
        return;
    const std::optional<TransferLook> look = ParseTransferLook(PRZENIES);
    if (!look)
        return;
    APrzenies->setText(look->caption);
    APrzenies->setProperty("imageIndex", look->imageIndex);
    // Key number 5 gives Key_F1 + 5 - 1, which is F5. Zero or less removes the shortcut.
    APrzenies->setShortcut(look->functionKey > 0 ? QKeySequence(Qt::Key(Qt::Key_F1 + look->functionKey - 1))
                                                 : QKeySequence());
}

CatalogueActionsView TPRACOWF::actionsView() const
{
    // Worked out anew at each call, so a changed mode or parameter counts at once. The read-only
    // state of the grid, the visible commands and openCard all follow the same rules through it.
    return CatalogueActionsRules({TRYB, CurrentAccessLevel(), SystemParameter(editParameter) == u"1"_s});
}

void TPRACOWF::setVisibilityByMode()
{
    const CatalogueActionsView view = actionsView();
    APrzenies->setVisible(view.transferShown);
    // The rights of the user's level apply on top of the mode.
    ANowy->setVisible(view.cardActionsShown && allowed(3));
    AEdytuj->setVisible(view.cardActionsShown && allowed(3));
    APodglad->setVisible(view.cardActionsShown);
    AKasuj->setVisible(view.cardActionsShown && allowed(4));
    AIdentyfikatory->setVisible(view.badgesShown);
    AHarmonogram->setVisible(view.schedulesShown && m_scheduleLibrary);
    ADepozyt->setVisible(false);
    // Must follow the line that sets ANowy, since the help text speaks of that command. For an
    // action isVisible is its own flag, not whether it can be seen on the screen.
    Pomoc->setVisible(SystemParameter(helpParameter) == u"1"_s && ANowy->isVisible());
}

void TPRACOWF::FormShow()
{
    // A phrase from the previous opening would silently narrow the new list, so it goes before the
    // query runs. The company, visibility and unit filters are kept.
    m_phraseColumn.clear();
    m_phrase.clear();
    applyTransferLook();
    try {
        RG1->button(0)->setText(OwnCompanyShortName(dataModule().POLACZENIE(), CurrentCompanyId()));
    } catch (...) {
        reportCurrentException();
    }
    DS->setReadOnly(!actionsView().gridEditable);
    setVisibilityByMode();
    USTAW_QS();
    // Positioning needs the rows, so it follows the query. ID comes first; KONTO counts only when
    // ID is 0, and not as a second try for an ID that was not found.
    if (ID != 0)
        locateEmployee(ID);
    else if (!KONTO.isEmpty() && DS->model()->isOpen())
        if (const std::optional<int> row = DS->model()->locate(u"KON_KONTO"_s, KONTO))
            DS->setCurrentRow(*row);
    // This title, with its addition for PROG, is also the heading of the printed list.
    QString caption = u"Katalog"_s;
    if (PROG == u"J"_s)
        caption += u" - kontrola jakości"_s;
    else if (PROG == u"R"_s)
        caption += u" - regeneracja"_s;
    setWindowTitle(caption);
    DS->view()->setFocus();
    m_warningDays = WarningPeriodDays(SystemParameter(warningParameter));
}

void TPRACOWF::hideEvent(QHideEvent *event)
{
    // Remembers the row the user leaves. It runs inside QDialog::done as well, so it replaces the
    // ID that Przenies set with that of the row current at closing, and pickEmployees reads this
    // later value.
    ID = currentEmployee();
    QDialog::hideEvent(event);
}

QWidget *TPRACOWF::shownCard() const
{
    // Searches the windows of the whole application by object name, so it finds the visible card
    // whoever opened it.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == cardFormName && widget->isVisible())
            return widget;
    return nullptr;
}

void TPRACOWF::done(int result)
{
    // While an employee card is visible the catalogue does not close; the card gets the focus
    // instead. This holds for every result, including the 6 of Przenies.
    if (QWidget *card = shownCard()) {
        FocusOpenEditWindow(card, 1);
        return;
    }
    try {
        // Without one successful query the stored layout was never loaded, and storing now would
        // replace it with the bare defaults. A failure to store is reported but does not keep the
        // window open.
        if (m_layoutLoaded)
            DS->loadSaveLayout(objectName(), u"DS"_s, GridStore);
        QString state = FilterStateText(filterState());
        LoadSaveWindowPlacement(this, false, state);
    } catch (...) {
        reportCurrentException();
    }
    QDialog::done(result);
}

// ------------------------------------------------------------ the card

void TPRACOWF::openCard(int cardId, int mode)
{
    // Opens the card in a mode: 0 does nothing, 1 views, 2 edits, and id 0 with mode 2 stands for
    // a new employee. Without a registered opener the command has no effect.
    const auto card = opener(EmployeeCardOpener);
    if (!card)
        return;
    const bool hasRows = DS->model()->isOpen() && DS->model()->totalRowCount() > 0;
    // In a view-only catalogue the requested mode is replaced by viewing, or by nothing when the
    // list is empty, and the rights are not asked. Otherwise the mode doubles as the operation
    // whose right is checked, and an error in that check refuses the card.
    if (actionsView().cardsViewOnly) {
        mode = hasRows ? 1 : 0;
    } else if (mode != 0) {
        try {
            if (!CheckRights(mode, RegisterRights(registerKind, 0, false, mode), true))
                return;
        } catch (...) {
            reportCurrentException();
            return;
        }
    }
    if (mode == 0)
        return;
    EmployeeCardCall call;
    call.ID = cardId;
    call.TRYB = mode;
    call.Z_Przewin = m_navigator.get();
    const int shown = card(this, call);
    // A negative result leaves the list untouched. Any other is the employee to return to, which
    // need not be cardId: a new card starts with 0 and gets its id later.
    if (shown < 0)
        return;
    USTAW_QS();
    locateEmployee(shown);
}

void TPRACOWF::Nowy()
{
    openCard(0, 2);
}

void TPRACOWF::Edytuj()
{
    const bool hasRows = DS->model()->isOpen() && DS->model()->totalRowCount() > 0;
    // An empty list gives mode 0, which openCard ignores. Passing 2 would be wrong here, since the
    // id would be 0 and that pair means a new employee.
    openCard(currentEmployee(), hasRows ? 2 : 0);
}

void TPRACOWF::Podglad()
{
    const bool hasRows = DS->model()->isOpen() && DS->model()->totalRowCount() > 0;
    openCard(currentEmployee(), hasRows ? 1 : 0);
}

void TPRACOWF::doubleClicked(int row)
{
    // Enter arrives here too, through rowEntered, so the column is that of the current cell. On
    // the attachment column the attachments of the row's employee open for editing; elsewhere the
    // card opens for viewing.
    const int col = DS->view()->currentIndex().column();
    if (DS->model()->fieldName(col) == QString::fromUtf16(AttachmentField)) {
        const int employee = DS->model()->value(row, u"KON_ID"_s).toInt();
        if (employee != 0) {
            AttributesWindowCall call;
            call.OBI_ID = EmployeeObjectKind;
            call.DOK_ID = employee;
            call.TRYB = 2;
            if (const auto window = opener(AttributesWindowOpener))
                window(call);
        }
        return;
    }
    Podglad();
}

void TPRACOWF::rowEntered(int row)
{
    // With Przenies shown the window serves for picking, so Enter chooses. A double click is
    // connected to doubleClicked directly and shows the card even then.
    if (APrzenies->isVisible())
        Przenies();
    else
        doubleClicked(row);
}

// ------------------------------------------------------------ "Kasuj"

void TPRACOWF::Kasuj()
{
    const int employee = currentEmployee();
    if (employee == 0)
        return;
    const QSqlDatabase db = dataModule().POLACZENIE();
    // The refusal is settled before the question, so the user is not asked to confirm a deletion
    // that cannot take place.
    if (const std::optional<QString> refused = EmployeeDeleteRefusal(db, employee)) {
        info(*refused);
        return;
    }
    if (!askDestructive(QString::fromUtf16(DeleteEmployeeQuestion)))
        return;
    // The row after the deleted one, else the deleted one's place.
    const int row = DS->currentRow();
    // The key of the following row is read before the delete, as the row numbers shift afterwards.
    // The last row has no follower and leaves this invalid.
    QVariant next;
    if (row + 1 < DS->model()->totalRowCount())
        next = DS->model()->keyAt(row + 1);
    try {
        DeleteEmployee(db, employee);
    } catch (...) {
        error(QString::fromUtf16(DeleteEmployeeFailedText));
        return;
    }
    if (!rebuild(false)) {
        error(QString::fromUtf16(DeleteEmployeeFailedText));
        return;
    }
    // The cursor that rebuild tries to restore belongs to the deleted employee, so the position is
    // set here. Deleting row 9 of 10 rows counted from 0 leaves 9 rows, and qMin(9, 8) selects row
    // 8, the new last one.
    if (next.isValid())
        locateEmployee(next.toInt());
    else if (DS->model()->totalRowCount() > 0)
        DS->setCurrentRow(qMin(row, DS->model()->totalRowCount() - 1));
}

// ------------------------------------------------------------ prints

void TPRACOWF::Wydruk()
{
    ReportDocument document;
    // Only the building of the document is guarded; after an error there is nothing to show, so
    // the preview is skipped.
    try {
        GridPrintOptions options;
        options.title = windowTitle();
        options.headerTexts = {OwnCompanyNameForPrint(), QString(),
                               u"Data wydruku : "_s + workstationNow().toString(u"yyyy-MM-dd hh:mm:ss"_s)};
        options.signature = u"Wydrukowano w systemie ORB"_s;
        options.orientation = PageOrientation::Landscape;
        document = buildGridPrint(DS->printTable(), options, QtTextMeasure());
        document.title = options.title;
    } catch (...) {
        reportCurrentException();
        return;
    }
    previewReport(document, this);
}

void TPRACOWF::Excel()
{
    ExportGridToExcel(*DS, false);
}

void TPRACOWF::Identyfikatory()
{
    const int employee = currentEmployee();
    if (employee == 0)
        return;
    QList<int> marked;
    try {
        // With nothing marked the current row is marked, so the code below has one case to handle.
        // That mark remains afterwards.
        if (DS->model()->markedCount() == 0)
            DS->model()->setMarked(DS->currentRow(), true);
        marked = markedEmployees();
    } catch (...) {
        reportCurrentException();
        return;
    }
    QStringList ids;
    for (const int id : marked)
        ids.append(QString::number(id));
    // The template call below carries just a name; the employees travel in slot 0 as a list such
    // as "12,15,20", so the slot must be set first.
    wPARAM.set(0, ids.join(u','));
    ReportTemplateCall call;
    call.templateName = u"Identyfikator.fr3"_s;
    // Result 0 goes on to the badge designer, which receives the SQL and bindings of the list on
    // show; any other result ends the command here.
    if (printTemplate(call) != 0)
        return;
    if (const auto designer = opener(BadgeDesignerOpener))
        designer(this, BadgeDesignerCall{listSql(), listBindings()});
}

void TPRACOWF::PlanKadrowy(int schemaId, bool plan)
{
    if (const auto show = opener(HrCardPlanOpener))
        show(schemaId, plan);
}

// ------------------------------------------------------------ choosing

void TPRACOWF::Przenies()
{
    // ID and KONTO describe the current row and are kept in the window, while the marked employees
    // go to the shared list that callers read after the close.
    ID = currentEmployee();
    KONTO = currentValue(u"KON_KONTO"_s).toString();
    TypID &chosen = ChosenIdList();
    // Emptied first, so ids chosen in an earlier call cannot pass for the present choice.
    chosen.clear();
    try {
        chosen = markedEmployees();
    } catch (...) {
        reportCurrentException();
        chosen.clear();
    }
    // Without marks the current employee is the choice. On an empty list ID is 0, the shared list
    // stays empty and the window still closes.
    if (chosen.isEmpty() && ID != 0)
        chosen.append(ID);
    // The list was walked to its last marked row, which stays current.
    else if (!chosen.isEmpty())
        locateEmployee(chosen.last());
    // pickEmployees takes the choice only with this result.
    done(6);
}

void TPRACOWF::Harmonogram()
{
    const int employee = currentEmployee();
    if (employee == 0)
        return;
    // Both shared carriers are emptied before the ids are collected, so an error on the way leaves
    // no employees of an earlier command behind.
    ChosenIdList().clear();
    wPARAM.clear();
    QList<int> ids;
    try {
        const QList<int> marked = markedEmployees();
        QList<int> unitIds;
        // One mark counts like none: the whole unit is taken. If the current row's unit is "A",
        // the walk collects each listed employee whose trimmed KON_STAN is "A". With two or more
        // marks unitIds stays empty.
        if (marked.size() < 2) {
            // Every listed employee of the current row's unit (all of them
            // when it has none); the cursor stays where it is.
            const QString unit = currentValue(u"KON_STAN"_s).toString().trimmed();
            GridQueryModel *model = DS->model();
            const int idColumn = model->fieldIndex(u"KON_ID"_s);
            const int unitColumn = model->fieldIndex(u"KON_STAN"_s);
            model->forEachRow([&](const QVariantList &values) {
                if (unit.isEmpty() || values.at(unitColumn).toString().trimmed() == unit)
                    unitIds.append(values.at(idColumn).toInt());
                // Tells the walk to go on to the next row, so the whole list is visited.
                return true;
            });
        }
        ids = ScheduleEmployees(marked, unitIds);
    } catch (...) {
        reportCurrentException();
        return;
    }
    const ScheduleSlots packed = PackScheduleSlots(ids);
    // Each slot is written, including those with an empty text. Slots and shared list must be
    // complete before the call, because the call itself passes no employees.
    for (int slot = 0; slot < ScheduleSlotCount; ++slot)
        wPARAM.set(slot, packed.texts.at(slot));
    ChosenIdList() = packed.passed;
    CallModule(scheduleLibrary, u"TMR7"_s, true);
}

void TPRACOWF::Klawisz(int number)
{
    wPARAM.clear();
    // Hands the extension the current employee, or "0" when there is none. The list is queried
    // again afterwards so that changes the action made to the data appear.
    wPARAM.set(0, QString::number(currentEmployee()));
    RunExtensionAction(registerKind, number == 1 ? Klawisz1 : Klawisz2, number);
    USTAW_QS();
}

// ------------------------------------------------------------ searching

void TPRACOWF::SzukajWgKarty()
{
    const std::optional<QString> text = AskLine(u"Szukaj wg karty"_s, u"Karta"_s, u"Szukaj"_s);
    if (!text || !DS->model()->isOpen())
        return;
    // Old marks would take precedence over the found row in Przenies, so a card search starts
    // without them.
    DS->clearMarks();
    // One typed text can yield several forms of the card number. They are tried in turn, and the
    // first one that leads to a row in the list ends the search.
    for (const QString &card : CardSearchTexts(*text)) {
        if (card.isEmpty())
            continue;
        try {
            // The first listed employee holding the card.
            db::Bindings bindings = listBindings();
            // Added to a copy of the list's own bindings, because the list's query is embedded in
            // the search. Employees outside the current filters are therefore not found.
            bindings.append({u":EAN_SZUKANY"_s, card});
            // MIN returns one row in any case: the lowest id when several employees hold the card,
            // and null when nobody does.
            const QVariant id = db::selectValue(dataModule().POLACZENIE(),
                                                u"SELECT MIN(q.KON_ID) FROM ("_s + listSql()
                                                    + u") q WHERE q.KON_EAN = :EAN_SZUKANY"_s,
                                                bindings);
            if (!id.isNull() && locateEmployee(id.toInt()))
                return;
        } catch (...) {
            reportCurrentException();
            return;
        }
    }
}

void TPRACOWF::Zawezenie(bool contains)
{
    // The sort column is fixed at the moment of the click, so sorting by another column later does
    // not move the filter. For "contains", the text "now" becomes "%now".
    m_phraseColumn = firstOrderField();
    m_phrase = (contains ? u"%"_s : QString()) + Edit1->text();
    USTAW_QS();
}

void TPRACOWF::Zerowanie()
{
    m_phraseColumn.clear();
    m_phrase.clear();
    USTAW_QS();
    // The text in the search box survives the reset and now serves to find the place in the full
    // list again.
    if (!Edit1->text().isEmpty() && DS->model()->isOpen())
        LocateInSortColumn(*DS, Edit1->text());
}

// ------------------------------------------------------------ openers

TPRACOWF &PRACOWF(QWidget *owner)
{
    return keptWindow<TPRACOWF>(owner);
}

namespace {

void openCatalogue(QWidget *owner, const EmployeeCatalogueCall &call)
{
    TPRACOWF &form = PRACOWF(owner);
    form.ID = call.ID;
    // Przenies leaves the last chosen account here; cleared, it cannot steer the cursor when the
    // call gives no ID.
    form.KONTO.clear();
    form.PROG = call.PROG;
    form.TYP = call.TYP;
    form.TRYB = call.TRYB;
    form.GRUPA_POLE = call.GRUPA_POLE;
    form.GRUPA = call.GRUPA;
    QAction *spare = form.Dodatkowy1;
    if (call.spareHandler) {
        // Removes the handler of an earlier call; without this a click would run the old and the
        // new one. Naming the form as the context ends the connection when the window is
        // destroyed.
        QObject::disconnect(spare, &QAction::triggered, nullptr, nullptr);
        spare->setText(call.spareCaption);
        spare->setProperty("imageIndex", call.spareImageIndex);
        spare->setVisible(true);
        QObject::connect(spare, &QAction::triggered, &form,
                         [&form, handler = call.spareHandler] { handler(&form, form.currentEmployee()); });
    }
    showModal(form);
}

QList<int> pickEmployees(QWidget *owner, bool several)
{
    TPRACOWF &form = PRACOWF(owner);
    // Each field is reset, because the window may still hold the settings of an earlier opening,
    // including the spare command that openCatalogue made visible.
    form.ID = 0;
    form.KONTO.clear();
    form.PROG.clear();
    form.TYP = u"P"_s;
    form.TRYB = 2;
    form.GRUPA_POLE.clear();
    form.GRUPA.clear();
    form.Dodatkowy1->setVisible(false);
    // Emptied before showing, so a cancelled pick leaves no old ids in the shared list.
    ChosenIdList().clear();
    if (showModal(form) != 6)
        return {};
    QList<int> chosen = ChosenIdList();
    // For a single pick the row current at closing decides. With 12, 15 and 20 marked in row
    // order, Przenies moves to 20, hideEvent stores 20 in ID, and the result is that one employee.
    if (!several && chosen.size() > 1)
        chosen = {form.ID};
    return chosen;
}

} // namespace

void installEmployeeCatalogue()
{
    // The catalogue is opened for browsing, with no result, or for picking, with the chosen ids;
    // other windows reach both through these openers.
    setOpener(EmployeeCatalogueOpener, std::function<void(QWidget *, const EmployeeCatalogueCall &)>(&openCatalogue));
    setOpener(EmployeePickerOpener, std::function<QList<int>(QWidget *, bool)>(&pickEmployees));
}

} // namespace tmr::employees
