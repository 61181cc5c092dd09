/*
 * Shows a month as a grid of weeks beside the plan of one chosen day, whose entries can be added,
 * edited, deleted and printed. WYSKAL redraws the grid from shownYear, shownMonth and the user
 * filter and ends in DZIEN, which loads the plan for selectedDay; a change of day within the shown
 * grid needs DZIEN alone. The day panels carry their dates as a property, and clicks, keys and the
 * marking of the chosen day all find their cell through it, so WYSKAL must have run before these
 * can work.
 */
#include "registers/ui/calendar/calendar_window.h"

#include "db/query.h"
#include "foundation/data/data_module.h"
#include "foundation/data/grid_layout.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_print.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/records/records.h"
#include "foundation/text/colors.h"
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/windows/window_placement_widget.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/print/report_preview.h"
#include "foundation/ui/print/report_renderer.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "registers/calendar/contacts.h"
#include "registers/ui/calendar/activity_analysis_window.h"
#include "registers/ui/contact_entry_opener.h"
#include "foundation/ui/kept_window.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/grid/grid_column_builders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// The bytes run blue, green, red from high to low: clRed 0x0000FF has only the red byte set,
// clYellow 0x00FFFF has green and red.
constexpr WindowsColor moneyGreen = 0xC0DCC0;
constexpr WindowsColor clYellow = 0x00FFFF;
constexpr WindowsColor clFuchsia = 0xFF00FF;
constexpr WindowsColor clRed = 0x0000FF;
constexpr WindowsColor clGreen = 0x008000;

// Name of the property holding a cell's date. WYSKAL writes it on the panel and on its text;
// cellDate and eventFilter read it.
const char *const dayProperty = "day";

QList<GridColumnSpec> dayPlanColumns()
{
    QList<GridColumnSpec> specs{
        Hidden(ColumnSpec(u"ID"_s, u"ID"_s, 30)),
        Hidden(ColumnSpec(u"KOK_ID"_s, u"KOK_ID"_s, 30)),
        ColumnSpec(u"NAZWA"_s, u"Godziny"_s, 55),
        ColumnSpec(u"KOK_DATA"_s, u"Godzina"_s, 55),
        ColumnSpec(u"KOK_SPRAWA"_s, u"Opis"_s, 100),
        ColumnSpec(u"KON_NAZWA1"_s, u"Kontrahent"_s, 100),
        ColumnSpec(u"KON_ADRES"_s, u"Adres"_s, 60),
        ColumnSpec(u"KOK_OSOBA"_s, u"Osoba kontaktowa"_s, 60),
        ColumnSpec(u"KOK_TEL"_s, u"Telefon"_s, 60),
        ColumnSpec(u"KOK_PRZEDSTAW"_s, u"Właściciel"_s, 40),
        Hidden(ColumnSpec(u"KOK_PRZYPOMINACZ"_s, u"KOK_PRZYPOMINACZ"_s, 60)),
        Hidden(ColumnSpec(u"GOD"_s, u"GOD"_s, 60)),
        Hidden(ColumnSpec(u"TYP"_s, u"TYP"_s, 20)),
    };
    for (GridColumnSpec &spec : specs) {
        if (spec.field == u"KOK_DATA" || spec.field == u"KOK_PRZYPOMINACZ" || spec.field == u"GOD")
            spec.kind = GridFieldKind::DateTime;
    }
    // Index 3 is KOK_DATA, counted with the hidden columns. A column inserted before it would
    // receive the time format instead.
    specs[3].displayFormat = u"hh:nn"_s;
    return specs;
}

void setBackground(QWidget *widget, WindowsColor color)
{
    // The palette is a copy and takes effect only through setPalette. The colour shows on the day
    // panels because the constructor turns on their autoFillBackground.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, toQColor(color, palette));
    widget->setPalette(palette);
}

void setTextColour(QLabel *label, std::optional<WindowsColor> color)
{
    QPalette palette = label->palette();
    // Without a colour the label goes back to the application's own text colour.
    palette.setColor(QPalette::WindowText, color ? toQColor(*color) : QApplication::palette().color(QPalette::WindowText));
    label->setPalette(palette);
}

} // namespace

