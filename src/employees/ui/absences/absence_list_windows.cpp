/*
 * Shows employee absences in two modal lists, one for a single employee and one register across
 * employees, on a common base that owns the grid, the filters and the printing. The derived
 * constructors add their actions and column descriptions and then call buildLayout; showing the
 * window resets the range and dates and loads the rows. Loading runs through USTAWQS, which reads
 * the filter controls, takes query and row filters from the derived class, reopens the grid and
 * goes back to the wanted record. Editing passes through an opener that returns the id of the
 * absence it closed on, and the list is then loaded again around that id. Hiding the window closes
 * the query, so the rows last for one showing.
 */
#include "employees/ui/absences/absence_list_windows.h"

#include "employees/ui/list_colours.h"
#include "employees/absences/absence_rules.h"
#include "employees/ui/absences/absence_editor_window.h"
#include "employees/ui/window_openers.h"
#include "employees/ui/window_pickers.h"
#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_print.h"
#include "foundation/grid/list_window_rules.h"
#include "foundation/print/line_printer.h"
#include "foundation/print/table_printer.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/modal/menu_runner.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "foundation/ui/print/report_templates.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/rows/held_messages.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// Row colours (blue in the high byte): current and marked, current, marked.
constexpr WindowsColor currentMarkedColor = 0xFF8000;
// Read as blue, green, red, this is FF, FF, 00: cyan, where the web order of the same digits would
// give yellow. The marked colour below is blue ED, green BD, red 94, a pale blue.
constexpr WindowsColor currentColor = 0xFFFF00;
constexpr WindowsColor markedColor = 0xEDBD94;

// The fixed line of the grid prints of the lists.
const QString printSignature = u"Wydrukowano w systemie ORB"_s;

