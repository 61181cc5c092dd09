/*
 * Edits the dictionary of positions, keeps the skills each position requires and lists the persons
 * trained for one. The upper grid DS leads: a change of its current row reloads the skills grid
 * DSU, and activating a row opens the list of trained persons. Cell edits go to the database
 * through a writer, which queues a new reading of DS when a count changes. Chosen ids travel
 * through the shared ChosenIdList, from the skills dictionary into this window and from this
 * window to its caller. Showing the window opens the grids and hiding it closes them, while the
 * window itself is kept.
 */
#include "employees/ui/skills/positions_dictionary_window.h"

#include "employees/skills/skills_matrix.h"
#include "employees/ui/skills/skills_dictionary_window.h"
#include "foundation/data/data_module.h"
#include "foundation/grid/grid_print.h"
#include "foundation/modules/chosen_ids.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/ui/dialogs/progress_window.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/list_window.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/presence/reader_event_queries.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The value reads as white whether red or blue comes first.
constexpr qint64 white = 0xFFFFFF;

// The columns of the positions grid, its key hidden.
QList<GridColumnSpec> positionColumns()
{
    // SLO_ID is hidden but has to stay: the grid's model uses it as the key. The names starting
    // with SLO_LICZBA are the ones the cell writer in FormShow watches for.
    return {
        ColumnSpec(u"DS_OZN"_s, u"Ozn."_s, 40),
        HiddenColumnSpec(u"SLO_ID"_s),
        ColumnSpec(u"SLO_PAR2"_s, u"Sortowanie"_s, 50, false),
        ColumnSpec(u"SLO_KOD"_s, u"Stanowisko"_s, 150, false),
        ColumnSpec(u"SLO_NAZWA"_s, u"Grupa"_s, 150, false),
        ColumnSpec(u"SLO_PAR1"_s, u"Podlega pod"_s, 150, false),
        ColumnSpec(u"SLO_PAR3"_s, u"Jednostka nadrzędna"_s, 150, false),
        ColumnSpec(u"SLO_PAR5"_s, u"Maszyna"_s, 150, false),
        Grouped(ColumnSpec(u"SLO_LICZBA1"_s, u"Stanowisk"_s, 60, false), u"Ilość"_s),
        Grouped(ColumnSpec(u"SLO_LICZBA2"_s, u"Zmian"_s, 60, false), u"Ilość"_s),
        Grouped(ColumnSpec(u"SLO_LICZBA3"_s, u"Wymaganych"_s, 60, false), u"Osób"_s),
        Grouped(ColumnSpec(u"ILOSC"_s, u"Obecna"_s, 60), u"Osób"_s),
        Grouped(ColumnSpec(u"POTRZEBA"_s, u"Potrzeb"_s, 60), u"Osób"_s),
    };
}

} // namespace

TMATRYCAF2::TMATRYCAF2(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"MATRYCAF2"_s);
    setWindowTitle(u"Słownik stanowisk"_s);

    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    BPrzenies = new QPushButton(u"Przenieś"_s, top);
    BPrzenies->setObjectName(u"BPrzenies"_s);
    BDrukuj = new QPushButton(u"Drukuj"_s, top);
    BDrukuj->setObjectName(u"BDrukuj"_s);
    topLayout->addWidget(BPrzenies);
    topLayout->addWidget(BDrukuj);
    topLayout->addStretch(1);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    // The current position, the marked rows and the return to a row after a refresh all depend on
    // this key.
    DS->model()->setKeyField(u"SLO_ID"_s);
    DS->setColumnSpecs(positionColumns());

    auto *panel = new QGroupBox(u"Umiejętność"_s, this);
    auto *panelLayout = new QHBoxLayout(panel);
    BSlownik = new QPushButton(u"Słownik umiejętności"_s, panel);
    BSlownik->setObjectName(u"BSlownik"_s);
    BKasuj = new QPushButton(u"Kasuj"_s, panel);
    BKasuj->setObjectName(u"BKasuj"_s);
    BWydruk = new QPushButton(u"Wydruk"_s, panel);
    BWydruk->setObjectName(u"BWydruk"_s);
    BWeryfikuj = new QPushButton(u"Weryfikuj umiejętności pracow."_s, panel);
    BWeryfikuj->setObjectName(u"BWeryfikuj"_s);
    for (QPushButton *button : {BSlownik, BKasuj, BWydruk, BWeryfikuj})
        panelLayout->addWidget(button);
    panelLayout->addStretch(1);

    DSU = new DataGrid(this);
    DSU->setObjectName(u"DSU"_s);
    DSU->model()->setKeyField(u"PMU_ID"_s);
    DSU->setColumnSpecs({ColumnSpec(u"PMU_NAZWA"_s, u"NAZWA"_s, 400), HiddenColumnSpec(u"PMU_ID"_s)});
    // Skills are not typed here; they are added through the skills dictionary and removed with
    // "Kasuj".
    DSU->setReadOnly(true);
    // The filter sits on the inner view and not on DSU, because eventFilter waits for the focus
    // event of that view.
    DSU->view()->installEventFilter(this);

    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(panel);
    lowerLayout->addWidget(DSU, 1);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(DS);
    splitter->addWidget(lower);
    // Spare height is shared two to one in favour of the positions.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(splitter, 1);
    resize(ScaledWidth(1100), 560);

    connect(BPrzenies, &QPushButton::clicked, this, &TMATRYCAF2::Przenies);
    connect(BDrukuj, &QPushButton::clicked, this, &TMATRYCAF2::Drukuj);
    connect(BSlownik, &QPushButton::clicked, this, &TMATRYCAF2::SlownikUmiejetnosci);
    connect(BKasuj, &QPushButton::clicked, this, &TMATRYCAF2::KasujWymagana);
    connect(BWydruk, &QPushButton::clicked, this, &TMATRYCAF2::Wydruk);
    connect(BWeryfikuj, &QPushButton::clicked, this, &TMATRYCAF2::Weryfikuj);
    // The lambda drops the signal's arguments: ZaladujWymagane asks for the current position
    // itself.
    connect(DS, &DataGrid::currentRowChanged, this, [this] { ZaladujWymagane(); });
    connect(DS, &DataGrid::rowActivated, this, &TMATRYCAF2::OsobyPrzeszkolone);
}