// Builds the widgets once and sets today as the starting month and day, but loads no calendar
// data; that waits for FormShow, since the window is kept and shown repeatedly.
TTERMINARZF::TTERMINARZF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TERMINARZF"_s);
    setWindowTitle(u"Terminarz"_s);

    auto *layout = new QHBoxLayout(this);

    // ---- the month grid
    auto *month = new QVBoxLayout();
    auto *header = new QHBoxLayout();
    BPoprzedni = new QPushButton(u"< - -"_s, this);
    BPoprzedni->setObjectName(u"BPoprzedni"_s);
    EMIESIAC = new QLabel(this);
    EMIESIAC->setObjectName(u"EMIESIAC"_s);
    QFont bold = EMIESIAC->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    EMIESIAC->setFont(bold);
    EMIESIAC->setAlignment(Qt::AlignCenter);
    BNastepny = new QPushButton(u"- - >"_s, this);
    BNastepny->setObjectName(u"BNastepny"_s);
    EUSERSList = new QComboBox(this);
    EUSERSList->setObjectName(u"EUSERS"_s);
    EUSERSList->setEditable(true);
    // Text typed into the editable box filters the calendar but is not added to the list when
    // Enter is pressed.
    EUSERSList->setInsertPolicy(QComboBox::NoInsert);
    EUSERSList->setMinimumContentsLength(24);
    BAnalizator = new QPushButton(u"Analizator"_s, this);
    BAnalizator->setObjectName(u"BAnalizator"_s);
    header->addWidget(BPoprzedni);
    header->addWidget(EMIESIAC, 1);
    header->addWidget(BNastepny);
    header->addSpacing(12);
    header->addWidget(new QLabel(u"Użytkownicy :"_s, this));
    header->addWidget(EUSERSList);
    header->addWidget(BAnalizator);
    month->addLayout(header);

    auto *grid = new QGridLayout();
    grid->setSpacing(2);
    const QStringList dayNames{u"Poniedziałek"_s, u"Wtorek"_s, u"Środa"_s, u"Czwartek"_s,
                               u"Piątek"_s,       u"Sobota"_s, u"Niedziela"_s};
    for (int i = 0; i < 7; ++i) {
        auto *title = new QLabel(dayNames.at(i), this);
        title->setAlignment(Qt::AlignCenter);
        // Columns count from 0 for Monday, so 5 and 6 are Saturday and Sunday.
        if (i >= 5)
            setTextColour(title, clRed);
        grid->addWidget(title, 0, i + 1);
        grid->setColumnStretch(i + 1, 1);
    }
    // Row 0 holds the day names and column 0 the week numbers, hence the + 1 in the grid
    // positions. Object names count from 1: q = 1 and i = 4 give P25, D25 and M25.
    for (int q = 0; q < GridWeeks; ++q) {
        const QString row = QString::number(q + 1);
        T[q] = new QLabel(this);
        T[q]->setObjectName(u"T"_s + row);
        T[q]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(T[q], q + 1, 0);
        grid->setRowStretch(q + 1, 1);
        for (int i = 0; i < 7; ++i) {
            const QString digits = row + QString::number(i + 1);
            auto *panel = new QFrame(this);
            panel->setObjectName(u"P"_s + digits);
            panel->setFrameShape(QFrame::Panel);
            panel->setFrameShadow(QFrame::Raised);
            panel->setAutoFillBackground(true);
            auto *cell = new QVBoxLayout(panel);
            cell->setContentsMargins(2, 1, 2, 2);
            cell->setSpacing(1);
            auto *number = new QLabel(panel);
            number->setObjectName(u"D"_s + digits);
            if (i >= 5)
                setTextColour(number, clRed);
            auto *text = new QTextEdit(panel);
            text->setObjectName(u"M"_s + digits);
            text->setReadOnly(true);
            text->setLineWrapMode(QTextEdit::NoWrap);
            text->setFrameShape(QFrame::NoFrame);
            text->setMinimumSize(ScaledWidth(90), 60);
            // The day, not its text, takes the keys: only the chosen day's
            // panel is a Tab stop (markChosenDay), the arrows move it.
            text->setFocusPolicy(Qt::NoFocus);
            panel->setFocusPolicy(Qt::ClickFocus);
            cell->addWidget(number);
            cell->addWidget(text, 1);
            // The panel needs the filter for keys and for clicks beside the text, the viewport for
            // clicks on the text itself.
            panel->installEventFilter(this);
            text->viewport()->installEventFilter(this);
            P[q][i] = panel;
            D[q][i] = number;
            M[q][i] = text;
            grid->addWidget(panel, q + 1, i + 1);
        }
    }
    month->addLayout(grid, 1);
    layout->addLayout(month, 3);

    // ---- the day plan
    auto *plan = new QVBoxLayout();
    auto *planHeader = new QHBoxLayout();
    XFPanel3 = new QLabel(this);
    XFPanel3->setObjectName(u"XFPanel3"_s);
    XFPanel3->setFont(bold);
    XFBitBtn1 = new QPushButton(u"Wydruk"_s, this);
    XFBitBtn1->setObjectName(u"XFBitBtn1"_s);
    planHeader->addWidget(XFPanel3, 1);
    planHeader->addWidget(XFBitBtn1);
    plan->addLayout(planHeader);
    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setReadOnly(true);
    DS->setColumnSpecs(dayPlanColumns());
    DS->setAutoSort(true);
    GridAppearance appearance = DS->appearance();
    appearance.color = moneyGreen;
    DS->setAppearance(appearance);
    // The column is ignored, so a reminder is coloured across its whole row; nullopt leaves the
    // row in the grid's own colour.
    DS->setCellColor([this](int row, int) -> std::optional<WindowsColor> {
        GridQueryModel *model = DS->model();
        if (!model->isOpen())
            return std::nullopt;
        if (IsReminderRow(db::toDateTime(model->value(row, u"KOK_DATA"_s)),
                          db::toDateTime(model->value(row, u"KOK_PRZYPOMINACZ"_s))))
            return clYellow;
        return std::nullopt;
    });
    plan->addWidget(DS, 1);
    layout->addLayout(plan, 2);

    MenuDS = new QMenu(this);
    MenuDS->setObjectName(u"MenuDS"_s);
    Dodaj1 = MenuDS->addAction(u"Dodaj"_s);
    MenuDS->addSeparator();
    Otwrz1 = MenuDS->addAction(u"Edytuj"_s);
    MenuDS->addSeparator();
    Kasuj1 = MenuDS->addAction(u"Kasuj"_s);
    // Insert adds an entry to the chosen day from the month or the plan;
    // Enter in the plan opens the entry (rowActivated).
    SetActionKey(Dodaj1, QKeySequence(Qt::Key_Insert));
    ShowActionKey(Otwrz1, QKeySequence(Qt::Key_Return));
    SetActionKey(Kasuj1, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Added to the dialog so that their keys work while the menu is closed. Otwrz1 stays out,
    // because Enter on a day panel means going into the plan.
    addActions({Dodaj1, Kasuj1});
    DS->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DS->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { MenuDS->popup(DS->view()->viewport()->mapToGlobal(pos)); });

    // Enter belongs to the day texts and the grid: no button is the default.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    connect(BPoprzedni, &QPushButton::clicked, this, [this] { ZmienMies(-1); });
    connect(BNastepny, &QPushButton::clicked, this, [this] { ZmienMies(1); });
    connect(EUSERSList, &QComboBox::currentTextChanged, this, &TTERMINARZF::EUSERSChange);
    connect(BAnalizator, &QPushButton::clicked, this, &TTERMINARZF::BAnalizatorClick);
    connect(XFBitBtn1, &QPushButton::clicked, this, &TTERMINARZF::XFBitBtn1Click);
    connect(Dodaj1, &QAction::triggered, this, &TTERMINARZF::Dodaj1Click);
    connect(Otwrz1, &QAction::triggered, this, &TTERMINARZF::Otwrz1Click);
    connect(Kasuj1, &QAction::triggered, this, &TTERMINARZF::Kasuj1Click);
    connect(DS, &DataGrid::rowActivated, this, [this](int) { Otwrz1Click(); });

    const QDate today = workstationToday();
    shownYear = today.year();
    shownMonth = today.month();
    selectedDay = today;
    resize(ScaledWidth(1000), 620);
    // A failed load is reported and leaves the size set above, instead of breaking off the
    // construction.
    try {
        LoadSaveWindowPlacement(this, true, m_placement);
    } catch (...) {
        reportCurrentException();
    }
}