// The result goes into EOd and EDo, where filter() reads it back with parseDate, so the format has
// to stay one that parseDate accepts. An invalid date gives an empty string.
QString dateText(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace

// ================================================================ shared

AbsenceListWindow::AbsenceListWindow(QWidget *parent)
    : QDialog(parent)
{
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setReadOnly(true);
    DS->setMultiSelect(true);
    // With a key field USTAWQS can find the same record after a reload, when its row number may
    // have changed.
    DS->model()->setKeyField(QString::fromUtf16(AbsenceListKey));
    GridAppearance appearance = DS->appearance();
    appearance.color = MoneyGreen;
    DS->setAppearance(appearance);
    // The colour is worked out from the current row and the marks at the moment of asking and is
    // stored nowhere, so a change of either needs a repaint; updateMarks and the currentRowChanged
    // connection below request it. The combined case has to be tested first, or a row both current
    // and marked would take the plain current colour.
    DS->setCellColor([this](int row, int) -> std::optional<WindowsColor> {
        const bool current = row == DS->currentRow();
        const bool marked = DS->model()->isMarked(row);
        if (current && marked)
            return currentMarkedColor;
        if (current)
            return currentColor;
        if (marked)
            return markedColor;
        // Record numbers count from 1: odd ones on the tool-tip colour.
        return row % 2 == 0 ? InfoBackground : clWhite;
    });
    // Owned by the window and lent to the editor as a raw pointer in openEditor, so it has to
    // outlive that modal call.
    m_navigator = std::make_unique<DataGridNavigator>(DS);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(u"ToolBar"_s);
    AEdytuj = new QAction(u"Edytuj"_s, this);
    AKarta = new QAction(u"Karta zasiłkowa"_s, this);
    AEkranu = new QAction(u"Ekranu"_s, this);

    RUrlopy = new QRadioButton(u"Urlopy"_s, this);
    RZasilki = new QRadioButton(u"Zasiłki"_s, this);
    RUrlopy->setChecked(true);
    // At this point the five radio buttons share one parent. Without the two groups Qt would treat
    // them as a single exclusive set, and checking RBiezace would clear RUrlopy.
    auto *types = new QButtonGroup(this);
    types->addButton(RUrlopy);
    types->addButton(RZasilki);
    RBiezace = new QRadioButton(u"bieżące"_s, this);
    RHistoryczne = new QRadioButton(u"historyczne od :"_s, this);
    RWszystkie = new QRadioButton(u"wszystkie"_s, this);
    RBiezace->setChecked(true);
    auto *ranges = new QButtonGroup(this);
    ranges->addButton(RBiezace);
    ranges->addButton(RHistoryczne);
    ranges->addButton(RWszystkie);
    EOd = new QLineEdit(this);
    EDo = new QLineEdit(this);
    for (QLineEdit *edit : {EOd, EDo})
        edit->setReadOnly(true);
    BOd = new QToolButton(this);
    BDo = new QToolButton(this);
    for (QToolButton *button : {BOd, BDo})
        button->setText(u"..."_s);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(u"Pomoc"_s, this), 1);
    LIlosc = new QLabel(u"ilość rekordów"_s, this);
    LOznaczone = new QLabel(u"oznaczonych"_s, this);
    StatusBar1->addPermanentWidget(LIlosc);
    StatusBar1->addPermanentWidget(LOznaczone);

    // The signal is clicked and not toggled: a change of choice toggles two buttons and would load
    // the list twice, and the setChecked in showEvent would load it as well. The lambda drops the
    // signal's bool, which would otherwise arrive in USTAWQS as a key.
    for (QRadioButton *radio : {RUrlopy, RZasilki, RBiezace, RHistoryczne, RWszystkie})
        connect(radio, &QRadioButton::clicked, this, [this] { USTAWQS(); });
    connect(BOd, &QToolButton::clicked, this, [this] { pick(EOd); });
    connect(BDo, &QToolButton::clicked, this, [this] { pick(EDo); });
    // Enter on a row edits it, as "Edytuj" does; a double click shows it.
    ShowActionKey(AEdytuj, Qt::Key_Enter);
    connect(DS, &DataGrid::rowEntered, this, &AbsenceListWindow::Edytuj);
    AddCommandMenuKey(this, ToolBar);
    connect(AEdytuj, &QAction::triggered, this, &AbsenceListWindow::Edytuj);
    connect(AKarta, &QAction::triggered, this, &AbsenceListWindow::KartaZasilkowa);
    connect(AEkranu, &QAction::triggered, this, &AbsenceListWindow::Ekranu);
    connect(DS, &DataGrid::rowActivated, this, &AbsenceListWindow::Podglad);
    connect(DS->model(), &GridQueryModel::marksChanged, this, &AbsenceListWindow::updateMarks);
    // The colour covers the whole row, so both the row left and the row entered have to be painted
    // again.
    connect(DS, &DataGrid::currentRowChanged, this, [this] { DS->view()->viewport()->update(); });

    // KartaZasilkowa prints through this member and does not call PrintReportTemplate directly, so
    // another function can be put in its place.
    printTemplate = &PrintReportTemplate;
}

// Defined here because deleting the navigator held by the unique_ptr needs its complete type.
AbsenceListWindow::~AbsenceListWindow() = default;

// Called once, from the derived constructor, since the search panel is made there; Qt refuses a
// second top layout on the same window. Adding the radio buttons and date fields to the group
// boxes also makes those boxes their parents. With a null search the status bar follows the grid
// directly.
void AbsenceListWindow::buildLayout(QWidget *search)
{
    auto *filters = new QHBoxLayout;
    auto *typeBox = new QGroupBox(this);
    auto *typeLayout = new QHBoxLayout(typeBox);
    typeLayout->addWidget(RUrlopy);
    typeLayout->addWidget(RZasilki);
    auto *rangeBox = new QGroupBox(this);
    auto *rangeLayout = new QHBoxLayout(rangeBox);
    rangeLayout->addWidget(RBiezace);
    rangeLayout->addWidget(RHistoryczne);
    rangeLayout->addWidget(EOd);
    rangeLayout->addWidget(BOd);
    rangeLayout->addWidget(new QLabel(u"do"_s, this));
    rangeLayout->addWidget(EDo);
    rangeLayout->addWidget(BDo);
    rangeLayout->addWidget(RWszystkie);
    filters->addWidget(typeBox);
    filters->addWidget(rangeBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar);
    layout->addLayout(filters);
    layout->addWidget(DS, 1);
    if (search)
        layout->addWidget(search);
    layout->addWidget(StatusBar1);
}

