/*
 * Shows one month of employees' work schedules as a grid and runs editing, generating, approving,
 * deleting and printing from it. Every change of period goes through USTAW_QS, which prepares the
 * month's rows, loads the company calendar and calls reopen to query the grid; a typed cell goes
 * through writeCell, and the actions on several rows through runOnActionRows, which reopens
 * afterwards. Painting, generating and cell writing share the calendar, night window and overtime
 * mode held in members, so these must be loaded before rows are shown or written. The grid has a
 * schedule view and an execution view with paired columns, and the layout is saved and loaded only
 * in the schedule view's arrangement.
 */
#include "modulelib/ui/group_schedules_window.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"
#include "foundation/data/rights.h"
#include "foundation/data/system_parameters.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "modulelib/group_schedules.h"
#include "modulelib/ui/month_card_dialog.h"
#include "modulelib/ui/yearly_card_dialog.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/rows/month_totals.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/time_card/time_card_window.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/widgets/form_widgets.h"
#include "foundation/grid/grid_column_builders.h"

#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// Colours as Windows colour numbers, blue in the high byte.
constexpr WindowsColor approvedColor = 0x00FF00;   // lime
constexpr WindowsColor missingDayColor = 0xC0C0C0; // silver: the day does not exist
constexpr WindowsColor closedDayColor = 0x808080;  // grey
constexpr WindowsColor dayOffColor = 0x0000FF;     // red
constexpr WindowsColor holidayColor = 0x008000;    // green
// The two mark colours are used only in the execution view, chosen from the first two characters
// of the day's TYP text; see cellColor.
constexpr WindowsColor secondMarkColor = 0xFFFF80;
constexpr WindowsColor firstMarkColor = 0xFF80FF;

// Counts visible columns from the left, so the fifth one shown is the last to stay fixed while the
// day columns scroll.
constexpr int frozenColumns = 5;

const QStringList monthNames{u"Styczeń"_s,   u"Luty"_s,     u"Marzec"_s,   u"Kwiecień"_s,
                             u"Maj"_s,       u"Czerwiec"_s, u"Lipiec"_s,   u"Sierpień"_s,
                             u"Wrzesień"_s,  u"Październik"_s, u"Listopad"_s, u"Grudzień"_s};

const QString key = QString::fromUtf16(GroupScheduleKey);
const QString defaultOrder = QString::fromUtf16(GroupScheduleDefaultOrder);

// Builds the field name of one day, without zero padding: day 7 with suffix HG gives TMR_7HG.
QString dayField(int day, const char16_t *suffix)
{
    return u"TMR_"_s + QString::number(day) + QString::fromUtf16(suffix);
}

// The columns of the two views: what the schedule view shows and what the
// execution view shows in its place.
QList<std::pair<QString, QString>> viewPairs()
{
    // Each pair is the schedule field first, then its execution counterpart. The suffixes do not
    // match up alike: C1 stands opposite HG in the month totals, but opposite H in the day
    // columns, where CG takes the place of HG.
    QList<std::pair<QString, QString>> pairs{{u"TMR_HG"_s, u"TMR_C1"_s}, {u"TMR_H"_s, u"TMR_C"_s}};
    for (int d = 1; d <= timerecords::DaysPerRow; ++d) {
        pairs.append({dayField(d, u"HG"), dayField(d, u"CG")});
        pairs.append({dayField(d, u"H"), dayField(d, u"C1")});
    }
    return pairs;
}

QAction *action(QMenu *menu, const QString &name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    return a;
}

// Reads the host's record at each call instead of keeping the answer, so a later bind of wSYSTEM
// takes effect at the next question.
bool administrator()
{
    return wSYSTEM.get(SystemSlot::Administrator) == u"1"_s;
}

// The card's "Poprzedni" and "Następny" step through the grid; the card
// reads the employee of the row it lands on.
class EmployeeRowNavigator : public ListNavigator
{
public:
    // Stepping is left to the grid's own navigator, so the row the user reaches in the card is
    // also the grid's current row once the card closes.
    explicit EmployeeRowNavigator(DataGrid *grid) : m_grid(grid), m_rows(grid) {}

    bool previous() override { return m_rows.previous(); }
    bool next() override { return m_rows.next(); }
    QVariant currentId() const override
    {
        // Gives an invalid value when the grid is gone or has no current row, so a caller can tell
        // that from an employee id.
        const int row = m_grid ? m_grid->currentRow() : -1;
        return row >= 0 ? m_grid->model()->value(row, u"KON_ID"_s) : QVariant();
    }

private:
    // A guarded pointer: it turns null if the grid is destroyed, which currentId checks before
    // reading.
    QPointer<DataGrid> m_grid;
    DataGridNavigator m_rows;
};

} // namespace

