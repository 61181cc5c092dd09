/*
 * Shows a company's year as twelve month rows with a day type in each day column, and lets a
 * permitted user change those types. FormShow settles the company and year, then LoadYear creates
 * the year's rows if needed and fills the grid. In edit mode a change goes through writeCell into
 * m_pending, keyed by row, and pendingValue lays it over the stored figures; no edit reaches the
 * database until savePending writes all pending months in one transaction. Closing passes through
 * done, which settles what is still pending. PROD and ID must be set before the window is shown.
 */
#include "timerecords/ui/calendar/company_calendar_window.h"

#include "db/query.h"
#include "db/transaction.h"
#include "foundation/data/data_module.h"
#include "foundation/data/rights.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_item_delegate.h"
#include "foundation/ui/shell/main_window.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "timerecords/calendar/calendar_year.h"
#include "timerecords/schema.h"
#include "timerecords/rows/time_row_repository.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/kept_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr int MonthsPerYear = 12;
// Range of the year box around the workstation's year: in 2024 it would run from 2004 to 2029.
constexpr int YearsBack = 20;
constexpr int YearsAhead = 5;
constexpr int MonthWidth = 100;
constexpr int DayWidth = 15;

const QString monthField = u"TMR_MC"_s;
const QString calendarKey = u"TMR_ID"_s;

const QStringList calendarMonthNames = {u"Styczeń"_s, u"Luty"_s,      u"Marzec"_s,   u"Kwiecień"_s,
                                u"Maj"_s,     u"Czerwiec"_s,  u"Lipiec"_s,   u"Sierpień"_s,
                                u"Wrzesień"_s, u"Październik"_s, u"Listopad"_s, u"Grudzień"_s};

// Read into m_rows, which LoadYear uses to see whether the year is complete; the grid runs its own
// query over the same rows.
constexpr char16_t rowsSql[] = u"SELECT * FROM ztmr WHERE (TMR_IDN = :IDN) AND (TMR_ROK = :ROK) ORDER BY TMR_MC";

// The day of a day-type column ("TMR_5HG" is 5); 0 for any other field.
int dayOfField(const QString &field)
{
    if (!field.startsWith(u"TMR_"_s) || !field.endsWith(u"HG"_s))
        return 0;
    bool ok = false;
    // Six characters are fixed, four in front and two behind, so "TMR_12HG" (8 long) gives mid(4,
    // 2), that is 12. "TMR_HG" leaves an empty text, which fails to convert and gives 0.
    const int day = field.mid(4, field.size() - 6).toInt(&ok);
    return ok && day >= 1 && day <= DaysPerRow ? day : 0;
}

// The grid's query: the month, the day types, the month's figures and the
// key (hidden, last, so that the month is the one frozen column).
QString gridSql()
{
    QStringList fields = {monthField};
    for (int d = 1; d <= DaysPerRow; ++d)
        fields.append(DayColumn(d, DayField::HG));
    fields.append({u"TMR_C1"_s, u"TMR_H"_s, calendarKey});
    return u"SELECT "_s + fields.join(u", "_s) + u" FROM ztmr WHERE (TMR_IDN = :IDN) AND (TMR_ROK = :ROK)"_s;
}

QList<GridColumnSpec> gridColumns()
{
    QList<GridColumnSpec> specs;
    GridColumnSpec month;
    month.field = monthField;
    month.caption = u"Miesiąc"_s;
    month.width = MonthWidth;
    // The stored month number is matched by position with its name: value "1" stands beside the
    // first text, "12" beside the last. Both lists must keep the same length and order.
    for (int m = 1; m <= MonthsPerYear; ++m)
        month.pickList.values.append(QString::number(m));
    month.pickList.texts = calendarMonthNames;
    specs.append(month);

    for (int d = 1; d <= DaysPerRow; ++d) {
        GridColumnSpec day;
        day.field = DayColumn(d, DayField::HG);
        day.caption = QString::number(d);
        day.width = DayWidth;
        day.readOnly = false;
        specs.append(day);
    }
    GridColumnSpec days;
    days.field = u"TMR_C1"_s;
    days.caption = u"Dni"_s;
    days.width = 40;
    specs.append(days);
    GridColumnSpec hours;
    hours.field = u"TMR_H"_s;
    hours.caption = u"Godziny"_s;
    hours.width = 55;
    specs.append(hours);
    GridColumnSpec key;
    key.field = calendarKey;
    key.visible = false;
    specs.append(key);
    // The rows are meant to stay in month order, so no column offers sorting.
    for (GridColumnSpec &spec : specs)
        spec.sortable = false;
    return specs;
}