// The kind is 1 for sickness-type and 0 for vacation-type absences, and the current range is the
// fallback when neither other range is checked. The dates are filled in whatever the range, and
// text that doesn't parse becomes a null date. For example RZasilki and RHistoryczne with
// 2024-03-01 and 2024-03-31 give typ 1, Historic and those two dates.
AbsenceListFilter AbsenceListWindow::filter() const
{
    AbsenceListFilter f;
    f.typ = RZasilki->isChecked() ? 1 : 0;
    f.range = RHistoryczne->isChecked() ? AbsenceRange::Historic
        : RWszystkie->isChecked()       ? AbsenceRange::All
                                        : AbsenceRange::Current;
    f.from = parseDate(EOd->text().trimmed()).value_or(QDate());
    f.to = parseDate(EDo->text().trimmed()).value_or(QDate());
    return f;
}

// Loads the list again and returns to the record of the given key, or with no valid key to the one
// that was current. Errors are reported here and don't reach the caller, and the counters and the
// card action are brought up to date after a failure too.
void AbsenceListWindow::USTAWQS(const QVariant &key)
{
    // A typed date that is no date leaves the list as it is.
    if (!FilterDate(EOd) || !FilterDate(EDo))
        return;
    // Taken before setQuery and open replace the rows, while the current record is still known.
    const QVariant target = key.isValid() ? key : DS->currentKey();
    try {
        const AbsenceListQuery query = listQuery();
        DS->setQuery(dataModule().POLACZENIE(), query.select, query.bindings);
        DS->model()->setRowFilters(rowFilters());
        DS->open(u"UPR_OD"_s);
        // Done after the first successful open, because the columns come from the query; if open
        // throws, the flag stays false and the next load tries again. firstOpened comes second so
        // that a stored layout is applied over the default arrangement and not overwritten by it.
        if (!m_arranged) {
            m_arranged = true;
            ShowDescribedColumns(*DS);
            firstOpened();
        }
        if (target.isValid())
            if (const std::optional<int> row = DS->model()->rowOfKey(target))
                DS->setCurrentRow(*row);
    } catch (...) {
        reportCurrentException();
    }
    // A list that failed to open counts as 0 rows, where asking a closed model for its rows would
    // have no meaning.
    LIlosc->setText(u"Ilość : "_s + QString::number(DS->model()->isOpen() ? DS->model()->totalRowCount() : 0));
    updateMarks();
    AKarta->setVisible(BenefitCardOffered(filter()));
}

// Columns are placed from left to right, so a later move doesn't disturb a position already
// filled. With query fields UPR_ID, UPR_DO, UPR_OD and described UPR_OD, UPR_DO, the first move
// gives UPR_OD, UPR_ID, UPR_DO, the second UPR_OD, UPR_DO, UPR_ID, and UPR_ID is then hidden. A
// field whose description is marked not visible is hidden as well.
void ShowDescribedColumns(DataGrid &grid)
{
    // The query's fields come in its own order: the described columns are
    // shown in theirs, the others (keys, flags) hidden.
    QStringList described;
    for (const GridColumnSpec &spec : grid.model()->columnSpecs())
        if (spec.visible)
            described.append(spec.field);
    for (qsizetype i = 0; i < described.size(); ++i)
        grid.moveColumn(described.at(i), int(i));
    for (const QString &field : grid.fieldNames())
        if (!described.contains(field, Qt::CaseInsensitive))
            grid.setColumnVisible(field, false);
}

// Runs on a change of marks and at the end of USTAWQS, so the count also matches the rows after a
// reload.
void AbsenceListWindow::updateMarks()
{
    LOznaczone->setText(u"Oznaczonych "_s + QString::number(DS->model()->markedCount()));
    DS->view()->viewport()->update();
}

// Gives an invalid QVariant when the list is closed or has no current row. The commands read
// UPR_ID first and take an invalid value as nothing to act on; other fields then convert to 0 or
// an empty string.
QVariant AbsenceListWindow::currentValue(const QString &field) const
{
    const int row = DS->currentRow();
    if (!DS->model()->isOpen() || row < 0 || row >= DS->model()->totalRowCount())
        return {};
    return DS->model()->value(row, field);
}

