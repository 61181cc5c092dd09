/*
 * Lists presence events for one of three views and lets a user with enough rights correct them.
 * Each real showing goes through showEvent, which reads the rights level into m_level, sets or
 * removes the grid's cell writer, puts today in the date boxes and calls the inherited reload.
 * That in turn calls listQuery, which turns the radio buttons and date boxes into a filter and
 * then a query. The popup commands check m_level again, write through the presence functions and
 * reload, so the grid shows what the database holds.
 */
#include "timerecords/ui/presence/attendance_report_window.h"

#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/data/server_now.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/dialogs/date_picker.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/ui/employee_pick.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/period_dialogs.h"
#include "foundation/ui/kept_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {


// Later code addresses the columns by position. The shared employee columns take indices 0 to 4,
// so the four time columns are 5 to 8 and CZAS is 9. Adding or moving a column means adjusting the
// loop and the index below.
QList<GridColumnSpec> attendanceColumns()
{
    const auto column = ReaderEventColumn;
    QList<GridColumnSpec> specs = ReaderEventEmployeeColumns();
    specs += {
        column(u"ODD"_s, u"Wejście"_s, u"data"_s, 63),
        column(u"ODG"_s, u"Wejście"_s, u"godzina"_s, 60),
        column(u"DOD"_s, u"Wyjście"_s, u"data"_s, 63),
        column(u"DOG"_s, u"Wyjście"_s, u"godzina"_s, 60),
        column(u"CZAS"_s, {}, u"Czas"_s, 60),
    };
    // Odd positions hold dates and even ones hours: 5 (ODD) and 7 (DOD) get the date format, 6
    // (ODG) and 8 (DOG) the hour format. These four are opened for editing here; a write still
    // needs the cell writer that showEvent sets.
    for (int c = 5; c <= 8; ++c) {
        // Aliases of the event's times: SQLite hands them over as text.
        specs[c].kind = GridFieldKind::DateTime;
        specs[c].displayFormat = c % 2 == 1 ? u"yyyy/mm/dd"_s : u"hh:nn:ss"_s;
        specs[c].readOnly = false;
    }
    specs[9].kind = GridFieldKind::Integer;
    // Fields the grid carries without showing them. They go in after the visible columns, so the
    // indices used above stay valid. Of the five names, the prefix test matches the last two,
    // which get an hour format.
    for (const QString &hidden : {u"ZCZ_ID"_s, u"KON_SKROT"_s, u"ZCZ_KON_ID"_s, u"ZCZ_CZASOD"_s, u"ZCZ_CZASDO"_s}) {
        GridColumnSpec spec = column(hidden, {}, {}, 0);
        spec.visible = false;
        if (hidden.startsWith(u"ZCZ_CZAS"_s))
            spec.displayFormat = u"hh:nn:ss"_s;
        specs.append(spec);
    }
    return specs;
}

// Read-only, so the text changes through showEvent and pickDate, both of which write it with
// formatShortDate. filter() relies on that when it parses the text back.
QLineEdit *dateBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMaximumWidth(100);
    return box;
}

// One of these stands beside each date box, as the boxes take no typing.
QToolButton *calendarButton(QWidget *parent, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(u"..."_s);
    return button;
}

} // namespace