// Gives 0 when the grid is closed or its key is not a number; callers take 0 as no position.
int TMATRYCAF2::currentPosition() const
{
    return DS->model()->isOpen() ? DS->currentKey().toInt() : 0;
}

// Neither this nor hideEvent asks whether the event is spontaneous, so the two stay a pair:
// whatever hides the window closes the grids, and the next show opens them again.
void TMATRYCAF2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TMATRYCAF2::hideEvent(QHideEvent *event)
{
    // The open cell is finished while the model is still open; after close() its row would no
    // longer be there to write to.
    DS->finishEditing();
    DS->model()->close();
    DSU->model()->close();
    QDialog::hideEvent(event);
}

bool TMATRYCAF2::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the required skills posts the position first.
    if (watched == DSU->view() && event->type() == QEvent::FocusIn) {
        // Finishing the edit comes first, so that the skills are then read for the position that
        // is current after it.
        DS->finishEditing();
        ZaladujWymagane();
    }
    // The event is passed on, so the view still gets its focus.
    return QDialog::eventFilter(watched, event);
}

void TMATRYCAF2::FormShow()
{
    // The writer below captures a copy of this handle. Copies of a QSqlDatabase refer to the same
    // connection.
    const QSqlDatabase db = dataModule().POLACZENIE();
    DS->setQuery(db, PositionsListSql());
    // A change of the workplaces, shifts or persons required changes the
    // persons required or still needed: the row is read again afterwards.
    DS->model()->setCellWriter([this, db](const QVariant &key, const QString &field, const QVariant &value) {
        // The cell is written before the refresh is queued, so the new reading finds the new
        // value. SLO_LICZBA2 queues one, SLO_KOD does not. The queued call runs from the event
        // loop after the writer has returned, so the model is not reloaded in the middle of its
        // own write.
        WritePositionCell(db, key.toInt(), field, value);
        if (field.startsWith(u"SLO_LICZBA"_s))
            QMetaObject::invokeMethod(this, &TMATRYCAF2::OdswiezStanowiska, Qt::QueuedConnection);
    });
    try {
        DS->open(u"SLO_PAR2"_s);
    } catch (...) {
        reportCurrentException();
    }
    // Called directly as well, so that the skills match the positions even when opening DS failed;
    // the skills grid then stays closed.
    ZaladujWymagane();
}

// Reads the positions again in their present order and returns to the same record. The call
// arrives through the event queue, so the window may have been hidden and the model closed in the
// meantime.
void TMATRYCAF2::OdswiezStanowiska()
{
    GridQueryModel *model = DS->model();
    if (!model->isOpen())
        return;
    // The key is remembered and not the row number, because a new reading can move the row. If the
    // key is no longer found, no row is set.
    const QVariant key = DS->currentKey();
    try {
        model->sort(model->orderBy());
        if (const std::optional<int> row = model->rowOfKey(key))
            DS->setCurrentRow(*row);
    } catch (...) {
        reportCurrentException();
    }
}