// Builds the widgets, sets today's month and only then connects the signals, so construction opens
// no rows. The first query waits for showEvent. Inserting connections earlier would start database
// work on a half-built window.
TTMRF7::TTMRF7(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TTMRF7"_s);
    setWindowTitle(u"Harmonogramowanie"_s);

    EMC = new QComboBox(this);
    EMC->setObjectName(u"EMC"_s);
    EMC->addItems(monthNames);
    EROK = new QSpinBox(this);
    EROK->setObjectName(u"EROK"_s);
    // These limits also bound the arrow buttons, since stepMonth reads them back from the spin
    // box. The clamp that sets today's year below repeats the same two numbers and must change
    // with them.
    EROK->setRange(2000, 2050);
    S1 = new QToolButton(this);
    S1->setObjectName(u"S1"_s);
    S1->setArrowType(Qt::LeftArrow);
    S2 = new QToolButton(this);
    S2->setObjectName(u"S2"_s);
    S2->setArrowType(Qt::RightArrow);
    ENomGodziny = new QLineEdit(this);
    ENomGodziny->setObjectName(u"ENomGodziny"_s);
    ENomGodziny->setReadOnly(true);
    ENomDni = new QLineEdit(this);
    ENomDni->setObjectName(u"ENomDni"_s);
    ENomDni->setReadOnly(true);

    BitBtn7 = NamedButton(this, u"BitBtn7"_s, u"Generuj harmonogram"_s);
    BitBtn11 = NamedButton(this, u"BitBtn11"_s, u"Zatwierdź"_s);
    BitBtn1 = NamedButton(this, u"BitBtn1"_s, u"Odtwierdź"_s);
    Bwykonanie = NamedButton(this, u"Bwykonanie"_s, u"Wykonanie"_s);
    BitBtn10 = NamedButton(this, u"BitBtn10"_s, u"Harmonogram"_s);
    XFBitBtn1 = NamedButton(this, u"XFBitBtn1"_s, u"Wydruki"_s);
    XFBitBtn2 = NamedButton(this, u"XFBitBtn2"_s, u"Weryfikuj"_s);
    XFBitBtn3 = NamedButton(this, u"XFBitBtn3"_s, u"Kasuj"_s);
    XFBitBtn4 = NamedButton(this, u"XFBitBtn4"_s, u"Excel"_s);

    DSP = new QMenu(this);
    DSP->setObjectName(u"DSP"_s);
    AEkran = action(DSP, u"AEkran"_s, u"Ekran"_s);
    AZablokowane = action(DSP, u"AZablokowane"_s, u"Zablokowane kolumny"_s);
    AZablokowane->setCheckable(true);
    // Checked before its signal is connected, so the fixed columns are not applied to a grid that
    // does not exist yet.
    AZablokowane->setChecked(true);
    APrzywroc = action(DSP, u"APrzywroc"_s, u"Przywróć domyślny układ ekranu"_s);

    PopupWydruki = new QMenu(this);
    PopupWydruki->setObjectName(u"PopupWydruki"_s);
    AWydrukHarmonogramu = action(PopupWydruki, u"AWydrukHarmonogramu"_s, u"Wydruk harmonogramu"_s);
    AWydrukListyObecnosci = action(PopupWydruki, u"AWydrukListyObecnosci"_s, u"Wydruk listy obecności"_s);
    AWydrukEwidencji = action(PopupWydruki, u"AWydrukEwidencji"_s, u"Wydruk ewidencji"_s);
    AWydrukEwidencjiRoczny = action(PopupWydruki, u"AWydrukEwidencjiRoczny"_s, u"Wydruk ewidencji roczny"_s);
    AKartaEwidencji = action(PopupWydruki, u"AKartaEwidencji"_s, u"Karta ewidencji Czasu Pracy"_s);
    AWydrukHarmonogramuCalosc =
        action(PopupWydruki, u"AWydrukHarmonogramuCalosc"_s, u"Wydruk harmonogramu całość"_s);

    // Must come before the layouts, which insert DS. At this point the extra titles and shift
    // schemes are still empty, so the first column specs are provisional; reopen builds them again
    // with the values read.
    buildGrid();

    auto *period = new QHBoxLayout;
    period->addWidget(S1);
    period->addWidget(EMC);
    period->addWidget(EROK);
    period->addWidget(S2);
    period->addSpacing(16);
    auto *hoursLabel = new QLabel(u"Nominalnych godzin pracy :"_s, this);
    hoursLabel->setBuddy(ENomGodziny);
    auto *daysLabel = new QLabel(u"Nominalnych dni pracy :"_s, this);
    daysLabel->setBuddy(ENomDni);
    period->addWidget(hoursLabel);
    period->addWidget(ENomGodziny);
    period->addWidget(daysLabel);
    period->addWidget(ENomDni);
    period->addStretch();

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn7, BitBtn11, BitBtn1, Bwykonanie, BitBtn10, XFBitBtn1, XFBitBtn2, XFBitBtn3,
                           XFBitBtn4})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addLayout(buttons);
    layout->addWidget(DS, 1);
    resize(1000, 600);

    // Today's month, without opening anything yet.
    m_settingPeriod = true;
    const QDate today = workstationToday();
    EROK->setValue(std::clamp(today.year(), 2000, 2050));
    // The combo box counts from 0 and QDate from 1: March is month 3 and index 2. The month()
    // method adds the 1 back.
    EMC->setCurrentIndex(today.month() - 1);
    m_settingPeriod = false;

    // A failure here is reported and the window still comes up; the six extra columns then carry
    // their field names as titles.
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        // The order matters: the first column read becomes the title of KON_NAZ1, the sixth that
        // of KON_NAZ6.
        const QStringList titleColumns{u"SLO_PAR1"_s, u"SLO_PAR2"_s, u"SLO_PAR3"_s,
                                       u"SLO_PAR4"_s, u"SLO_PAR5"_s, u"SLO_PAR6"_s};
        if (const std::optional<QVariantList> titles =
                DictionaryEntry(db, ExtraFieldKind, u"SLO_KOD"_s, u"O"_s, titleColumns))
            for (const QVariant &title : *titles)
                m_extraTitles.append(title.toString());
    } catch (...) {
        reportCurrentException();
    }
    // Set once for the life of the window, unlike the approval buttons, which showEvent sets at
    // each showing. Kasuj asks for the administrator again before it deletes.
    XFBitBtn3->setVisible(administrator());

    // Both period fields lead to the same refresh. Code that sets the two together must raise
    // m_settingPeriod, or it refreshes once for each field.
    connect(EMC, &QComboBox::currentIndexChanged, this, &TTMRF7::USTAW_QS);
    connect(EROK, &QSpinBox::valueChanged, this, &TTMRF7::USTAW_QS);
    connect(S1, &QToolButton::clicked, this, &TTMRF7::S1Click);
    connect(S2, &QToolButton::clicked, this, &TTMRF7::S2Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TTMRF7::GenerujHarmonogram);
    connect(BitBtn11, &QPushButton::clicked, this, &TTMRF7::Zatwierdz);
    connect(BitBtn1, &QPushButton::clicked, this, &TTMRF7::Odtwierdz);
    connect(Bwykonanie, &QPushButton::clicked, this, &TTMRF7::Wykonanie);
    connect(BitBtn10, &QPushButton::clicked, this, &TTMRF7::Harmonogram);
    connect(XFBitBtn1, &QPushButton::clicked, this, [this] { PopupWydruki->popup(QCursor::pos()); });
    connect(XFBitBtn2, &QPushButton::clicked, this, &TTMRF7::Weryfikuj);
    connect(XFBitBtn3, &QPushButton::clicked, this, &TTMRF7::Kasuj);
    connect(XFBitBtn4, &QPushButton::clicked, this, [this] { Excel(); });
    connect(AWydrukEwidencji, &QAction::triggered, this, &TTMRF7::WydrukEwidencji);
    connect(AWydrukHarmonogramuCalosc, &QAction::triggered, this, &TTMRF7::WydrukHarmonogramuCalosc);
    connect(AWydrukHarmonogramu, &QAction::triggered, this, &TTMRF7::WydrukHarmonogramu);
    connect(AKartaEwidencji, &QAction::triggered, this, &TTMRF7::KartaEwidencji);
    connect(AWydrukListyObecnosci, &QAction::triggered, this, &TTMRF7::WydrukListyObecnosci);
    connect(AWydrukEwidencjiRoczny, &QAction::triggered, this, &TTMRF7::WydrukEwidencjiRoczny);
    connect(DS, &DataGrid::emptyAreaClicked, this, [this](const QPoint &pos) { DSP->popup(pos); });
    connect(AEkran, &QAction::triggered, this, [this] { Ekran(); });
    connect(AZablokowane, &QAction::toggled, this, &TTMRF7::ZablokowaneKolumny);
    connect(APrzywroc, &QAction::triggered, this, &TTMRF7::PrzywrocUklad);
}