// The base constructor has already made the grid and the search bar, so DS can be used here, but
// they have no place in a layout until addListTo is called. Nothing is queried yet: the first load
// waits for showEvent.
TTMRF5::TTMRF5(QWidget *parent)
    : ReaderEventListWindow(parent)
{
    setObjectName(u"TTMRF5"_s);
    setWindowTitle(u"Raport obecności w pracy"_s);
    RB1 = new QRadioButton(u"Pracownicy obecni"_s, this);
    RB1->setObjectName(u"RB1"_s);
    RB2 = new QRadioButton(u"Pracownicy obecni w dniu :"_s, this);
    RB2->setObjectName(u"RB2"_s);
    RB3 = new QRadioButton(u"Pracownicy obecni od:"_s, this);
    RB3->setObjectName(u"RB3"_s);
    RB1->setChecked(true);
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : {RB1, RB2, RB3})
        group->addButton(button);
    EOD = dateBox(this, u"EOD"_s);
    OOD = dateBox(this, u"OOD"_s);
    ODO = dateBox(this, u"ODO"_s);
    SEOD = calendarButton(this, u"SEOD"_s);
    SOOD = calendarButton(this, u"SOOD"_s);
    SODO = calendarButton(this, u"SODO"_s);
    BDrukuj = new QPushButton(u"Drukuj"_s, this);
    BDrukuj->setObjectName(u"BDrukuj"_s);
    BDrukuj->setAutoDefault(false);

    // Set once, because the three views share the same columns and differ only in their query.
    DS->setColumnSpecs(attendanceColumns());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    AWejscie = PopupMenu1->addAction(u"Ustaw datę i godzinę wejścia"_s);
    AWejscie->setObjectName(u"AWejscie"_s);
    PopupMenu1->addSeparator();
    AWyjscie = PopupMenu1->addAction(u"Ustaw datę i godzinę wyjścia"_s);
    AWyjscie->setObjectName(u"AWyjscie"_s);
    PopupMenu1->addSeparator();
    APrzepisz = PopupMenu1->addAction(u"Przepisz Wejście na Wyjście + Ustaw godzinę Wejścia"_s);
    APrzepisz->setObjectName(u"APrzepisz"_s);
    connect(AWejscie, &QAction::triggered, this, &TTMRF5::UstawWejscie);
    connect(AWyjscie, &QAction::triggered, this, &TTMRF5::UstawWyjscie);
    connect(APrzepisz, &QAction::triggered, this, &TTMRF5::PrzepiszWejscie);
    // The grid is drawn by two table views, so each needs its own menu connection. The position
    // arrives in the coordinates of that view's viewport, hence the view is captured and used for
    // the mapping to the screen.
    for (QTableView *view : {DS->view(), DS->frozenView()}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { showPopup(view->viewport()->mapToGlobal(pos)); });
    }

    auto *views = new QGridLayout;
    views->addWidget(RB1, 0, 0);
    views->addWidget(RB2, 1, 0);
    views->addWidget(EOD, 1, 1);
    views->addWidget(SEOD, 1, 2);
    views->addWidget(RB3, 2, 0);
    views->addWidget(OOD, 2, 1);
    views->addWidget(SOOD, 2, 2);
    views->addWidget(new QLabel(u"do"_s, this), 2, 3);
    views->addWidget(ODO, 2, 4);
    views->addWidget(SODO, 2, 5);
    views->setColumnStretch(6, 1);
    views->addWidget(BDrukuj, 0, 7);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(views);
    addListTo(layout);
    resize(900, 520);

    // The clicked signal comes from the user and not from setChecked, so checking a button in code
    // loads nothing.
    for (QRadioButton *button : {RB1, RB2, RB3})
        connect(button, &QRadioButton::clicked, this, &TTMRF5::reload);
    connect(SEOD, &QToolButton::clicked, this, [this] { pickDate(EOD); });
    connect(SOOD, &QToolButton::clicked, this, [this] { pickDate(OOD); });
    connect(SODO, &QToolButton::clicked, this, [this] { pickDate(ODO); });
    connect(BDrukuj, &QPushButton::clicked, this, &TTMRF5::Drukuj);
}