// Closes the skills before looking for a position, so those of the previous one do not stay on
// screen when there is none or when the query fails.
void TMATRYCAF2::ZaladujWymagane()
{
    DSU->model()->close();
    const int position = currentPosition();
    if (position <= 0)
        return;
    DSU->setQuery(dataModule().POLACZENIE(), RequiredSkillsSql(), {{u":ID"_s, position}});
    try {
        DSU->open(u"PMU_NAZWA"_s);
    } catch (...) {
        reportCurrentException();
    }
}

// The shared list is cleared before the dictionary opens, so ids left from an earlier choice are
// not added, and cleared again at the end, so the caller of this window does not take skills for
// positions.
void TMATRYCAF2::SlownikUmiejetnosci()
{
    DS->finishEditing();
    TypID &chosen = ChosenIdList();
    chosen.clear();
    ShowSkillsDictionary(this);
    // A copy is taken because the shared list can change under the reference.
    const QList<int> skills = chosen;
    const int position = currentPosition();
    if (position > 0 && !skills.isEmpty()) {
        try {
            AddRequiredSkills(dataModule().POLACZENIE(), position, skills);
        } catch (...) {
            // A failed addition is reported and the skills are read again all the same, so the
            // grid shows what is stored.
            reportCurrentException();
        }
        ZaladujWymagane();
    }
    chosen.clear();
}

// Does nothing when there is no skill to remove. DSU is opened just for a position above 0, so an
// open model means that a position was current when it was loaded.
void TMATRYCAF2::KasujWymagana()
{
    GridQueryModel *model = DSU->model();
    if (!model->isOpen() || model->totalRowCount() == 0)
        return;
    RemoveRequiredSkill(dataModule().POLACZENIE(), currentPosition(), DSU->currentKey().toInt());
    ZaladujWymagane();
}

// Turns a grid into a report with the company lines, the user, the time and the title above it.
// The title with its prefix names the document, while the plain title goes into the header texts.
ReportDocument TMATRYCAF2::gridPrint(DataGrid &grid, const QString &title, PageOrientation orientation)
{
    // The clock is read once, so the printed date and time belong to the same moment, even around
    // midnight.
    const QDateTime now = workstationNow();
    GridPrintOptions options;
    options.title = u"ORB - "_s + title;
    options.headerTexts = timerecords::AttendancePrintTitles(
        timerecords::CompanyLinesForPrint(dataModule().POLACZENIE()), wSYSTEM[SystemSlot::UserFullName],
        formatShortDate(now.date()) + u' ' + formatShortTime(now.time()), wSYSTEM[SystemSlot::ApplicationTitle], title);
    options.signature = timerecords::ReaderEventPrintSignature();
    options.orientation = orientation;
    ReportDocument document = buildGridPrint(grid.printTable(), options, QtTextMeasure());
    document.title = options.title;
    return document;
}

// The open cell is finished first, so the printout includes it. The visible columns are 1140 wide
// by their specifications, against 400 for the skills, hence the landscape page.
ReportDocument TMATRYCAF2::positionsPrint()
{
    DS->finishEditing();
    return gridPrint(*DS, u"Stanowiska"_s, PageOrientation::Landscape);
}

// The title takes the position's name from the upper grid; with no current row it ends after the
// colon.
ReportDocument TMATRYCAF2::requiredSkillsPrint()
{
    const QString position = DS->model()->isOpen() && DS->currentRow() >= 0
                                 ? DS->model()->value(DS->currentRow(), u"SLO_KOD"_s).toString()
                                 : QString();
    return gridPrint(*DSU, u"Wykaz umiejętności dla stanowiska: "_s + position, PageOrientation::Portrait);
}

void TMATRYCAF2::preview(DataGrid &grid, const ReportDocument &document)
{
    // Printed white without stripes; the grid gets its colours back after.
    const GridAppearance previous = grid.appearance();
    GridAppearance printing = previous;
    printing.color = white;
    printing.stripes = false;
    grid.setAppearance(printing);
    previewReport(document, this);
    grid.setAppearance(previous);
}

void TMATRYCAF2::Drukuj()
{
    if (!DS->model()->isOpen())
        return;
    try {
        // The report is built inside the try block as well, so an error in reading or layout is
        // reported like one in the preview.
        preview(*DS, positionsPrint());
    } catch (...) {
        reportCurrentException();
    }
}

void TMATRYCAF2::Wydruk()
{
    if (!DSU->model()->isOpen())
        return;
    try {
        preview(*DSU, requiredSkillsPrint());
    } catch (...) {
        reportCurrentException();
    }
}

void TMATRYCAF2::Weryfikuj()
{
    // An edit still open in the grid is finished before the check starts.
    DS->finishEditing();
    try {
        VerifySkills(dataModule().POLACZENIE(), PRACA());
    } catch (...) {
        reportCurrentException();
    }
}