TTERMINARZF::~TTERMINARZF() = default;

std::optional<QString> TTERMINARZF::filterNick() const
{
    return FilterNick(EUSERSList->currentText());
}

// A null cell or a panel that WYSKAL has not dated yet gives an invalid date, which equals no
// valid chosen day.
QDate TTERMINARZF::cellDate(const QWidget *cell)
{
    return cell ? cell->property(dayProperty).toDate() : QDate();
}

void TTERMINARZF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. They must not throw the user back to today.
    if (!event->spontaneous())
        FormShow();
}

void TTERMINARZF::FormShow()
{
    BAnalizator->setVisible(wSYSTEM.get(SystemSlot::Administrator) == u"1");
    fillUsers();
    WYSKAL();
    // Set after WYSKAL, which moves selectedDay into the shown month; the plan is therefore loaded
    // once more for today.
    selectedDay = workstationToday();
    DZIEN();
    // The calendar is what the window is opened for: the focus starts on
    // the chosen day, not in the user list above it.
    markChosenDay();
    // The kept window may still show a month that does not contain today. No panel is found then,
    // and the focus stays where it is.
    if (QFrame *panel = dayPanel(selectedDay))
        panel->setFocus(Qt::OtherFocusReason);
}

void TTERMINARZF::fillUsers()
{
    // Clearing and filling the box changes its text and so fires EUSERSChange. The flag holds back
    // those redraws, and it is reset after the catch too, so an error does not leave the calendar
    // blocked.
    m_filling = true;
    EUSERSList->clear();
    try {
        const QString nick = wSYSTEM.get(SystemSlot::Nick);
        const CalendarUserList users = CalendarUsers(dataModule().POLACZENIE(), nick,
                                                     dataModule().UserFullName(nick),
                                                     HasPermissionBits(OwnCalendarOnlyBit));
        EUSERSList->addItems(users.items);
        // indexOf gives -1 when the text is not among the items, which selects none; setEditText
        // then shows the text all the same.
        EUSERSList->setCurrentIndex(int(users.items.indexOf(users.text)));
        EUSERSList->setEditText(users.text);
    } catch (...) {
        reportCurrentException();
    }
    m_filling = false;
}