TTMRF7::~TTMRF7() = default;

int TTMRF7::year() const
{
    return EROK->value();
}

int TTMRF7::month() const
{
    return EMC->currentIndex() + 1;
}

// Creates the grid and hooks the window into it: cellColor decides each cell's background and
// writeCell stores what is typed. Both hooks capture this window, which is the grid's parent and
// so outlives it.
void TTMRF7::buildGrid()
{
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setMultiSelect(true);
    // The key identifies a month row, not an employee. Marks, the current row, cell writes and
    // deletion all go by it, while KON_ID is read separately wherever an employee is needed.
    DS->model()->setKeyField(key);
    DS->setColumnSpecs(columnSpecs());
    GridAppearance appearance = DS->appearance();
    appearance.color = GridAppearance::defaultColor; // the lists' money-green
    appearance.stripes = true;
    DS->setAppearance(appearance);
    DS->setCellColor([this](int row, int column) { return cellColor(row, column); });
    DS->model()->setCellWriter([this](const QVariant &rowKey, const QString &field, const QVariant &value) {
        writeCell(rowKey, field, value);
    });
}

// Lists the columns in their default order. It is called again at each reopen because the scheme
// pick list and the extra titles depend on data read after construction. The execution columns
// start hidden, directly after their schedule counterparts, and setExecutionView swaps them in.
QList<GridColumnSpec> TTMRF7::columnSpecs() const
{
    const QString nominal = u"Nominalne"_s;
    const QString worked = u"Czas pracy"_s;
    QList<GridColumnSpec> specs{
        Hidden(ColumnSpec(u"KON_ID"_s, u"KON_ID"_s, 40)),
        ColumnSpec(u"KON_KONTO"_s, u"Konto"_s, 50),
        ColumnSpec(u"KON_NAZWA1"_s, u"Nazwisko"_s, 110),
        ColumnSpec(u"KON_NAZWA2"_s, u"Imię"_s, 80),
        Grouped(ColumnSpec(u"TMR_HG"_s, u"godziny pracy"_s, 75), nominal),
        Grouped(ColumnSpec(u"TMR_H"_s, u"dni pracy"_s, 55), nominal),
        Hidden(Grouped(ColumnSpec(u"TMR_C1"_s, u"godziny pracy"_s, 75), worked)),
        Hidden(Grouped(ColumnSpec(u"TMR_C"_s, u"dni pracy"_s, 55), worked)),
        Grouped(ColumnSpec(u"TMR_UD"_s, u"dni"_s, 35, false), u"Urlop"_s),
        Grouped(ColumnSpec(u"TMR_UG"_s, u"godziny"_s, 45, false), u"Urlop"_s),
        Grouped(ColumnSpec(u"TMR_ZD"_s, u"dni"_s, 35, false), u"Zwolnienie"_s),
        Grouped(ColumnSpec(u"TMR_ZG"_s, u"godziny"_s, 45, false), u"Zwolnienie"_s),
        ColumnSpec(u"KON_STAN"_s, u"Jednostka"_s, 90),
        ColumnSpec(u"KON_SD"_s, u"Grupa"_s, 60, false),
    };
    GridColumnSpec settlement = ColumnSpec(u"KON_CENA"_s, u"Czas pracy wg"_s, 90, false);
    // Codes and texts are matched by position: a stored H is shown as the second text,
    // Harmonogram. Adding a code means adding its text at the same place.
    settlement.pickList.values = {u"K"_s, u"H"_s, u"R"_s, u"N"_s};
    settlement.pickList.texts = {u"Kart pracy"_s, u"Harmonogram"_s, u"RCP"_s, u"Nominalny"_s};
    specs.append(settlement);
    GridColumnSpec scheme = ColumnSpec(u"TMR_ZMIANA"_s, u"Schemat"_s, 60, false);
    scheme.pickList.values = m_schemes;
    specs.append(scheme);
    for (int i = 1; i <= 6; ++i) {
        // Past the end of the list value() gives an empty string, so missing titles and blank ones
        // both fall back to the field name in the line below.
        const QString title = m_extraTitles.value(i - 1);
        const QString field = u"KON_NAZ"_s + QString::number(i);
        specs.append(Hidden(ColumnSpec(field, title.isEmpty() ? field : title, 80, false)));
    }
    // Days are laid out up to DaysPerRow whatever the month's length, so the set of columns does
    // not change with the period. Days the month lacks are greyed by cellColor instead of being
    // removed. Each day has five fields, of which two are visible at the start; TYP is there for
    // the colours alone.
    for (int d = 1; d <= timerecords::DaysPerRow; ++d) {
        const QString group = QString::number(d);
        specs.append(Grouped(ColumnSpec(dayField(d, u"HG"), u"okres"_s, 55, false), group));
        specs.append(Grouped(ColumnSpec(dayField(d, u"H"), u"h"_s, 30, false), group));
        specs.append(Hidden(Grouped(ColumnSpec(dayField(d, u"CG"), u"okres"_s, 55, false), group)));
        specs.append(Hidden(Grouped(ColumnSpec(dayField(d, u"C1"), u"h"_s, 30, false), group)));
        specs.append(Hidden(ColumnSpec(dayField(d, u"TYP"), dayField(d, u"TYP"), 30)));
    }
    // Hidden fields that keep their values reachable through the model. TMR_NICK_ZATW, for one,
    // tells cellColor whether the row is approved.
    for (const char16_t *field : {u"TMR_ID", u"TMR_IDN", u"TMR_NICK_ZATW", u"TMR_DATA_ZATW", u"KON_CRM3",
                                  u"KON_CRM4", u"LISTPOS"}) {
        const QString name = QString::fromUtf16(field);
        specs.append(Hidden(ColumnSpec(name, name, 40)));
    }
    return specs;
}