// Paints a day cell as a block of its type's colour (the code is written in
// the same colour, so it does not show); the highlighted cell gets a frame.
class DayCellDelegate : public GridItemDelegate
{
public:
    explicit DayCellDelegate(DataGrid *grid) : GridItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString field = m_grid->model()->fieldName(index.column());
        // Month, totals and key columns are drawn in the ordinary way; only day columns become
        // colour blocks.
        if (dayOfField(field) == 0) {
            GridItemDelegate::paint(painter, option, index);
            return;
        }
        const std::optional<WindowsColor> type = TTMRF2::dayTypeColor(index.data(Qt::EditRole).toString());
        // A type without a colour of its own, a working day for instance, takes the background the
        // grid would give the cell.
        const WindowsColor background = type.value_or(m_grid->cellBackground(index));
        painter->save();
        painter->fillRect(option.rect, toQColor(background, option.palette));
        if (index == m_grid->view()->currentIndex()) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            // Drawn one pixel inside the cell, so that the two-pixel pen does not spill over into
            // its neighbours.
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

private:
    DataGrid *m_grid;
};

// Hands a typed text that is still in the grid's editor over to the row.
void commitGridEditor(DataGrid *grid)
{
    QTableView *view = grid->view();
    if (QWidget *editor = view->indexWidget(view->currentIndex())) {
        QMetaObject::invokeMethod(view, "commitData", Q_ARG(QWidget *, editor));
        QMetaObject::invokeMethod(view, "closeEditor", Q_ARG(QWidget *, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

} // namespace

TTMRF2::TTMRF2(QWidget *parent)
    : QDialog(parent), m_rows(std::make_unique<RecordBuffer>(u"ztmr"_s))
{
    setObjectName(u"TTMRF2"_s);
    setWindowTitle(u"Kalendarz"_s);
    m_rows->setSql(QString::fromUtf16(rowsSql));
    m_rows->setAutoEdit(false);
    buildControls();
}

TTMRF2::~TTMRF2() = default;

void TTMRF2::buildControls()
{
    auto *yearLabel = new QLabel(u"Rok :"_s, this);
    EROK = new QSpinBox(this);
    EROK->setObjectName(u"EROK"_s);
    const int year = workstationToday().year();
    EROK->setRange(year - YearsBack, year + YearsAhead);
    yearLabel->setBuddy(EROK);
    LFirma = new QLabel(this);
    LFirma->setObjectName(u"LFirma"_s);
    QFont bold = LFirma->font();
    bold.setBold(true);
    LFirma->setFont(bold);
    LData = new QLabel(this);
    LData->setObjectName(u"LData"_s);

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    auto *delegate = new DayCellDelegate(DS);
    DS->view()->setItemDelegate(delegate);
    DS->frozenView()->setItemDelegate(delegate);
    DS->setMultiSelect(false);
    DS->setAutoSort(false);
    DS->setColumnSpecs(gridColumns());
    DS->model()->setKeyField(calendarKey);
    // Lets the grid show pending edits in place of stored values; pendingValue answers nullopt
    // where the stored value is to stand.
    DS->model()->setValueOverlay([this](const QVariant &key, const QString &field) {
        return pendingValue(key, field);
    });
    DS->setCellColor([this](int row, int column) -> std::optional<WindowsColor> {
        if (dayOfField(DS->model()->fieldName(column)) == 0)
            return std::nullopt;
        return dayTypeColor(DS->model()->value(row, column).toString());
    });
    for (QTableView *view : {DS->view(), DS->frozenView()}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // A scroll area reports this position in its viewport's coordinates, so the viewport and
        // not the view has to map it to the screen.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { showPopup(view->viewport()->mapToGlobal(pos)); });
    }

    BitBtn3 = new QPushButton(u"Edytuj"_s, this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn2 = new QPushButton(u"Zapisz"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn1 = new QPushButton(u"Anuluj"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    for (QPushButton *button : {BitBtn1, BitBtn2, BitBtn3})
        button->setAutoDefault(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto command = [this](const QString &caption, const char16_t *type, const QString &name) {
        QAction *action = PopupMenu1->addAction(caption);
        action->setObjectName(name);
        const QString dayType = QString::fromUtf16(type);
        connect(action, &QAction::triggered, this, [this, dayType] { setDayType(dayType); });
        return action;
    };
    ADzienRoboczy = command(u"Dzień roboczy"_s, day_type::Working, u"ADzienRoboczy"_s);
    ADzienWolny = command(u"Dzień wolny"_s, day_type::DayOff, u"ADzienWolny"_s);
    ASwieto = command(u"Święto"_s, day_type::Holiday, u"ASwieto"_s);
    ANieczynny = command(u"Nieczynny"_s, day_type::Closed, u"ANieczynny"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(yearLabel);
    top->addWidget(EROK);
    top->addSpacing(12);
    top->addWidget(LFirma, 1);
    top->addWidget(LData, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DS, 1);
    layout->addLayout(buttons);

    connect(BitBtn3, &QPushButton::clicked, this, &TTMRF2::Edytuj);
    connect(BitBtn2, &QPushButton::clicked, this, &TTMRF2::Zapisz);
    connect(BitBtn1, &QPushButton::clicked, this, &TTMRF2::Anuluj);
    // Connected only after the range is set above, so building the window does not load a year.
    connect(EROK, &QSpinBox::valueChanged, this, &TTMRF2::LoadYear);
    // This holds for the selection model the view has now; a view given another model gets a new
    // selection model, and the connection would have to be made again.
    connect(DS->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, &TTMRF2::updateDateLabel);

    // Every day of the month in view beside the frozen month.
    resize(1040, 400);
}

// Gives nullopt for working days and for any unknown code, which callers take as "no special
// colour". The values keep red in the lowest byte, the reverse of the usual RGB notation, so
// 0x0000FF is red and not blue.
std::optional<WindowsColor> TTMRF2::dayTypeColor(const QString &dayType)
{
    if (dayType == QStringView(day_type::NoSuchDay))
        return WindowsColor(0xC0C0C0);   // silver
    if (dayType == QStringView(day_type::Closed))
        return WindowsColor(0x808080);   // grey
    if (dayType == QStringView(day_type::DayOff))
        return WindowsColor(0x0000FF);   // red
    if (dayType == QStringView(day_type::Holiday))
        return WindowsColor(0x008000);   // green
    return std::nullopt;
}

void TTMRF2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example on restoring a minimised
    // window. Running FormShow then would throw away the pending edits and leave edit mode.
    if (!event->spontaneous())
        FormShow();
}

void TTMRF2::FormShow()
{
    // The window object is used again for later showings, so edits, mode, labels and rows of the
    // previous one are cleared first. An early return below then leaves an empty grid and not
    // another company's calendar.
    m_pending.clear();
    setMode(Mode::View);
    setWindowTitle(ServiceCaption(PROD ? u"Kalendarz Fentra"_s : u"Kalendarz"_s, objectName()));
    LData->clear();
    LFirma->clear();
    m_rows->close();
    DS->model()->close();

    // Setting the range or the value would otherwise emit valueChanged and run LoadYear before the
    // company is known. The year is loaded once, by the explicit call at the end.
    const QSignalBlocker blocker(EROK);
    const int year = workstationToday().year();
    // Set again at each showing, since the year may have changed while the window object lived on.
    EROK->setRange(year - YearsBack, year + YearsAhead);
    EROK->setValue(year);

    // 0 asks for the company of the login, read from the system settings. The number found is kept
    // in ID, where LoadYear and its queries take it from. If that is 0 as well, there is no
    // company to show.
    if (ID == 0) {
        const std::optional<int> company = ReadInteger(wSYSTEM[SystemSlot::CompanyId]);
        if (!company) {
            error(invalidIntegerText(wSYSTEM[SystemSlot::CompanyId]));
            return;
        }
        ID = *company;
    }
    if (ID == 0) {
        const QString noCompany = u"Brak zadeklarowanej firmy."_s;
        error(noCompany);
        LFirma->setText(noCompany);
        return;
    }
    try {
        LFirma->setText(db::selectValue(dataModule().POLACZENIE(),
                                        u"SELECT KON_SKROT, KON_TYP FROM hkontrah WHERE (KON_ID = :KON_ID)"_s,
                                        {{u":KON_ID"_s, ID}})
                            .toString());
    } catch (...) {
        reportCurrentException();
        return;
    }
    LoadYear();
}

// Both calendars of a company lie in the same table under the same company id; the production one
// is told apart by a year shifted down by ProductionYearOffset. Use this for queries and EROK's
// own value for dates and display.
int TTMRF2::storedYear() const
{
    return PROD ? EROK->value() - ProductionYearOffset : EROK->value();
}

void TTMRF2::LoadYear()
{
    // No company was settled, so a change of the year box has nothing to load.
    if (ID == 0)
        return;
    // Pending edits of the year left stay pending (by row key) for "Zapisz".
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        m_rows->close();
        m_rows->setParameter(u"IDN"_s, ID);
        m_rows->setParameter(u"ROK"_s, storedYear());
        m_rows->open();
        // Any count but twelve, be it 0 for a new year or 11 for a broken one, has the year
        // created before the rows are read again. CreateCalendarYear gets the year as displayed
        // together with PROD, unlike the queries, which take the shifted year.
        if (m_rows->rowCount() != MonthsPerYear) {
            m_rows->close();
            CreateCalendarYear(db, ID, EROK->value(), PROD);
            m_rows->open();
        }
        DS->setQuery(db, gridSql(), {{u":IDN"_s, ID}, {u":ROK"_s, storedYear()}});
        DS->open(monthField);
        DS->setFixedField(monthField);
    } catch (...) {
        reportCurrentException();
    }
    // The year can change while the current cell stays where it is, so no selection signal can be
    // relied on to refresh the date. This runs after a failed load too.
    updateDateLabel();
}

// The grid has a cell writer only in edit mode; an empty function takes it away again. The save
// button follows the mode, while the edit button also needs the right to write, which Edytuj
// checks once more when clicked.
void TTMRF2::setMode(Mode mode)
{
    m_mode = mode;
    const bool editing = mode == Mode::Edit;
    m_rows->setAutoEdit(editing);
    if (editing)
        DS->model()->setCellWriter([this](const QVariant &key, const QString &field, const QVariant &value) {
            writeCell(key, field, value);
        });
    else
        DS->model()->setCellWriter({});
    BitBtn2->setEnabled(editing);
    BitBtn3->setEnabled(!editing && MayWriteData());
}

void TTMRF2::Edytuj()
{
    if (!CheckWriteRight())
        return;
    setMode(Mode::Edit);
}

void TTMRF2::writeCell(const QVariant &key, const QString &field, const QVariant &value)
{
    const std::optional<int> row = DS->model()->rowOfKey(key);
    // Checked before m_pending is touched, so a refused edit leaves no empty entry behind that
    // would count as a pending change.
    if (!row || dayOfField(field) == 0)
        throw Error(u"Nie można zapisać zmiany: wiersz kalendarza nie istnieje."_s);
    PendingMonth &month = m_pending[key.toLongLong()];
    month.dayTypes.insert(field, value.toString());
    // The month is counted anew on each edit, a pending type taking precedence over the grid's
    // value. With 21 working days, turning day 5 into a day off gives 20, and turning it back
    // gives 21. Adding or subtracting one instead would go wrong when the same type is entered
    // twice.
    int working = 0;
    for (int d = 1; d <= DaysPerRow; ++d) {
        const QString dayField = DayColumn(d, DayField::HG);
        const QString type = month.dayTypes.contains(dayField) ? month.dayTypes.value(dayField)
                                                               : DS->model()->value(*row, dayField).toString();
        if (type == QStringView(day_type::Working))
            ++working;
    }
    month.workingDays = working;
}

std::optional<QVariant> TTMRF2::pendingValue(const QVariant &key, const QString &field) const
{
    const auto it = m_pending.constFind(key.toLongLong());
    if (it == m_pending.cend())
        return std::nullopt;
    // The totals of an edited month are derived from the pending count, so they follow each edit
    // at once: 20 working days show as 20 and as 20 times CalendarDayHours. They serve the display
    // only; saving recounts them from the stored row.
    if (field == u"TMR_C1"_s)
        return QVariant(double(it->workingDays));
    if (field == u"TMR_H"_s)
        return QVariant(CalendarDayHours * it->workingDays);
    const auto type = it->dayTypes.constFind(field);
    // The month has edits, but not on this field.
    if (type == it->dayTypes.cend())
        return std::nullopt;
    return QVariant(*type);
}

// Returns true when nothing is left to save, also when there was nothing to begin with. On an
// error it reports, returns false and leaves m_pending whole, so the user can try again. The
// commit comes after the last month, so the months are stored together.
bool TTMRF2::savePending()
{
    if (m_pending.isEmpty())
        return true;
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        // Taken once, so all months of this save carry the same time and user.
        const ChangeStamp stamp = ChangeStamp::workstation();
        db::Transaction transaction(db);
        // Each month as stored now, held until the commit: the recount is
        // of the days another workstation may have changed as well.
        TimeRowRepository repository(db);
        // A pending entry knows only its row's id, while findForWrite wants company, year and
        // month. The query is prepared once and run again for each entry; finish() releases its
        // result before the next run.
        db::Query key(db, u"SELECT TMR_IDN, TMR_ROK, TMR_MC FROM ztmr WHERE TMR_ID = :ID"_s);
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            key.bind(u":ID"_s, it.key()).exec();
            std::optional<TimeRow> row;
            if (key.next())
                row = repository.findForWrite(key.value(0).toInt(), key.value(1).toInt(), key.value(2).toInt());
            key.finish();
            if (!row)
                throw Error(u"Nie można zapisać zmiany: wiersz kalendarza nie istnieje."_s);
            // Only the edited days are put over the row just read; the other days keep what is
            // stored now. The recount must come after this loop, or the totals would describe the
            // month before the edit.
            for (auto day = it->dayTypes.cbegin(); day != it->dayTypes.cend(); ++day)
                row->setValue(day.key(), day.value());
            RecountCalendarMonth(*row);
            row->TMR_DATA_ZMI = stamp.when;
            row->TMR_NICK_ZMI = stamp.nick;
            repository.save(*row);
        }
        transaction.commit();
    } catch (...) {
        reportCurrentException();
        return false;
    }
    // Cleared before the refresh, so the grid shows what was really stored and no longer the
    // overlay.
    m_pending.clear();
    refreshGrid();
    return true;
}

void TTMRF2::refreshGrid()
{
    if (!DS->model()->isOpen())
        return;
    // Reopening replaces the rows, so afterwards only the row and column numbers are used, to
    // build a new index for the same position.
    const QModelIndex current = DS->view()->currentIndex();
    try {
        DS->open(monthField);
        if (current.isValid())
            DS->view()->setCurrentIndex(DS->model()->index(current.row(), current.column()));
    } catch (...) {
        reportCurrentException();
    }
    updateDateLabel();
}

void TTMRF2::setDayType(const QString &dayType)
{
    if (m_mode != Mode::Edit || !DS->model()->isOpen())
        return;
    const QModelIndex index = DS->view()->currentIndex();
    if (!index.isValid() || dayOfField(DS->model()->fieldName(index.column())) == 0)
        return;
    // A text still in the editor is committed first; left open, it could be committed later and
    // overwrite the type picked from the menu. The index is built anew below, since the commit may
    // have changed the model.
    commitGridEditor(DS);
    DS->model()->setData(DS->model()->index(index.row(), index.column()), dayType, Qt::EditRole);
    updateDateLabel();
}

void TTMRF2::showPopup(const QPoint &globalPos)
{
    if (m_mode != Mode::Edit)
        return;
    PopupMenu1->popup(globalPos);
}

void TTMRF2::updateDateLabel()
{
    const QModelIndex index = DS->view()->currentIndex();
    if (!index.isValid() || !DS->model()->isOpen()) {
        LData->clear();
        return;
    }
    const int day = dayOfField(DS->model()->fieldName(index.column()));
    const QString type = DS->model()->value(index.row(), index.column()).toString();
    // Uses the year as displayed, so the production calendar shows real dates as well. Day 30 of
    // month 2 makes an invalid date and clears the label; so does a column that is not a day,
    // where day is 0.
    const QDate date(EROK->value(), DS->model()->value(index.row(), monthField).toInt(), day);
    if (day == 0 || type == QStringView(day_type::NoSuchDay) || !date.isValid()) {
        LData->clear();
        return;
    }
    LData->setText(formatDateTime(u"yyyy MMMM dd   dddd"_s, date));
}

// Tells done whether the window may close: true when nothing is pending, when the edits were saved
// or when the user chose to drop them, false only when saving failed.
bool TTMRF2::settlePendingEdit()
{
    commitGridEditor(DS);
    if (m_pending.isEmpty())
        return true;
    if (askSaveChanges())
        return savePending();
    m_pending.clear();
    return true;
}

void TTMRF2::Zapisz()
{
    commitGridEditor(DS);
    // accept() leads to done, which finds m_pending empty by then and asks nothing. After a failed
    // save the window stays open in edit mode.
    if (savePending())
        accept();
}

void TTMRF2::Anuluj()
{
    // The open editor is emptied into m_pending before that is cleared. Otherwise done would
    // commit the text afterwards and ask about saving an edit the user has just cancelled.
    commitGridEditor(DS);
    m_pending.clear();
    reject();
}

// accept() and reject() both end here, and so do Esc and the window's close button, which go
// through reject(). Those two therefore ask about pending edits, while Anuluj has cleared them
// beforehand.
void TTMRF2::done(int result)
{
    // A failed save keeps the window open with the edit.
    if (!settlePendingEdit())
        return;
    QDialog::done(result);
}

void TTMRF2::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimising also hides the window, but spontaneously, and must not close the rows of a
    // calendar still in use.
    if (!event->spontaneous())
        m_rows->close();
}

TTMRF2 &TMRF2(QWidget *owner)
{
    return keptWindow<TTMRF2>(owner);
}

namespace {

// The calendar over its caller's window, for the company or the production
// calendar of a company (0: the login's).
void openCompanyCalendar(QWidget *owner, bool production, int companyId)
{
    TTMRF2 &form = TMRF2(owner);
    // Both are set on every call, before showing, because FormShow reads them and the window may
    // still hold the values of its last use.
    form.PROD = production;
    form.ID = companyId;
    showModal(form);
}

} // namespace

void installCompanyCalendar()
{
    setOpener(CompanyCalendarOpener, std::function<void(QWidget *, bool, int)>(&openCompanyCalendar));
    // The two main window actions differ only in the calendar they open; both pass 0 and so take
    // the login's company.
    setOpener<MainWindowActionOpener>(u"ActPar6"_s, [](TOKNOF &window) { openCompanyCalendar(&window, false, 0); });
    setOpener<MainWindowActionOpener>(u"ActPar7"_s, [](TOKNOF &window) { openCompanyCalendar(&window, true, 0); });
}

} // namespace tmr::timerecords