// An id of 0 asks for a new absence of kind typ; mode is 1 to view and 2 to edit. Without a
// registered opener nothing happens and the list isn't reloaded.
void AbsenceListWindow::openEditor(int id, int typ, int mode, int employeeId)
{
    const auto editor = opener(AbsenceEditorOpener);
    if (!editor)
        return;
    AbsenceEditorCall call;
    call.ID = id;
    call.TYP = typ;
    call.TRYB = mode;
    call.KON_ID = employeeId;
    call.Z_Przewin = m_navigator.get();
    const int shown = editor(this, call);
    // The editor may close on another absence than it was opened with, as it can move through the
    // list by the navigator, so the returned id decides the row. A 0, for a new absence not saved,
    // becomes an invalid key, and USTAWQS stays with the row that was current.
    USTAWQS(shown ? QVariant(shown) : QVariant());
}

void AbsenceListWindow::Edytuj()
{
    const QVariant id = currentValue(u"UPR_ID"_s);
    // A user who may only view gets the absence for viewing.
    if (id.isValid())
        openEditor(id.toInt(), currentValue(u"UPR_TYP"_s).toInt(), MayWriteData() ? 2 : 1, rowEmployee());
}

// Opens in mode 1 whatever the user's rights, unlike Edytuj.
void AbsenceListWindow::Podglad()
{
    const QVariant id = currentValue(u"UPR_ID"_s);
    if (id.isValid())
        openEditor(id.toInt(), currentValue(u"UPR_TYP"_s).toInt(), 1, rowEmployee());
}

void AbsenceListWindow::KartaZasilkowa()
{
    const QVariant id = currentValue(u"UPR_ID"_s);
    if (!id.isValid())
        return;
    const int employeeId = rowEmployee();
    // The card's year is that of the absence's first day: one from 2023-12-28 to 2024-01-05 prints
    // the card for 2023.
    const int year = db::toDateTime(currentValue(u"UPR_OD"_s)).date().year();
    // A failed re-link prints the card with the links as they are.
    RelinkAbsencesToContracts(dataModule().POLACZENIE(), employeeId, year);
    // The report's parameters go by position in the shared wPARAM: 0 the employee, 1 the year, 2
    // the register. Clearing first keeps values left by an earlier use out of this print, and the
    // slots have to be filled before printTemplate is called.
    wPARAM.clear();
    wPARAM.set(0, QString::number(employeeId));
    wPARAM.set(1, QString::number(year));
    wPARAM.set(2, BenefitCardRegister(currentValue(u"ULG_REJESTR"_s)));
    ReportTemplateCall call;
    call.templateName = u"KartaZasilkowa.fr3"_s;
    call.currency = u"PLN"_s;
    call.printerIndex = -1;
    call.copies = 1;
    call.preview = true;
    printTemplate(call);
}

void AbsenceListWindow::Ekranu()
{
    try {
        // Columns are left out of this local table, so the grid on the screen keeps them.
        PrintTable table = DS->printTable();
        LeaveOutUnprinted(table, m_unprinted);
        DrukujTabeleX(TDRUK::instance(), table, windowTitle(), totalColumns(), 0, false);
    } catch (...) {
        reportCurrentException();
    }
}

// The picker starts at the date in the field, or at today if the text doesn't parse. An invalid
// result leaves the field as it was. The list reloads at once just in the historic range; in the
// others the new date waits in the field for the next USTAWQS.
void AbsenceListWindow::pick(QLineEdit *edit)
{
    const QDate chosen = PickDate(parseDate(edit->text().trimmed()).value_or(workstationToday()));
    if (!chosen.isValid())
        return;
    edit->setText(dateText(chosen));
    if (RHistoryczne->isChecked())
        USTAWQS();
}

// Starts from the current range and today's dates at each showing, while the choice between
// RUrlopy and RZasilki is kept. The caption is made here and not in the constructor because it can
// depend on the employee set just before showing. USTAWQS comes last, since it reads the controls
// set above it.
void AbsenceListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(ServiceCaption(baseCaption(), objectName()));
    RBiezace->setChecked(true);
    const QString today = dateText(workstationToday());
    EOd->setText(today);
    EDo->setText(today);
    USTAWQS();
}

void AbsenceListWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    DS->model()->close();
}

// ================================================================ TPLACEF16

TPLACEF16::TPLACEF16(QWidget *parent)
    : AbsenceListWindow(parent)
{
    setObjectName(u"PLACEF16"_s);
    ANowyUrlop = new QAction(u"Nowy urlop"_s, this);
    ANowyZasilek = new QAction(u"Nowy zasiłek"_s, this);
    AKopiuj = new QAction(u"Kopiuj"_s, this);
    AKasuj = new QAction(u"Kasuj"_s, this);
    APrzerwy = new QAction(u"Przerwy"_s, this);
    APrzerwy->setEnabled(false);
    ToolBar->addActions({ANowyUrlop, ANowyZasilek, AEdytuj, AKopiuj, AKasuj, APrzerwy, AKarta, AEkranu});
    SetActionKey(ANowyUrlop, Qt::Key_Insert);
    SetActionKey(AKasuj, Qt::CTRL | Qt::Key_Delete);

    GridColumnSpec podstawa = ColumnSpec(u"UPR_PODST"_s, u"Podstawa"_s, 80);
    GridColumnSpec kwota = ColumnSpec(u"UPR_KWOTA"_s, u"Kwota"_s, 80);
    // The loop works through pointers so that the two named specs themselves change, before the
    // list below copies them.
    for (GridColumnSpec *spec : {&podstawa, &kwota}) {
        spec->displayFormat = u"## ##0.00"_s;
        spec->kind = GridFieldKind::Float;
    }
    GridColumnSpec ciag = ColumnSpec(u"UPR_CIAG"_s, u"Ciągłość"_s, 60);
    ciag.checkBox = true;
    QList<GridColumnSpec> specs{
        ColumnSpec(u"UPR_OD"_s, u"Data od"_s, 80),
        ColumnSpec(u"UPR_DO"_s, u"Data do"_s, 80),
        ColumnSpec(u"UPR_DNI"_s, u"Ilość dni"_s, 60),
        ColumnSpec(u"UPR_GODZ"_s, u"Ilość godzin"_s, 70),
        podstawa,
        kwota,
        ColumnSpec(u"UPR_DATA"_s, u"Data wypłaty"_s, 80),
        ciag,
        ColumnSpec(u"UPR_PROC"_s, u"% zasiłku"_s, 60),
        ColumnSpec(u"UPR_ZUS"_s, u"Kod ZUS"_s, 60),
        ColumnSpec(u"NAZWA"_s, u"Nazwa"_s, 200),
    };
    DS->setColumnSpecs(specs);
    DS->setOrderFields(u"UPR_OD"_s);
    buildLayout();
    resize(900, 500);

    connect(ANowyUrlop, &QAction::triggered, this, &TPLACEF16::NowyUrlop);
    connect(ANowyZasilek, &QAction::triggered, this, &TPLACEF16::NowyZasilek);
    connect(AKasuj, &QAction::triggered, this, &TPLACEF16::Kasuj);
    connect(DS, &DataGrid::emptyAreaClicked, this, [this] { DS->showVisibleColumnsDialog(); });
}