// Brings the kept window back to a known state at each showing: schedule view, default colour,
// fresh night window and overtime mode, rows read again, and buttons set by the current user's
// rights. The period last chosen stays.
void TTMRF7::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. Those must not reset the view or query again while the user is working.
    if (event->spontaneous())
        return;
    Bwykonanie->setText(u"Wykonanie"_s);
    setExecutionView(false);
    GridAppearance appearance = DS->appearance();
    appearance.color = GridAppearance::defaultColor; // the lists' money-green
    DS->setAppearance(appearance);
    // If reading fails, the error is shown and the values of an earlier showing remain; the rows
    // are still opened afterwards.
    try {
        // Unit-wide values of this showing, read before the rows open.
        m_night = timerecords::ProgramNightWindow(timerecords::NightHoursReading::HoursTextToDecimal);
        m_mode = timerecords::OvertimeSettlementMode();
    } catch (...) {
        reportCurrentException();
    }
    // Called directly because the period fields may not have changed since the last showing, and
    // then no signal would start the refresh.
    USTAW_QS();
    // A user who may only view gets the rows without editing or writing buttons.
    const bool writer = MayWriteData();
    DS->setReadOnly(!writer);
    BitBtn7->setEnabled(writer);
    XFBitBtn2->setEnabled(writer);
    BitBtn11->setVisible(administrator());
    BitBtn1->setVisible(administrator());
    const bool shop = wSYSTEM.get(SystemSlot::ModuleCode) == u"TMR_SKLEP"_s;
    AWydrukEwidencjiRoczny->setVisible(!shop);
    AKartaEwidencji->setVisible(!shop);
    // Every opening starts in the schedule's grid, not on a button that
    // generates or writes.
    DS->view()->setFocus();
}