// Prepares every showing afresh, since the window is kept between showings and the rights or the
// day may have changed. Level 0 or below closes it, level 1 lets the user view, and level 2 or
// above lets them edit.
void TTMRF5::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Returning here keeps the dates and the list as the user left them.
    if (event->spontaneous())
        return;
    // Cleared first, so that a failed rights query leaves level 0 and ends in the refusal below
    // instead of keeping the level of an earlier showing.
    m_level = 0;
    try {
        m_level = FormObjectRights(u"TMRF5"_s, u""_s);
    } catch (...) {
        reportCurrentException();
    }
    const bool editing = m_level > 1;
    // The popup commands write events: only where the grid may be edited.
    for (QAction *action : {AWejscie, AWyjscie, APrzepisz})
        action->setEnabled(editing);
    DS->setReadOnly(!editing);
    if (editing) {
        // The connection is captured once, but the stamp is built inside the lambda, so each
        // edited cell carries the server time and the user's nick at the moment of its write.
        DS->model()->setCellWriter([db = dataModule().POLACZENIE()](const QVariant &key, const QString &field,
                                                                    const QVariant &value) {
            WriteReaderEventCell(db, key, field, value, EventEditStamp(ServerNow(), wSYSTEM[SystemSlot::Nick]));
        });
    } else {
        // The writer of an earlier showing would otherwise still be in the kept window's model.
        DS->model()->setCellWriter({});
    }
    // No right to view: the model is closed and the count cleared so no events stay on display.
    // The rejection is queued, because the dialog is still inside its own show event and should
    // finish that before it closes.
    if (m_level <= 0) {
        DS->model()->close();
        LIlosc->clear();
        info(u"Brak uprawnień"_s);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    setWindowTitle(ServiceCaption(u"Raport obecności w pracy"_s, objectName()));
    // The dates go back to today at every showing, while the chosen radio button stays as it was.
    const QString today = formatShortDate(workstationToday());
    for (QLineEdit *box : {EOD, OOD, ODO})
        box->setText(today);
    reload();
}

// With RB1 checked nothing is set, so the filter keeps its default view. Otherwise only the boxes
// of the chosen view are read: with RB3, OOD gives the first day and ODO the last, and EOD is
// ignored. A text that does not parse counts as today.
AttendanceFilter TTMRF5::filter() const
{
    AttendanceFilter filter;
    const QDate today = workstationToday();
    if (RB2->isChecked()) {
        filter.view = AttendanceView::OnDay;
        filter.from = parseDate(EOD->text()).value_or(today);
    } else if (RB3->isChecked()) {
        filter.view = AttendanceView::InRange;
        filter.from = parseDate(OOD->text()).value_or(today);
        filter.to = parseDate(ODO->text()).value_or(today);
    }
    return filter;
}

// Called by the base class during reload, so the filter is read from the widgets each time.
ReaderEventQuery TTMRF5::listQuery() const
{
    return AttendanceQuery(dataModule().POLACZENIE(), filter());
}

// The picker is shared, so its date is set before it is shown. The modal result is not consulted:
// DATA is read back whatever the answer, and if the picker left it alone the box keeps its date.
void TTMRF5::pickDate(QLineEdit *box)
{
    TDATAF &picker = DATAF();
    picker.DATA = parseDate(box->text()).value_or(workstationToday());
    showModal(picker);
    box->setText(formatShortDate(picker.DATA));
    // RB1's view uses no date box, so a new date does not change its list.
    if (RB2->isChecked() || RB3->isChecked())
        reload();
}

// Borrows the two-box period dialog: the first box keeps its date, the second is relabelled and
// emptied to take an hour, and its calendar button is hidden. Callers treat an empty result as a
// cancel, whether the user declined or the text failed to convert.
std::optional<QDateTime> TTMRF5::promptDateAndHour()
{
    TSYSF13 prompt(this);
    prompt.EOD->setText(formatShortDate(workstationToday()));
    prompt.LDO->setText(u"godzina:"_s);
    prompt.SDO->setVisible(false);
    prompt.EDO->clear();
    if (showModal(prompt) != TSYSF13::Yes)
        return std::nullopt;
    const std::optional<QDateTime> time = ParseDateAndHour(prompt.EOD->text(), prompt.EDO->text());
    if (!time)
        warning(u"Bład konwersji daty"_s);
    return time;
}