void TTERMINARZF::EUSERSChange()
{
    if (!m_filling)
        WYSKAL();
}

void TTERMINARZF::WYSKAL()
{
    if (m_filling)
        return;
    EMIESIAC->setText(MonthCaption(shownYear, shownMonth));
    const QDate start = CalendarGridStart(shownYear, shownMonth);
    const QDate today = workstationToday();
    QMap<QDate, QList<CalendarItem>> items;
    try {
        // The last day is inclusive, hence the - 1: six weeks would end 41 days after the start.
        // If loading fails, items stays empty and the cells are still drawn with their dates.
        items = CalendarItems(dataModule().POLACZENIE(), start, start.addDays(GridWeeks * 7 - 1), filterNick());
    } catch (...) {
        reportCurrentException();
    }
    for (int q = 0; q < GridWeeks; ++q) {
        const QDate monday = start.addDays(q * 7);
        // The ISO week runs from Monday to Sunday, so the number of the row's Monday holds for all
        // seven cells.
        T[q]->setText(QString::number(monday.weekNumber()));
        for (int i = 0; i < 7; ++i) {
            const QDate date = monday.addDays(i);
            // Both widgets get the date, because eventFilter may end up at either the panel or the
            // text.
            P[q][i]->setProperty(dayProperty, date);
            M[q][i]->setProperty(dayProperty, date);
            // Today is green; other days get the system's button colour, given as a colour index
            // under the high byte 0xFF, which setBackground resolves with the palette.
            setBackground(P[q][i], date == today ? clGreen : WindowsColor(0xFF000000u | int(SystemColor::ButtonFace)));
            fillCell(q, i, date, items.value(date));
        }
    }
    // Comes after the loop, because DZIEN marks the chosen day by the dates just written to the
    // panels.
    selectedDay = MoveIntoMonth(selectedDay, shownYear, shownMonth);
    DZIEN();
}