// The order is needed: the pending cell is written while its row is still open, then the columns
// return to the schedule view, and only then is the layout stored. Storing the execution
// arrangement would make the next load start with the wrong columns showing.
void TTMRF7::hideEvent(QHideEvent *event)
{
    // What was typed last is written before the window goes.
    DS->finishEditing();
    if (m_execution)
        setExecutionView(false);
    // Without a layout loaded first, the grid still has its built-in arrangement, and saving that
    // would overwrite the one the user stored.
    if (DS->model()->isOpen() && m_layoutLoaded) {
        try {
            DS->loadSaveLayout(objectName(), QString::fromUtf16(GridName), GridStore);
        } catch (...) {
            reportCurrentException();
        }
    }
    QDialog::hideEvent(event);
}

// Refreshes everything that depends on the period. An exception at one step skips the later ones
// and is reported here, so the slots that call it need no handling of their own.
void TTMRF7::USTAW_QS()
{
    if (m_settingPeriod)
        return;
    // By now the period fields may already show the new month while the grid still holds the old
    // one. The pending edit is written by its row key, so it lands in the month it was typed in.
    DS->finishEditing();
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        // Runs before the query in reopen, so rows it adds for the chosen employees are in the
        // result.
        EnsureMonthRows(db, ChosenIdList(), year(), month());
        // Loaded before the rows, because cellColor reads it for each day cell painted, and
        // GenerujHarmonogram passes the same copy on.
        m_calendar = CompanyCalendarMonth(db, CurrentCompanyId(), year(), month());
        ENomGodziny->setText(formatPlainNumber(m_calendar.TMR_H));
        ENomDni->setText(formatPlainNumber(m_calendar.TMR_C1));
        reopen();
    } catch (...) {
        reportCurrentException();
    }
}

// Queries the grid again for the period in the fields, keeping marks and, when a key is given, the
// current row. Exceptions pass to the caller. Connection, column specs and query are set before
// open, and marks are put back only after it.
void TTMRF7::reopen(const QVariant &currentKey)
{
    const QSqlDatabase db = dataModule().POLACZENIE();
    const std::pair<int, int> period{year(), month()};
    // Marks survive only a reopening of the same period. The comparison uses the period last
    // opened, not the fields' previous values, so after a step from March to April the March keys
    // are dropped.
    const QVariantList marks =
        DS->model()->isOpen() && m_openPeriod == period ? DS->model()->markedKeys() : QVariantList();
    m_schemes = DictionaryTexts(db, ShiftSchemeKind, u"SLO_KOD"_s, DictionaryOrder::ByCode);
    DS->setColumnSpecs(columnSpecs());
    const GroupScheduleQuery query = GroupScheduleListQuery(ChosenIdList(), year(), month());
    DS->setQuery(db, query.select, query.bindings);
    DS->open(defaultOrder);
    // Recorded only after open succeeded; if it throws, m_openPeriod still names the period opened
    // before.
    m_openPeriod = period;
    // The stored layout is loaded once, after the first open. Loading it at each reopen would undo
    // column changes the user has made since.
    if (!m_layoutLoaded) {
        m_layoutLoaded = true;
        DS->loadSaveLayout(objectName(), QString::fromUtf16(GridName), GridLoad);
        applyFixedColumns();
    }
    if (!marks.isEmpty()) {
        // Marks of rows that are gone are dropped.
        QSet<int> present;
        const int keyColumn = DS->model()->keyColumn();
        DS->model()->forEachRow([&](const QVariantList &values) {
            present.insert(values.at(keyColumn).toInt());
            return true;
        });
        for (const QVariant &mark : marks)
            if (present.contains(mark.toInt()))
                DS->model()->setKeyMarked(mark, true);
    }
    // Without a key, or when its row is no longer there, the current row stays where open left it.
    if (currentKey.isValid())
        if (const std::optional<int> row = DS->model()->rowOfKey(currentKey))
            DS->setCurrentRow(*row);
}

// Moves the period by whole months through the first day of the month, so year ends need no
// special case: January 2024 with -1 becomes December 2023. A step beyond the spin box's limits,
// such as December 2050 with 1, changes nothing.
void TTMRF7::stepMonth(int direction)
{
    DS->finishEditing();
    QDate first = QDate(year(), month(), 1).addMonths(direction);
    if (first.year() < EROK->minimum() || first.year() > EROK->maximum())
        return;
    // Two fields change for one step. Without the flag, going from January 2024 to December 2023
    // would first refresh for January 2023, running EnsureMonthRows for a month nobody asked for.
    m_settingPeriod = true;
    EROK->setValue(first.year());
    EMC->setCurrentIndex(first.month() - 1);
    m_settingPeriod = false;
    USTAW_QS();
}

void TTMRF7::S1Click()
{
    stepMonth(-1);
}

void TTMRF7::S2Click()
{
    stepMonth(1);
}