// Hands the marked positions to the caller through ChosenIdList. The list is cleared even when the
// grid is closed, so the caller does not find an older choice there. The dialog closes in either
// case, also after a reported error.
void TMATRYCAF2::Przenies()
{
    DS->finishEditing();
    ChosenIdList().clear();
    try {
        if (DS->model()->isOpen())
            ChooseIds(DS->model()->markedKeys());
    } catch (...) {
        reportCurrentException();
    }
    accept();
}

// Works on the row that was activated, which the signal passes in, and not on the current one.
void TMATRYCAF2::OsobyPrzeszkolone(int row)
{
    GridQueryModel *model = DS->model();
    if (!model->isOpen() || row < 0)
        return;
    const int id = model->keyAt(row).toInt();
    const QString name = model->value(row, u"SLO_KOD"_s).toString();
    ShowPersonsTrainedForPosition(id, name);
}

// The window is kept without an owner; ShowPositionsDictionary uses the owner just to place it.
TMATRYCAF2 &MATRYCAF2()
{
    return keptWindow<TMATRYCAF2>();
}

void ShowPositionsDictionary(QWidget *owner)
{
    TMATRYCAF2 &form = MATRYCAF2();
    FitAndCentre(&form, owner);
    showModal(form);
}

// ---------------------------------------------------------------- trained persons

namespace {

// The position whose persons are listed. The list's query callback is installed once, when the
// window is created, so it reads the position from here at each loading.
int s_trainedPosition = 0;

// The caller says whether a column is editable, while TKolumna stores the opposite, ReadOnly.
TKolumna listColumn(const QString &field, const QString &caption, int width, bool visible, bool editable)
{
    TKolumna k;
    k.Pole = field;
    k.Nazwa = caption;
    k.Width = width;
    k.Visible = visible;
    k.ReadOnly = !editable;
    return k;
}

// Serves just as a template argument that gives this list a kept window of its own, apart from
// other uses of TSYSF; it needs no definition.
struct TrainedListWindow;

// Sets up the columns, callbacks and actions on first use alone; later calls return the same
// window. What changes from call to call, the position and the title, is therefore set in
// PreparePersonsTrainedForPosition.
TSYSF &trainedList()
{
    bool created = false;
    TSYSF *list = &keptWindow<TSYSF, TrainedListWindow>(nullptr, &created);
    if (!created)
        return *list;
    list->setObjectName(u"MATRYCAF7"_s);
    TKolumna level = listColumn(u"TRS_WARTOSC"_s, u"Poziom"_s, 100, true, false);
    const PickList levels = QualificationLevelPickList();
    // Values and texts come from the same pick list, so a stored level can be shown by its name.
    level.PickList = levels.values;
    level.PickText = levels.texts;
    list->KOLUMNY = {listColumn(u"DS_OZN"_s, u"Ozn."_s, 30, true, true),
                     listColumn(u"ID"_s, u"ID"_s, 30, false, false),
                     listColumn(u"KON_SKROT"_s, u"Imię i Nazwisko"_s, 250, true, false), level};
    // The query is built when the callback runs, so it takes the position of that moment and not
    // the one from when the window was created.
    list->UstawQS = [](TSYSF &w) {
        const TrainedPersonsQuery q = TrainedPersonsListQuery(s_trainedPosition, wSYSTEM[SystemSlot::SiteVariant]);
        w.OpenQS(q.sql, q.bindings, u"KON_SKROT"_s);
    };
    list->UstawPasek = [](TSYSF &w) {
        w.Sterowanie1->hide();
        w.Sterowanie2->hide();
    };
    for (QAction *a : {list->Action1, list->Action2, list->Action3, list->Action4, list->Action5, list->Action6,
                       list->Action9})
        a->setVisible(false);
    return *list;
}

} // namespace

// Sets the list up for one position without showing it. The position has to be stored before the
// list loads its rows.
TSYSF &PreparePersonsTrainedForPosition(int positionId, const QString &positionName)
{
    s_trainedPosition = positionId;
    TSYSF &list = trainedList();
    list.TYTUL = u"Osoby przeszkolone do pracy na stanowisku: "_s + positionName;
    // The normal state and the default geometry come before the placement call, which thus has the
    // last word on where the window stands.
    list.setWindowState(Qt::WindowNoState);
    list.setGeometry(30, 80, 600, 600);
    LoadSaveWindowPlacement(&list, true, list.PARAM);
    return list;
}

// The try block covers both the preparation and the modal run, so an error in either is reported
// here and does not reach the grid that was activated.
void ShowPersonsTrainedForPosition(int positionId, const QString &positionName)
{
    try {
        showModal(PreparePersonsTrainedForPosition(positionId, positionName));
    } catch (...) {
        reportCurrentException();
    }
}

} // namespace tmr::employees