// Both names are trimmed, so padding from the database doesn't widen the caption. If the employee
// isn't found or the query fails, the bare label is returned and the window still opens.
QString TPLACEF16::baseCaption() const
{
    try {
        db::Query q(dataModule().POLACZENIE(),
                    u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE (KON_ID = :KON_ID) "_s);
        q.bind(u":KON_ID"_s, KON_ID).exec();
        if (q.next())
            return u"Pracownik : "_s + q.value(0).toString().trimmed() + u" "_s + q.value(1).toString().trimmed();
    } catch (...) {
        reportCurrentException();
    }
    return u"Pracownik : "_s;
}

AbsenceListQuery TPLACEF16::listQuery() const
{
    return EmployeeAbsencesQuery(KON_ID, filter());
}

// The right to write is asked again at each showing. AEdytuj is not switched off with the others,
// because for a user without the right it opens the absence for viewing.
void TPLACEF16::showEvent(QShowEvent *event)
{
    AbsenceListWindow::showEvent(event);
    const bool writer = MayWriteData();
    for (QAction *action : {ANowyUrlop, ANowyZasilek, AKasuj})
        action->setEnabled(writer);
}

// The right is checked again here, as the state of the action dates from the last showing. The
// employee is the window's KON_ID and not that of a row, so a first absence can be entered in an
// empty list.
void TPLACEF16::NowyUrlop()
{
    if (CheckWriteRight())
        openEditor(0, 0, 2, KON_ID);
}

void TPLACEF16::NowyZasilek()
{
    if (CheckWriteRight())
        openEditor(0, 1, 2, KON_ID);
}

// The tests run from cheapest to final: a current row, the right to write, no approval, the user's
// consent. Only then is the database touched.
void TPLACEF16::Kasuj()
{
    const QVariant id = currentValue(u"UPR_ID"_s);
    if (!id.isValid() || !CheckWriteRight())
        return;
    // A non-blank UPR_NICK_ZATW means the absence is approved; a value of spaces alone counts as
    // not approved.
    if (!currentValue(u"UPR_NICK_ZATW"_s).toString().trimmed().isEmpty()) {
        warning(u"Przerwa Zatwierdzona brak możliowści kasowania"_s);
        return;
    }
    if (!askDestructive(AbsenceDeleteQuestion(db::toDateTime(currentValue(u"UPR_OD"_s)),
                                   db::toDateTime(currentValue(u"UPR_DO"_s)))))
        return;
    // Collects the messages raised while the month is posted again, so that no message box waits
    // for the user inside the transaction. They are shown once DeleteAbsence has returned; if it
    // throws, they are dropped, the error alone is reported and the list stays as it was.
    timerecords::HeldMessages held;
    try {
        DeleteAbsence(dataModule().POLACZENIE(), id.toInt(), AbsenceMonthRepost(held));
    } catch (...) {
        reportCurrentException();
        return;
    }
    held.show();
    // The deleted absence is still the current key here, so USTAWQS looks for it, doesn't find it
    // and sets no row.
    USTAWQS();
}

// ================================================================ TPLACEF15

TPLACEF15::TPLACEF15(QWidget *parent)
    : AbsenceListWindow(parent)
{
    // This name is also the key for the stored grid layout, read in firstOpened and written in the
    // destructor; changing it would detach the layouts users already have.
    setObjectName(u"PLACEF15"_s);
    AEkran = new QAction(u"Ekran"_s, this);
    ToolBar->addActions({AEdytuj, AKarta, AEkranu, AEkran});

    const QString group = u"Przerwa"_s;
    GridColumnSpec kwota = Grouped(ColumnSpec(u"UPR_KWOTA"_s, u"Kwota"_s, 80), group);
    kwota.total = TotalKind::Sum;
    kwota.money = true;
    GridColumnSpec godziny = ColumnSpec(u"UPR_GODZ"_s, u"Godziny"_s, 60);
    godziny.total = TotalKind::Sum;
    GridColumnSpec dni = ColumnSpec(u"UPR_DNI"_s, u"Dni"_s, 50);
    dni.total = TotalKind::Sum;
    QList<GridColumnSpec> specs{
        ColumnSpec(u"KON_SKROT"_s, u"Akronim"_s, 80),
        ColumnSpec(u"KON_NAZWA1"_s, u"Nazwisko"_s, 120),
        ColumnSpec(u"KON_NAZWA2"_s, u"Imię"_s, 90),
        ColumnSpec(u"KON_STAN"_s, u"Jednostka"_s, 90),
        Grouped(ColumnSpec(u"UPR_OD"_s, u"Od"_s, 80), group),
        Grouped(ColumnSpec(u"UPR_DO"_s, u"Do"_s, 80), group),
        kwota,
        godziny,
        dni,
        ColumnSpec(u"UPR_ZUS"_s, u"Kod ZUS"_s, 60),
        ColumnSpec(u"NAZWA"_s, u"Nazwa"_s, 160),
        ColumnSpec(u"UPR_PODST"_s, u"Podstawa na dzień"_s, 90),
        ColumnSpec(u"UPR_PROC"_s, u"% zasiłku"_s, 60),
        ColumnSpec(u"ULG_SYMBOL"_s, u"Numer listy płac"_s, 90),
        ColumnSpec(u"ULG_DATAW"_s, u"Data wypłaty"_s, 80),
    };
    DS->setColumnSpecs(specs);
    DS->setOrderFields(u"KON_SKROT"_s);

    auto *search = new QGroupBox(u"Szukaj :"_s, this);
    auto *bar = new QHBoxLayout(search);
    EFraza = new QLineEdit(this);
    LKolumna = new QLabel(u"Kolumna : Akronim"_s, this);
    BZawezenie = new QPushButton(u"Zawężenie wg frazy"_s, this);
    BZerowanie = new QPushButton(u"Zerowanie zawężenia"_s, this);
    // Push buttons in a QDialog are auto-default, so without this Enter in the phrase field could
    // press one of them and reload the list.
    for (QPushButton *button : {BZawezenie, BZerowanie})
        button->setAutoDefault(false);
    auto *phraseLabel = new QLabel(u"Fraza :"_s, this);
    phraseLabel->setBuddy(EFraza);
    bar->addWidget(phraseLabel);
    bar->addWidget(EFraza, 1);
    bar->addWidget(LKolumna, 1);
    bar->addWidget(BZawezenie);
    bar->addWidget(BZerowanie);
    buildLayout(search);
    resize(1000, 550);

    connect(AEkran, &QAction::triggered, this, &TPLACEF15::Ekran);
    // textEdited follows the user's typing and stays silent when code sets the text.
    connect(EFraza, &QLineEdit::textEdited, this, &TPLACEF15::szukaj);
    connect(BZawezenie, &QPushButton::clicked, this, &TPLACEF15::Zawezenie);
    connect(BZerowanie, &QPushButton::clicked, this, &TPLACEF15::Zerowanie);
    // The grid sorts itself on a title click (SortQueryByGrid) and says by what.
    connect(DS, &DataGrid::sortCaptionChanged, LKolumna, &QLabel::setText);
    connect(DS, &DataGrid::emptyAreaClicked, this, &TPLACEF15::columnsMenu);
}

// Stores the layout only if one was loaded; otherwise a window that never opened its list would
// write its unarranged columns over the stored ones. The grid still exists at this point, since Qt
// deletes child widgets after this body has run.
TPLACEF15::~TPLACEF15()
{
    if (m_layoutLoaded)
        DS->loadSaveLayout(objectName(), u"DS"_s, GridStore);
}

void TPLACEF15::firstOpened()
{
    // The stored layout needs the grid's columns, which the first open brings.
    DS->loadSaveLayout(objectName(), u"DS"_s, GridLoad);
    // Set after the load, so if loading throws, the destructor stores nothing.
    m_layoutLoaded = true;
}

QString TPLACEF15::baseCaption() const
{
    return u"Przerwy"_s;
}

AbsenceListQuery TPLACEF15::listQuery() const
{
    return AbsenceRegisterQuery(filter());
}

// The trailing percent sign makes the pattern match the start of the value: the phrase ABC on
// KON_SKROT gives ABC%. With no column chosen the list is not narrowed.
QList<GridRowFilter> TPLACEF15::rowFilters() const
{
    // Only a column of the grid narrows (a filter on another is left out).
    if (m_phraseColumn.isEmpty() || DS->columnOf(m_phraseColumn) < 0)
        return {};
    return {GridRowFilter{m_phraseColumn, m_phrase + u"%"_s}};
}

// The register mixes employees, so the id is read from the row; it is 0 when no row is current.
int TPLACEF15::rowEmployee() const
{
    return currentValue(u"KON_ID"_s).toInt();
}

namespace {

// The first sort column without " DESC"; KON_SKROT when the grid has none.
QString firstSortColumn(const QString &orderFields)
{
    // From "KON_NAZWA1 DESC,KON_SKROT" the part before the comma is taken and its last 5
    // characters cut, leaving KON_NAZWA1. The space counts in the test, so a field name that
    // merely ends in DESC is left whole.
    QString first = orderFields.section(u',', 0, 0).trimmed();
    if (first.endsWith(u" DESC"_s, Qt::CaseInsensitive))
        first.chop(5);
    first = first.trimmed();
    return first.isEmpty() ? u"KON_SKROT"_s : first;
}

} // namespace

// Column and phrase are copied at the click, so sorting by another column or typing on doesn't
// change the narrowing until the button is pressed again.
void TPLACEF15::Zawezenie()
{
    m_phraseColumn = firstSortColumn(DS->orderFields());
    m_phrase = EFraza->text();
    USTAWQS();
}

// The emptied column is what makes rowFilters return nothing; the text in EFraza stays for the
// next search.
void TPLACEF15::Zerowanie()
{
    m_phraseColumn.clear();
    m_phrase.clear();
    USTAWQS();
}

// Moves to a match among the loaded rows without a reload, unlike Zawezenie. An empty phrase
// leaves the current row alone.
void TPLACEF15::szukaj(const QString &text)
{
    if (!text.isEmpty() && DS->model()->isOpen())
        LocateInSortColumn(*DS, text);
}

// Columns on the screen and columns in print are chosen separately; the latter go into
// m_unprinted, which both Ekranu and screenPrint apply. Dismissing the menu gives an action equal
// to neither, and nothing happens.
void TPLACEF15::columnsMenu(const QPoint &at)
{
    QMenu menu(this);
    QAction *screen = menu.addAction(u"Ekran"_s);
    QAction *printout = menu.addAction(u"Wydruk"_s);
    QAction *chosen = showMenu(menu, at);
    if (chosen == screen)
        DS->showVisibleColumnsDialog();
    else if (chosen == printout)
        ChoosePrintedColumns(*DS, m_unprinted);
}

// Builds the document without showing it and lets errors through to Ekran, which reports them. The
// title follows the kind chosen by the radio buttons at the time of printing.
ReportDocument TPLACEF15::screenPrint() const
{
    PrintTable table = DS->printTableUnlessOneMarked();
    LeaveOutUnprinted(table, m_unprinted);
    const QString reportName = filter().typ == 1 ? u"Raport zasiłki"_s : u"Raport urlopy"_s;
    GridPrintOptions options;
    options.title = u"ORB - "_s + reportName;
    options.headerTexts = {
        OwnCompanyNameForPrint(),
        u"Operator : "_s + wSYSTEM.get(SystemSlot::UserFullName) + u"\r"_s + u"Data wydruku : "_s
            + workstationNow().toString(u"yyyy-MM-dd hh:mm:ss"_s),
        u" Program : "_s + wSYSTEM.get(SystemSlot::ApplicationTitle) + u"\r\r"_s + reportName,
    };
    options.signature = printSignature;
    ReportDocument document = buildGridPrint(table, options, QtTextMeasure());
    document.title = options.title;
    return document;
}

void TPLACEF15::Ekran()
{
    ReportDocument document;
    try {
        // Built before the grid's colour is touched, so a failure returns with the grid looking as
        // it did.
        document = screenPrint();
    } catch (...) {
        reportCurrentException();
        return;
    }
    // The grid prints white and turns money-green again afterwards.
    GridAppearance appearance = DS->appearance();
    appearance.color = clWhite;
    DS->setAppearance(appearance);
    previewReport(document, this);
    appearance.color = MoneyGreen;
    DS->setAppearance(appearance);
}

// ================================================================ openers

namespace {

// KON_ID has to be set before showModal, because the caption and the query made in showEvent are
// both taken from it.
void openEmployeeAbsences(QWidget *owner, int employeeId)
{
    TPLACEF16 &form = keptWindow<TPLACEF16>(owner);
    form.KON_ID = employeeId;
    showModal(form);
}

void openAbsenceRegister(QWidget *owner)
{
    showModal(keptWindow<TPLACEF15>(owner));
}

} // namespace

// Has to run before the lists are first asked for, as an opener is found by its key at the time of
// the call. The function types given here must agree with those of the keys.
void installAbsenceListWindows()
{
    setOpener(EmployeeAbsencesOpener, std::function<void(QWidget *, int)>(&openEmployeeAbsences));
    setOpener(AbsenceRegisterOpener, std::function<void(QWidget *)>(&openAbsenceRegister));
}

} // namespace tmr::employees