// Switches between the two views by swapping column pairs. When the requested view is already
// shown, the columns are left alone and only captions and the generate button are set again, so
// callers may ask for a view without checking.
void TTMRF7::setExecutionView(bool execution)
{
    if (m_execution != execution) {
        DS->finishEditing();
        // Each column of the view shown gives way to its counterpart, which
        // takes its place, width and visibility.
        for (const auto &[schedule, actual] : viewPairs()) {
            const QString &from = execution ? schedule : actual;
            const QString &to = execution ? actual : schedule;
            // A pair is skipped unless both of its fields exist in the grid, so a column is never
            // hidden without a replacement.
            if (DS->columnOf(from) < 0 || DS->columnOf(to) < 0)
                continue;
            // Visibility and width are read before anything moves, since the last step hides the
            // source column. A day column the user has hidden therefore stays hidden in the other
            // view too: hiding TMR_1H keeps TMR_1C1 hidden after the switch.
            const bool visible = DS->isColumnVisible(from);
            const int width = DS->columnWidth(from);
            DS->moveColumn(to, int(DS->fieldsInDisplayOrder().indexOf(from)));
            DS->setColumnVisible(to, visible);
            // A width of 0 is not passed on; the counterpart then keeps its own.
            if (width > 0)
                DS->setColumnWidth(to, width);
            DS->setColumnVisible(from, false);
        }
        m_execution = execution;
        // The fixed boundary is held by field name, and the swap may have replaced that field.
        // With the default columns the fifth visible one is TMR_H in the schedule view and TMR_C
        // in the execution view.
        applyFixedColumns();
    }
    Bwykonanie->setText(m_execution ? u"Harmonogram"_s : u"Wykonanie"_s);
    BitBtn7->setVisible(!m_execution);
    setWindowTitle(m_execution ? ServiceCaption(u"Wykonanie"_s, objectName())
                               : ServiceCaption(u"Harmonogramowanie"_s, objectName()));
    // Repaints even where no column moved, because the colours of day cells depend on m_execution
    // as well as on the data.
    DS->view()->viewport()->update();
}

void TTMRF7::Wykonanie()
{
    setExecutionView(!m_execution);
}

// Recomputes the fixed boundary from the columns now visible, so it has to run after each change
// of visibility or order. An empty field name means nothing is fixed, which is also the choice
// when five or fewer columns are shown, as fixing them would leave none to scroll.
void TTMRF7::applyFixedColumns()
{
    const QStringList shown = DS->fieldsInDisplayOrder(true);
    DS->setFixedField(AZablokowane->isChecked() && shown.size() > frozenColumns ? shown.at(frozenColumns - 1)
                                                                                : QString());
}

// Gives the background of one cell, or nothing for the grid's normal colour. Employee columns show
// approval, day columns show the calendar and, in the execution view, the marks; month totals are
// no day fields and stay plain.
std::optional<WindowsColor> TTMRF7::cellColor(int row, int column) const
{
    const GridQueryModel *model = DS->model();
    const QString field = model->fieldName(column);
    if (field.startsWith(u"KON_"_s)) {
        if (!model->value(row, u"TMR_NICK_ZATW"_s).toString().isEmpty())
            return approvedColor;
        return std::nullopt;
    }
    const std::optional<DayField> day = ParseDayField(field);
    if (!day)
        return std::nullopt;
    std::optional<WindowsColor> color;
    // The calendar is the company's, so a given day gets the same base colour in every row.
    const QString dayType = m_calendar.day(day->day).HG;
    if (dayType == u"100"_s)
        color = missingDayColor;
    else if (dayType == u"0"_s)
        color = closedDayColor;
    else if (dayType == u"2"_s)
        color = dayOffColor;
    else if (dayType == u"3"_s)
        color = holidayColor;
    if (m_execution) {
        // The marks are tested after the calendar and replace its colour, with the first one
        // tested last so that it wins: 01 gives the second mark's colour, 10 and 11 the first's,
        // and 00 leaves the calendar's. The size checks keep at() off short or empty texts.
        const QString type = model->value(row, dayField(day->day, u"TYP")).toString();
        if (type.size() >= 2 && type.at(1) == u'1')
            color = secondMarkColor;
        if (!type.isEmpty() && type.at(0) == u'1')
            color = firstMarkColor;
    }
    return color;
}

// Stores one typed cell under the current user's nick, with the night window and overtime mode
// read at this showing. The scope guard rereads the rows even when the write throws, so a refused
// value does not stay on screen; the exception then goes on to the caller.
void TTMRF7::writeCell(const QVariant &rowKey, const QString &field, const QVariant &value)
{
    const GroupScheduleEdit edit{m_night, m_mode, wSYSTEM.get(SystemSlot::Nick)};
    // Whatever the outcome, the grid shows the row as stored.
    const auto reread = qScopeGuard([this] { DS->model()->rereadRows(); });
    WriteGroupScheduleCell(dataModule().POLACZENIE(), rowKey.toInt(), field, value, edit);
}

// Decides which employees an action covers: the marked rows in the order shown, else the current
// row, else none. Ids and names are copied out, so the list stays valid when the grid is reopened.
QList<GroupScheduleRow> TTMRF7::actionRows() const
{
    const GridQueryModel *model = DS->model();
    QList<GroupScheduleRow> rows;
    if (!model->isOpen() || model->totalRowCount() == 0)
        return rows;
    QList<int> positions;
    // The cast is there because rowOfKey is not a const method. Marks whose row is not found are
    // left out, and if that leaves nothing the current row is used.
    for (const QVariant &mark : model->markedKeysInRowOrder())
        if (const std::optional<int> row = const_cast<GridQueryModel *>(model)->rowOfKey(mark))
            positions.append(*row);
    if (positions.isEmpty() && DS->currentRow() >= 0)
        positions.append(DS->currentRow());
    for (const int row : std::as_const(positions))
        rows.append({model->value(row, u"KON_ID"_s).toInt(), model->value(row, u"KON_NAZWA1"_s).toString(),
                     model->value(row, u"KON_NAZWA2"_s).toString()});
    return rows;
}