// Both questions come before the first write, so leaving either one unanswered changes nothing.
// The rights test is repeated here because the slot is public and can be called without the menu.
void TTMRF5::UstawWejscie()
{
    if (m_level <= 1)
        return;
    const std::optional<QDateTime> entry = promptDateAndHour();
    if (!entry)
        return;
    const QList<int> employees = PickEmployees(this, EmployeePick::Several);
    if (employees.isEmpty())
        return;
    try {
        // Employees returned as skipped are reported together in one warning after the call, not
        // one by one.
        const QStringList skipped = OpenPresenceEvents(dataModule().POLACZENIE(), employees, *entry);
        if (!skipped.isEmpty())
            warning(OpenShiftsSkippedText(skipped));
    } catch (...) {
        reportCurrentException();
    }
    // Also reached after an error, so the list shows the state the database was left in.
    reload();
}

void TTMRF5::UstawWyjscie()
{
    changeTimes(PresenceTimeChange::SetExit);
}

void TTMRF5::PrzepiszWejscie()
{
    changeTimes(PresenceTimeChange::MoveEntryToExit);
}

// Shared by the exit and the move commands, which differ only in the change they pass. It works on
// the marked rows: with events 12 and 15 marked, ids becomes 12, 15, and a current row outside the
// marks is left unchanged.
void TTMRF5::changeTimes(PresenceTimeChange change)
{
    GridQueryModel *model = DS->model();
    if (m_level <= 1 || !model->isOpen() || model->totalRowCount() == 0)
        return;
    // Remembered before the reload replaces the rows. When the grid has no current row the first
    // one stands in; the row count tested above guarantees that it exists.
    const QVariant current = DS->currentKey().isValid() ? DS->currentKey() : model->keyAt(0);
    try {
        // Without marks the command applies to the current event, which is marked so that the loop
        // below finds it like any other.
        if (model->markedCount() == 0)
            model->setKeyMarked(current, true);
        const std::optional<QDateTime> time = promptDateAndHour();
        if (!time)
            return;
        QList<int> ids;
        for (const QVariant &key : model->markedKeys())
            ids.append(key.toInt());
        ChangePresenceTimes(dataModule().POLACZENIE(), ids, *time, change);
    } catch (...) {
        reportCurrentException();
    }
    reload();
    // Row numbers may shift on reload, so the row is found again by key. An event that no longer
    // belongs to the view is not found, and the selection is then left alone.
    if (const std::optional<int> row = model->rowOfKey(current))
        DS->setCurrentRow(*row);
}

// The time is taken once, so the view text and the print time cannot disagree. The filter comes
// from the widgets, and the rows come from the grid as it stands.
ReportDocument TTMRF5::buildPrint()
{
    const QDateTime now = workstationNow();
    const AttendanceFilter shown = filter();
    const QString viewText = AttendanceViewText(shown.view, now, EOD->text());
    const QString printedAt = formatShortDate(now.date()) + u' ' + formatLongTime(now.time());
    return ReaderEventGridPrint(*DS,
                                AttendancePrintTitles(CompanyLinesForPrint(dataModule().POLACZENIE()),
                                                      wSYSTEM[SystemSlot::UserFullName], printedAt, wSYSTEM[SystemSlot::ApplicationTitle], viewText),
                                viewText);
}

// Building and previewing share one try block, so that an exception is reported here and does not
// escape from the slot into Qt's event loop.
void TTMRF5::Drukuj()
{
    try {
        const ReportDocument document = buildPrint();
        PreviewReaderEventGrid(*DS, document, this);
    } catch (...) {
        reportCurrentException();
    }
}

// Below the editing level no menu opens at all, in addition to its actions being disabled.
void TTMRF5::showPopup(const QPoint &globalPos)
{
    if (m_level > 1)
        PopupMenu1->popup(globalPos);
}

TTMRF5 &TMRF5()
{
    return keptWindow<TTMRF5>();
}

} // namespace tmr::timerecords