QFrame *TTERMINARZF::dayPanel(const QDate &day) const
{
    for (const auto &week : P) {
        for (QFrame *panel : week) {
            if (cellDate(panel) == day)
                return panel;
        }
    }
    return nullptr;
}

void TTERMINARZF::markChosenDay()
{
    // Sets both states on all panels, so the previously chosen day is cleared without having to be
    // remembered.
    for (const auto &week : P) {
        for (QFrame *panel : week) {
            const bool chosen = cellDate(panel) == selectedDay;
            panel->setFrameShadow(chosen ? QFrame::Sunken : QFrame::Raised);
            panel->setLineWidth(chosen ? 2 : 1);
            panel->setFocusPolicy(chosen ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
}

// Moves the choice by a number of days and takes the keyboard focus along, redrawing the month
// only when the new day lies in another one. From 31 January one day forward shows February with
// the 1st chosen.
void TTERMINARZF::moveChosenDay(int days)
{
    const QDate day = selectedDay.addDays(days);
    // Asked before the move, since afterwards selectedDay and possibly the panels' dates have
    // changed and the old panel can no longer be found this way.
    const bool hadFocus = dayPanel(selectedDay) && dayPanel(selectedDay)->hasFocus();
    if (day.year() != shownYear || day.month() != shownMonth) {
        shownYear = day.year();
        shownMonth = day.month();
        // Set before WYSKAL, so that the day already lies in the new month when MoveIntoMonth is
        // applied to it.
        selectedDay = day;
        WYSKAL();
    } else {
        WysDzien(day);
    }
    if (QFrame *panel = dayPanel(selectedDay); panel && hadFocus)
        panel->setFocus(Qt::OtherFocusReason);
}

bool TTERMINARZF::dayKey(QKeyEvent *event)
{
    // Arrows on the numeric keypad carry KeypadModifier and count as plain keys; with Shift, Ctrl
    // or Alt the key is left to others.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Left: moveChosenDay(-1); return true;
    case Qt::Key_Right: moveChosenDay(1); return true;
    case Qt::Key_Up: moveChosenDay(-7); return true;
    case Qt::Key_Down: moveChosenDay(7); return true;
    // The month step is turned into days because moveChosenDay counts in days. addMonths stops at
    // the end of a shorter month: 31 March 2024 goes to 29 February, a move of -31.
    case Qt::Key_PageUp: moveChosenDay(int(selectedDay.daysTo(selectedDay.addMonths(-1)))); return true;
    case Qt::Key_PageDown: moveChosenDay(int(selectedDay.daysTo(selectedDay.addMonths(1)))); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Into the day plan, on the day's first entry (else its first row).
        GridQueryModel *model = DS->model();
        // -1 stands for a closed or empty plan; the focus then still moves to the grid, without
        // setting a row.
        int row = model->isOpen() && model->totalRowCount() > 0 ? 0 : -1;
        for (int r = 0; model->isOpen() && r < model->totalRowCount(); ++r) {
            if (model->value(r, u"KOK_ID"_s).toInt() > 0) {
                row = r;
                break;
            }
        }
        if (row >= 0)
            DS->setCurrentRow(row);
        DS->view()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    default: return false;
    }
}

void TTERMINARZF::fillCell(int week, int day, const QDate &date, const QList<CalendarItem> &items)
{
    D[week][day]->setText(QString::number(date.day()));
    QTextEdit *text = M[week][day];
    text->clear();
    QTextCursor cursor(text->document());
    // A cleared document already has one empty block, which takes the first line. Starting a block
    // for that line too would leave a blank line on top.
    bool first = true;
    for (const CellLine &line : CellLines(items)) {
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextCharFormat format;
        format.setForeground(toQColor(line.reminder ? clFuchsia : clBlack));
        cursor.insertText(line.text, format);
    }
}

void TTERMINARZF::DZIEN()
{
    // Nothing is loaded for a hidden window. FormShow runs after QDialog::showEvent, when the
    // window counts as visible.
    if (!isVisible())
        return;
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        // Must come before the select: the day is passed only here, while DayPlanSelect receives
        // just the user filter.
        PrepareDaySlots(db, selectedDay);
        const DayPlanQuery query = DayPlanSelect(db, filterNick());
        DS->setQuery(db, query.sql, query.bindings);
        DS->open(QString::fromUtf16(DayPlanOrder));
    } catch (...) {
        reportCurrentException();
    }
    XFPanel3->setText(DayCaption(selectedDay));
    markChosenDay();
}

// Runs the query set by DZIEN again and keeps the cursor near its old place. Neither the day slots
// nor the month grid are prepared anew.
void TTERMINARZF::reopenDayPlan()
{
    const int row = DS->currentRow();
    try {
        DS->open(QString::fromUtf16(DayPlanOrder));
    } catch (...) {
        reportCurrentException();
        return;
    }
    // The plan may have become shorter. With row 4 current and four rows left, min(4, 3) puts the
    // cursor on the new last row.
    if (row >= 0 && DS->model()->totalRowCount() > 0)
        DS->setCurrentRow(std::min(row, DS->model()->totalRowCount() - 1));
}

void TTERMINARZF::ZmienMies(int step)
{
    // Counting from the 1st keeps addMonths from running into month lengths, and the year follows:
    // December 2024 plus 1 gives January 2025.
    const QDate first = QDate(shownYear, shownMonth, 1).addMonths(step);
    shownYear = first.year();
    shownMonth = first.month();
    WYSKAL();
}

// Chooses a day without changing the shown month, so clicking a day of a neighbouring month in the
// grid only loads its plan.
void TTERMINARZF::WysDzien(const QDate &day)
{
    if (!day.isValid())
        return;
    selectedDay = day;
    DZIEN();
}

bool TTERMINARZF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        QWidget *widget = qobject_cast<QWidget *>(watched);
        // A text's clicks arrive at its viewport.
        if (widget && !widget->property(dayProperty).isValid() && widget->parentWidget())
            widget = widget->parentWidget();
        if (widget && widget->property(dayProperty).isValid()) {
            // The press is not swallowed; it passes on below, so the clicked widget still handles
            // it.
            WysDzien(cellDate(widget));
            widget->setFocus(Qt::MouseFocusReason);
        }
    }
    // dayKey stands last because it acts at once; it runs only for a key that reached a dated
    // panel. Keys it refuses get the usual treatment.
    if (event->type() == QEvent::KeyPress && qobject_cast<QFrame *>(watched)
        && static_cast<QWidget *>(watched)->property(dayProperty).isValid()
        && dayKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Gives the contact id of the plan's current row, or 0 when there is none. A row with an empty
// KOK_ID also ends as 0 through toInt, so callers test for an id above 0.
int TTERMINARZF::currentEntry() const
{
    GridQueryModel *model = DS->model();
    const int row = DS->currentRow();
    if (!model->isOpen() || row < 0 || row >= model->totalRowCount())
        return 0;
    return model->value(row, u"KOK_ID"_s).toInt();
}

void TTERMINARZF::Dodaj1Click()
{
    // Without a registered opener there is no entry window to show, and the action does nothing.
    const auto open = opener(ContactEntryOpener);
    if (!open)
        return;
    GridQueryModel *model = DS->model();
    const int row = DS->currentRow();
    QDateTime start;
    // The new entry starts at the time of the plan's current row; if that row or its time is
    // missing, at midnight of the chosen day.
    if (model->isOpen() && row >= 0 && row < model->totalRowCount())
        start = db::toDateTime(model->value(row, u"GOD"_s));
    if (!start.isValid())
        start = QDateTime(selectedDay, QTime(0, 0));
    try {
        // The leading 0 stands where Otwrz1Click passes the id of an existing contact.
        open(ContactEntryCall{0, 2, 0, start});
    } catch (...) {
        reportCurrentException();
    }
    // Runs whether the opener succeeded or threw, and refreshes the month's cells as well as the
    // plan.
    WYSKAL();
}

void TTERMINARZF::Otwrz1Click()
{
    const int id = currentEntry();
    if (id <= 0)
        return;
    const auto open = opener(ContactEntryOpener);
    if (!open)
        return;
    try {
        open(ContactEntryCall{id, 1, 0, std::nullopt});
    } catch (...) {
        reportCurrentException();
    }
    reopenDayPlan();
}

void TTERMINARZF::Kasuj1Click()
{
    GridQueryModel *model = DS->model();
    if (!model->isOpen() || model->totalRowCount() == 0)
        return;
    if (!askDestructive(QString::fromUtf16(DeleteEntryQuestion), {}, MessageIcon::Information))
        return;
    const int id = currentEntry();
    // A plan row without a contact has id 0 and deletes nothing.
    if (id > 0) {
        try {
            DeleteContact(dataModule().POLACZENIE(), id);
        } catch (...) {
            reportCurrentException();
            // After a failed delete the plan is left as it was, without being reopened.
            return;
        }
    }
    reopenDayPlan();
}

ReportDocument TTERMINARZF::dayPlanPrint()
{
    const PrintTable table = DS->printTableUnlessOneMarked();
    // The caption is set by DZIEN together with the plan, so the day named in title and header is
    // the one last loaded into the grid.
    const QString day = XFPanel3->text();
    GridPrintOptions options;
    options.title = DayPlanTitle(day);
    options.headerTexts = DayPlanHeaderTexts(dataModule().POLACZENIE(), CurrentCompanyId(),
                                             wSYSTEM.get(SystemSlot::UserFullName), workstationNow(), wSYSTEM.get(SystemSlot::ApplicationTitle), day);
    options.signature = u"Wydrukowano w systemie ORB"_s;
    options.orientation = PageOrientation::Portrait;
    options.paper = PaperSize::A4;
    ReportDocument document = buildGridPrint(table, options, QtTextMeasure());
    document.title = options.title;
    return document;
}

void TTERMINARZF::XFBitBtn1Click()
{
    ReportDocument document;
    // The document is built before the grid's look is touched, so an error here returns with the
    // grid unchanged.
    try {
        document = dayPlanPrint();
    } catch (...) {
        reportCurrentException();
        return;
    }
    // The grid shows white and unstriped while the preview is open.
    const GridAppearance shown = DS->appearance();
    GridAppearance plain = shown;
    plain.color = clWhite;
    plain.stripes = false;
    DS->setAppearance(plain);
    previewReport(document, this);
    GridAppearance after = shown;
    after.color = moneyGreen;
    after.stripes = false;
    DS->setAppearance(after);
}

void TTERMINARZF::BAnalizatorClick()
{
    ShowActivityAnalysis();
}

// Accepting, rejecting and closing the dialog all pass through here, which makes it the one place
// to store the placement. A failed save is reported, and the dialog still closes.
void TTERMINARZF::done(int result)
{
    try {
        LoadSaveWindowPlacement(this, false, m_placement);
    } catch (...) {
        reportCurrentException();
    }
    QDialog::done(result);
}

// Hands out the one kept window. Its month, user list and placement outlive a closing, which is
// why FormShow and not the constructor refreshes what must be current.
TTERMINARZF &TERMINARZF()
{
    return keptWindow<TTERMINARZF>();
}

void ShowCalendar()
{
    showModal(TERMINARZF());
}

} // namespace tmr::registers