// The common frame of the actions on rows: write the pending edit, collect the rows, run the
// action, then reopen on the same key. With no rows neither the action nor the reopening happens.
void TTMRF7::runOnActionRows(const std::function<void(const QList<GroupScheduleRow> &)> &action)
{
    DS->finishEditing();
    const QList<GroupScheduleRow> rows = actionRows();
    if (rows.isEmpty())
        return;
    const QVariant current = DS->currentKey();
    try {
        action(rows);
    } catch (...) {
        reportCurrentException();
    }
    // In a try block of its own, so the grid is read again even after the action failed; part of
    // its rows may have been changed before the error.
    try {
        reopen(current);
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF7::GenerujHarmonogram()
{
    if (!CheckWriteRight())
        return;
    // Uses the calendar loaded by USTAW_QS, which belongs to the same year and month as the fields
    // as long as that refresh succeeded.
    runOnActionRows([this](const QList<GroupScheduleRow> &rows) {
        GenerateGroupSchedules(dataModule().POLACZENIE(), rows, year(), month(), m_calendar, wSYSTEM.get(SystemSlot::Nick));
    });
}

void TTMRF7::setApproval(bool approve)
{
    runOnActionRows([this, approve](const QList<GroupScheduleRow> &rows) {
        SetGroupScheduleApproval(dataModule().POLACZENIE(), rows, year(), month(), approve,
                                 wSYSTEM.get(SystemSlot::Nick));
    });
}

void TTMRF7::Zatwierdz()
{
    setApproval(true);
}

void TTMRF7::Odtwierdz()
{
    setApproval(false);
}

// Passes only the year on, so the month chosen in the window does not limit what is verified.
void TTMRF7::Weryfikuj()
{
    if (!CheckWriteRight())
        return;
    runOnActionRows([this](const QList<GroupScheduleRow> &rows) {
        VerifyGroupSchedules(dataModule().POLACZENIE(), rows, year());
    });
}

// Works on the current row alone and ignores marks, unlike the other row actions. Nothing is
// deleted unless the question is confirmed.
void TTMRF7::Kasuj()
{
    if (!administrator())
        return;
    DS->finishEditing();
    const int row = DS->currentRow();
    if (!DS->model()->isOpen() || row < 0)
        return;
    const GridQueryModel *model = DS->model();
    Message question;
    question.kind = MessageKind::Question;
    question.caption = u"Kasowanie harmonogramu"_s;
    question.text = u"Czy skasować harmonogram dla "_s + model->value(row, u"KON_NAZWA1"_s).toString() + u' '
        + model->value(row, u"KON_NAZWA2"_s).toString();
    question.icon = MessageIcon::Warning;
    question.taskModal = true;
    if (!askDestructive(question))
        return;
    try {
        // The key is taken before the deletion, because reopen needs the positions of the old rows
        // and the deletion needs the key itself.
        const QVariant deleted = model->keyAt(row);
        DeleteGroupScheduleRow(dataModule().POLACZENIE(), deleted.toInt());
        // The model would otherwise still report the deleted key among its marks when reopen
        // collects them.
        DS->model()->setKeyMarked(deleted, false);
        // The model still holds the rows as they were, so row + 1 is the neighbour below. Deleting
        // the last of three rows, position 2, finds none there and goes to position 1; when no row
        // is left, the key is invalid and reopen sets no position.
        const QVariant next = model->keyAt(row + 1).isValid() ? model->keyAt(row + 1) : model->keyAt(row - 1);
        reopen(next);
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF7::Harmonogram()
{
    DS->finishEditing();
    const int row = DS->currentRow();
    if (!DS->model()->isOpen() || row < 0)
        return;
    // Declared outside the card's block so that it outlives the card, which keeps a pointer to it.
    EmployeeRowNavigator navigator(DS);
    {
        timerecords::TTMRF3 card(this);
        card.KON_ID = DS->model()->value(row, u"KON_ID"_s).toInt();
        card.TRYB = 1;
        card.ROK = year();
        card.MC = month();
        card.ZS_Przewin = &navigator;
        showModal(card);
    }
    try {
        // The card has been destroyed by now. The key is read only here, so the grid stays on the
        // row the user stepped to in the card, not the one it was opened from.
        reopen(DS->currentKey());
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF7::Excel()
{
    DS->finishEditing();
    ExportGridToExcel(*DS, false);
}

QWidget *TTMRF7::reportParent()
{
    return LibraryReportParent(this);
}

void TTMRF7::WydrukEwidencji()
{
    DS->finishEditing();
    const QList<GroupScheduleRow> rows = actionRows();
    if (rows.isEmpty())
        return;
    m_sheet.ROK = year();
    m_sheet.MC = month();
    // The report object is a member used again for each print, so the previous run's employees
    // must be cleared first.
    m_sheet.KON_TID.clear();
    for (const GroupScheduleRow &row : rows)
        m_sheet.KON_TID.append(row.employeeId);
    try {
        const ReportDocument document = m_sheet.build(dataModule().POLACZENIE(), QtTextMeasure());
        previewReport(document, reportParent());
    } catch (...) {
        reportCurrentException();
    }
}

// Prints for all chosen employees, not for the marked rows, in the grid's current sort order.
void TTMRF7::WydrukHarmonogramu()
{
    DS->finishEditing();
    m_sheets.ROK = year();
    m_sheets.MC = month();
    m_sheets.SORT = DS->orderFields();
    try {
        const ReportDocument document = m_sheets.build(dataModule().POLACZENIE(), QtTextMeasure(), ChosenIdList());
        previewReport(document, reportParent());
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF7::WydrukHarmonogramuCalosc()
{
    DS->finishEditing();
    GridQueryModel *model = DS->model();
    if (!model->isOpen() || model->totalRowCount() == 0)
        return;
    // Remembered as a key and restored at the end, also after an error, so that reading through
    // the rows does not cost the user their place.
    const QVariant current = DS->currentKey();
    m_overview.ROK = year();
    m_overview.MC = month();
    m_overview.SORTOWANIE = DS->orderFields();
    m_overview.KON_TID.clear();
    // The field's position is looked up once, since the callback gets each row as a plain list of
    // values.
    try {
        // The marked rows' employees, every row's when none is marked.
        const int employee = model->fieldIndex(u"KON_ID"_s);
        const auto take = [&](const QVariantList &values) {
            m_overview.KON_TID.append(values.at(employee).toInt());
            return true;
        };
        if (model->markedCount() > 0)
            model->forEachMarkedRow(take);
        else
            model->forEachRow(take);
        const ReportDocument document = m_overview.build(dataModule().POLACZENIE(), QtTextMeasure());
        previewReport(document, reportParent());
    } catch (...) {
        reportCurrentException();
    }
    if (const std::optional<int> row = current.isValid() ? model->rowOfKey(current) : std::nullopt)
        DS->setCurrentRow(*row);
}

// Prints by unit and period, as the export does, so an empty grid does not
// stop it.
void TTMRF7::KartaEwidencji()
{
    DS->finishEditing();
    GridQueryModel *model = DS->model();
    const QVariant current = DS->currentKey();
    try {
        PrintMonthCard(this);
    } catch (...) {
        reportCurrentException();
    }
    if (const std::optional<int> row = current.isValid() ? model->rowOfKey(current) : std::nullopt)
        DS->setCurrentRow(*row);
}

void TTMRF7::WydrukListyObecnosci()
{
    DS->finishEditing();
    m_attendance.ROK = year();
    m_attendance.MC = month();
    m_attendance.SORT = DS->orderFields();
    try {
        // Each page its own preview, the next when the previous one closes.
        const QList<ReportDocument> pages =
            m_attendance.build(dataModule().POLACZENIE(), QtTextMeasure(), ChosenIdList());
        // An exception in one preview ends the loop, so the pages after it are not shown.
        for (const ReportDocument &page : pages)
            previewReport(page, reportParent());
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF7::WydrukEwidencjiRoczny()
{
    DS->finishEditing();
    const QList<GroupScheduleRow> rows = actionRows();
    if (rows.isEmpty())
        return;
    const QVariant current = DS->currentKey();
    m_yearlyCard.ROK = year();
    // A single employee's card opens in a preview; with two or more, preview is false and
    // PreviewOrPrint takes its other path for each card.
    const bool preview = rows.size() == 1;
    try {
        ProgressRun progress(u"Generowanie harmonogramu"_s, int(rows.size()), true);
        for (const GroupScheduleRow &row : rows) {
            // Asked before each card is built, so a cancelled run stops without starting the next
            // employee. A false result from PreviewOrPrint ends the run as well.
            if (progress.step())
                break;
            m_yearlyCard.KON_ID = row.employeeId;
            if (!PreviewOrPrint(m_yearlyCard.build(dataModule().POLACZENIE(), QtTextMeasure()), preview,
                                reportParent()))
                break;
        }
    } catch (...) {
        reportCurrentException();
    }
    if (const std::optional<int> row = current.isValid() ? DS->model()->rowOfKey(current) : std::nullopt)
        DS->setCurrentRow(*row);
}

void TTMRF7::Ekran()
{
    // The boundary is lifted before the dialog and worked out again after it, because showing or
    // hiding columns changes which one is fifth.
    DS->setFixedField({});
    DS->showVisibleColumnsDialog();
    applyFixedColumns();
}

// The argument is not needed: applyFixedColumns reads the action's checked state itself.
void TTMRF7::ZablokowaneKolumny(bool)
{
    applyFixedColumns();
}

// Returns to the schedule view first, because stored layouts describe that arrangement, and goes
// back to the user's view at the end, even after an error.
void TTMRF7::PrzywrocUklad()
{
    const bool execution = m_execution;
    setExecutionView(false);
    try {
        // The key must be read before the model closes. Since reopen finds the model closed, it
        // keeps no marks, so restoring the layout also clears them.
        const QVariant current = DS->currentKey();
        DS->model()->close();
        reopen(current);
        if (!DS->loadSaveLayout(objectName(), QString::fromUtf16(GridName), GridResetToForm)) {
            // No form layout is stored: the columns as the window made them.
            const QStringList fields = DS->fieldNames();
            // Filling the places from the left works in one pass: when field i moves to place i,
            // places 0 to i - 1 are already final and are not disturbed.
            for (int i = 0; i < fields.size(); ++i)
                DS->moveColumn(fields.at(i), i);
            DS->applyColumnSpecs();
        }
    } catch (...) {
        reportCurrentException();
    }
    setExecutionView(execution);
    // Needed although setExecutionView does the same: when the window was in the schedule view,
    // that call changes no columns and so skips the fixed boundary, which the restored layout may
    // have moved.
    applyFixedColumns();
}

// The same window serves each call, so its period, layout and report objects carry over between
// showings; what must start afresh belongs in showEvent, not in the constructor.
TTMRF7 &TMRF7()
{
    return keptWindow<TTMRF7>();
}

} // namespace tmr::modulelib
