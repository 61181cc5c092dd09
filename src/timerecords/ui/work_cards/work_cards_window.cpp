/*
 * Runs the window in which one employee's cards of one month are listed, edited, approved and
 * printed. The grid reads its rows with its own query, while cell writes, inserts and deletions go
 * through callbacks to the WorkCardMonth, and both sides identify a card by DOK_ID. ID, ROK and MC
 * must be set before showing: showEvent builds the month and loads the grid from them, and
 * hideEvent finishes editing and releases the month. A cell write queues a reload, so that the
 * grid, stamps and totals catch up with the stored card.
 */
#include "timerecords/ui/work_cards/work_cards_window.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/data_module.h"
#include "foundation/data/grid_layout.h"
#include "foundation/records/polish_formats.h"
#include "foundation/records/records.h"
#include "foundation/text/text_helpers.h"
#include "foundation/ui/widgets/rights_by_tag.h"
#include "foundation/ui/grid/data_grid.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/presence/reader_event_queries.h"
#include "timerecords/work_cards/work_cards.h"
#include "foundation/ui/modal/modal_runner.h"
#include "timerecords/ui/presence/reader_event_lists.h"
#include "timerecords/ui/window_openers.h"
#include "foundation/ui/kept_window.h"
#include "timerecords/ui/employee_month_window.h"
#include "foundation/grid/grid_column_builders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The same number as the initial m_mode in the class; the two have to change together.
constexpr int editMode = 2;
// Orange (red FF, green 80, blue 00) in the stored colour form.
constexpr WindowsColor unapprovedDateColor = 0x0080FF;

// The grid's key field, whose values come back to writeCell and deleteCard as the key for
// scrollTo.
const QString workCardKey = u"DOK_ID"_s;

// The weekday names of the month's days, by the date's stored text.
PickList weekdays(int year, int month)
{
    PickList list;
    const QDate first(year, month, 1);
    // Stops when the month changes, so February 2024 yields 29 entries, 2024-02-01 to 2024-02-29.
    // An invalid year or month makes the first date invalid and the list stays empty.
    for (QDate d = first; d.isValid() && d.month() == first.month(); d = d.addDays(1)) {
        list.values << d.toString(Qt::ISODate);
        list.texts << WeekdayName(d);
    }
    return list;
}

// Builds the column list in display order, with captions for the six extra fields taken from
// extraTitles. It depends on the month because the weekday column translates each date through a
// pick list made for that month.
QList<GridColumnSpec> cardColumns(int year, int month, const QStringList &extraTitles)
{
    const QString work = u"Czas pracy"_s;
    QList<GridColumnSpec> specs{ColumnSpec(u"DOK_DATA_SKAD"_s, u"Data wykonania"_s, 80, false),
                                ColumnSpec(u"DT"_s, u"Dzień Tygodnia"_s, 50)};
    // Index 1 is the DT column of the list above; putting another column before it would attach
    // the weekdays to the wrong field.
    specs[1].pickList = weekdays(year, month);
    for (int i = 0; i < 6; ++i) {
        // QStringList::value gives an empty string past the end, so with two titles DOK_NAZ1 and
        // DOK_NAZ2 are shown and DOK_NAZ3 to DOK_NAZ6 are created hidden.
        GridColumnSpec extra = ColumnSpec(u"DOK_NAZ"_s + QString::number(i + 1), extraTitles.value(i), 100, false);
        extra.visible = !extraTitles.value(i).isEmpty();
        specs << extra;
    }
    GridColumnSpec settlement = ColumnSpec(u"DOK_STAN"_s, u"Typ"_s, 60, false);
    // Values and texts pair up by position: A shows as Akord, D as Dniówka. The stored letter also
    // decides which totals the booking adds a card to.
    settlement.pickList.values = {u"A"_s, u"D"_s};
    settlement.pickList.texts = {u"Akord"_s, u"Dniówka"_s};
    GridColumnSpec rate = ColumnSpec(u"DOK_ILOSCR"_s, u"Stawka"_s, 70, false);
    rate.money = true;
    GridColumnSpec value = ColumnSpec(u"DOK_WARTOSC"_s, u"Wartość"_s, 80);
    value.money = true;
    specs << ColumnSpec(u"DOK_OPER"_s, u"Operacja"_s, 80, false) << settlement
          << ColumnSpec(u"DOK_ILWYK"_s, u"Ilość sztuk"_s, 70, false) << rate
          << Grouped(ColumnSpec(u"DOK_ILOSC"_s, u"godziny"_s, 55, false), work)
          << Grouped(ColumnSpec(u"DOK_DEC1"_s, u"50"_s, 45, false), work)
          << Grouped(ColumnSpec(u"DOK_DEC2"_s, u"100"_s, 45, false), work)
          << Grouped(ColumnSpec(u"DOK_DEC3"_s, u"nocne"_s, 45, false), work)
          << Grouped(ColumnSpec(u"DOK_DEC4"_s, u"szkodliwe"_s, 55, false), work)
          << ColumnSpec(u"DOK_DEC5"_s, u"Inne"_s, 45, false)
          << value << ColumnSpec(u"DOK_NICK_SKAD"_s, u"Operator"_s, 70);
    // These fields are not displayed but belong to the model, where other code reads them: the
    // cell colour looks at DOK_NICK_ZATW, and showCurrentStamps at the change and approval fields.
    for (const QString &f : {u"DOK_ID"_s, u"DOK_OZN"_s, u"DOK_SYMBOL"_s, u"DOK_POZ_POZ"_s, u"DOK_INDEKS"_s,
                             u"DOK_NAZWA"_s, u"DOK_NICK_WYS"_s, u"DOK_DATA_WYS"_s, u"DOK_NICK_ZMI"_s,
                             u"DOK_DATA_ZMI"_s, u"DOK_NICK_ZATW"_s, u"DOK_DATA_ZATW"_s, u"DOK_NICK_DOKAD"_s,
                             u"DOK_DATA_DOKAD"_s})
        specs << Hidden(ColumnSpec(f, {}, 0));
    return specs;
}

QToolButton *navButton(QWidget *parent, const QString &name, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

} // namespace

TTMRF11::TTMRF11(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TTMRF11"_s);
    setWindowTitle(u"Karty Pracy + pracownik"_s);

    BWydruk = new QPushButton(u"Wydruk"_s, this);
    BWydruk->setObjectName(u"BWydruk"_s);
    auto *top = new QHBoxLayout;
    top->addWidget(BWydruk);
    top->addStretch();

    DS = new DataGrid(this);
    DS->setObjectName(u"DS"_s);
    DS->setMultiSelect(true);
    DS->setAutoSort(false);
    DS->model()->setKeyField(workCardKey);
    DS->setRowInsertDelete(true);
    GridAppearance appearance = DS->appearance();
    appearance.color = GridAppearance::defaultColor; // the lists' money-green
    appearance.stripes = true;
    DS->setAppearance(appearance);
    setRightsTag(DS, 2);
    // Marks the date cell of a card without an approver in a month that counts as approved. Every
    // other cell returns nullopt and gets no colour from here. The callback outlives the month,
    // hence the null test.
    DS->setCellColor([this](int row, int col) -> std::optional<WindowsColor> {
        if (!m_month || !m_month->approved() || DS->model()->fieldName(col) != u"DOK_DATA_SKAD"_s)
            return std::nullopt;
        if (!DS->model()->value(row, u"DOK_NICK_ZATW"_s).toString().trimmed().isEmpty())
            return std::nullopt;
        return unapprovedDateColor;
    });

    const auto readOnlyBox = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setText(u"0"_s);
        return e;
    };
    EGodzin = readOnlyBox(u"EGodzin"_s);
    E50 = readOnlyBox(u"E50"_s);
    E100 = readOnlyBox(u"E100"_s);
    ENocne = readOnlyBox(u"ENocne"_s);
    ESzkodliwe = readOnlyBox(u"ESzkodliwe"_s);
    LDataZmiany = new QLabel(this);
    LNickZmiany = new QLabel(this);
    LDataZatw = new QLabel(this);
    LNickZatw = new QLabel(this);

    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    NavNowy = navButton(DBNavigator1, u"NavNowy"_s, u"+"_s, u"Nowy"_s);
    NavUsun = navButton(DBNavigator1, u"NavUsun"_s, u"-"_s, u"Usuń"_s);
    NavZapisz = navButton(DBNavigator1, u"NavZapisz"_s, u"✓"_s, u"Zapisz"_s);
    auto *nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->addWidget(NavNowy);
    nav->addWidget(NavUsun);
    nav->addWidget(NavZapisz);
    setRightsTag(DBNavigator1, 12);

    const auto button = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // A push button in a QDialog is auto-default unless told otherwise, and Enter pressed
        // elsewhere in the window could then trigger it.
        b->setAutoDefault(false);
        return b;
    };
    BZapisz = button(u"Zapisz"_s, u"BZapisz"_s);
    BEdytuj = button(u"Edytuj"_s, u"BEdytuj"_s);
    BZatwierdz = button(u"Zatwierdź"_s, u"BZatwierdz"_s);
    BOdtwierdz = button(u"Odtwierdź"_s, u"BOdtwierdz"_s);
    LZatwierdzony = new QLabel(u"ZATWIERDZONY"_s, this);
    LZatwierdzony->setObjectName(u"LZatwierdzony"_s);
    QFont bold = LZatwierdzony->font();
    bold.setBold(true);
    LZatwierdzony->setFont(bold);
    LZatwierdzony->setStyleSheet(u"color: red"_s);
    LZatwierdzony->hide();

    auto *bottom = new QGridLayout;
    int c = 0;
    // The counter advances twice per pair, so captions land in columns 0, 2, 4, 6 and 8 and their
    // boxes in 1, 3, 5, 7 and 9.
    for (auto [caption, box] : {std::pair{u"Godzin :"_s, EGodzin}, std::pair{u"50 :"_s, E50},
                                std::pair{u"100 :"_s, E100}, std::pair{u"Nocne :"_s, ENocne},
                                std::pair{u"Szkodliwe :"_s, ESzkodliwe}}) {
        bottom->addWidget(new QLabel(caption, this), 0, c++);
        bottom->addWidget(box, 0, c++);
    }
    bottom->addWidget(new QLabel(u"Ostatnia zmiana :"_s, this), 1, 0, 1, 2);
    bottom->addWidget(LDataZmiany, 1, 2, 1, 2);
    bottom->addWidget(LNickZmiany, 1, 4, 1, 2);
    bottom->addWidget(new QLabel(u"Zatwierdził :"_s, this), 2, 0, 1, 2);
    bottom->addWidget(LDataZatw, 2, 2, 1, 2);
    bottom->addWidget(LNickZatw, 2, 4, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch();
    buttons->addWidget(LZatwierdzony);
    for (QPushButton *b : {BZapisz, BEdytuj, BZatwierdz, BOdtwierdz})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DS, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    resize(1000, 560);

    GridQueryModel *model = DS->model();
    model->setCellWriter([this](const QVariant &key, const QString &field, const QVariant &value) {
        writeCell(key, field, value);
    });
    model->setRowInserter([this] { return insertCard(); });
    model->setRowDeleter([this](const QVariant &key) { deleteCard(key); });
    // The totals are taken over the marked rows, so each change of the marks recalculates them.
    connect(model, &GridQueryModel::marksChanged, this, [this] { showTotals(); });
    connect(DS, &DataGrid::currentRowChanged, this, [this] {
        // The month's record follows the grid's current row, except while a card is in edit:
        // moving then would take the buffer away from the card being written.
        if (m_month && !m_month->cards().isEditing())
            m_month->scrollTo(DS->currentKey());
        showCurrentStamps();
    });
    // A click beside the last column opens the column dialog.
    DS->view()->viewport()->installEventFilter(this);

    connect(BWydruk, &QPushButton::clicked, this, &TTMRF11::Wydruk);
    connect(BEdytuj, &QPushButton::clicked, this, &TTMRF11::Edytuj);
    connect(BZatwierdz, &QPushButton::clicked, this, &TTMRF11::Zatwierdz);
    connect(BOdtwierdz, &QPushButton::clicked, this, &TTMRF11::Odtwierdz);
    connect(NavNowy, &QToolButton::clicked, this, [this] { DS->insertRow(); });
    connect(NavUsun, &QToolButton::clicked, this, [this] { DS->deleteCurrentRow(); });
    connect(NavZapisz, &QToolButton::clicked, this, [this] { DS->finishEditing(); });
}

// Defined here, where WorkCardMonth is a complete type; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
TTMRF11::~TTMRF11() = default;

bool TTMRF11::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DS->view()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QHeaderView *header = DS->view()->horizontalHeader();
        const int last = header->logicalIndexAt(header->length() - 1);
        // With the last column starting at 700 and 70 wide, a press at 780 lies beyond 770 and
        // opens the dialog, while one at 760 goes on to the table. Without any column, last is -1
        // and the press also passes on.
        if (last >= 0 && mouse->position().x() > header->sectionViewportPosition(last) + header->sectionSize(last)) {
            DS->showVisibleColumnsDialog();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TTMRF11::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        const QSqlDatabase db = dataModule().POLACZENIE();
        const std::optional<WorkCardEmployee> employee = ReadWorkCardEmployee(db, ID);
        // An employee that is not found becomes a default WorkCardEmployee, and the window still
        // opens with it.
        const WorkCardEmployee worker = employee.value_or(WorkCardEmployee{});
        setWindowTitle(ServiceCaption(WorkCardsCaption(worker, ROK, MC), objectName()));
        // The month must exist before loadList, which uses it without a check.
        m_month = std::make_unique<WorkCardMonth>(db, worker, ROK, MC);
        const QStringList titles = WorkCardExtraTitles(db);
        DS->setColumnSpecs(cardColumns(ROK, MC, titles));
        loadList();
        // The window is kept between openings, so the stored layout is read only the first time;
        // later openings skip this step.
        if (!m_layoutLoaded) {
            // The user's layout, once the grid has its columns.
            DS->loadSaveLayout(objectName(), DS->objectName(), GridLoad);
            m_layoutLoaded = true;
        }
        // An extra field without a title stays hidden, whatever the layout says.
        for (int i = 0; i < titles.size(); ++i) {
            if (titles[i].isEmpty())
                DS->setColumnVisible(u"DOK_NAZ"_s + QString::number(i + 1), false);
        }
        m_mode = editMode;
        applyMode();
        m_month->setDefaultDate(workstationToday());
    } catch (...) {
        reportCurrentException();
    }
}

// The order matters. Finishing the edit may still write a cell through writeCell, which needs
// m_month, so the month is released last. Closing the model also makes a reload still waiting in
// the event queue return without doing anything.
void TTMRF11::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    DS->finishEditing();
    DS->loadSaveLayout(objectName(), DS->objectName(), GridStore);
    DS->model()->close();
    m_month.reset();
}

// Reads the month's cards into both the record buffer and the grid, then refreshes everything
// derived from them. It leaves the grid writable, so each caller runs applyMode afterwards to
// restore the restrictions of rights and approval.
void TTMRF11::loadList()
{
    DS->setReadOnly(false);
    m_month->load();
    // The range is half-open: March 2024 runs from 1 March up to, but not including, 1 April.
    const db::DateRange range = db::monthRange(ROK, MC);
    DS->setQuery(dataModule().POLACZENIE(),
                 u"SELECT pdok.*, DOK_DATA_SKAD AS DT FROM pdok WHERE (DOK_OZN = :OZN) AND (DOK_INDEKS = :KONTO) AND "_s
                     + db::dialectOf(dataModule().POLACZENIE()).inRange(u"DOK_DATA_SKAD"_s, u":OD"_s, u":DO"_s),
                 {{u":OZN"_s, QString::fromUtf16(WorkCardKind)},
                  {u":KONTO"_s, m_month->employee().number},
                  {u":OD"_s, range.from},
                  {u":DO"_s, range.to}});
    DS->open(u"DOK_DATA_SKAD"_s);
    LZatwierdzony->setVisible(m_month->approved());
    showCurrentStamps();
    showTotals();
}

// A missing month counts as not approved. The rights tags given in the constructor mark the grid
// and the navigator for this call.
void TTMRF11::applyMode()
{
    ApplyReadOnlyByRights(this, m_mode, m_month && m_month->approved());
}

// The grid shows the row again with what the rules wrote besides the cell.
void TTMRF11::reloadKeeping(const QVariant &key)
{
    // Several writes before the event loop runs again share one reload, which returns to the key
    // of the first of them.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    // The zero timer postpones the reload until control is back in the event loop, so the rows are
    // not re-sorted underneath the grid while it is still inside its cell write.
    QTimer::singleShot(0, this, [this, key] {
        // Cleared before anything can return or throw; otherwise one failed reload would block all
        // later ones.
        m_reloadPending = false;
        if (!DS->model()->isOpen())
            return;
        try {
            DS->model()->sort(DS->orderBy(u"DOK_DATA_SKAD"_s));
            // Sorting can move the card to another row, so it is found again by key. If the key is
            // no longer there, the current row is left alone.
            if (const std::optional<int> row = DS->model()->rowOfKey(key))
                DS->setCurrentRow(*row);
            showCurrentStamps();
            showTotals();
        } catch (...) {
            reportCurrentException();
        }
    });
}

// Stores one edited cell as a complete edit and post of its card. A key the month cannot find is
// ignored, and a failure while storing is passed on to the caller after the edit has been
// cancelled.
void TTMRF11::writeCell(const QVariant &key, const QString &field, const QVariant &value)
{
    if (!m_month || !m_month->scrollTo(key))
        return;
    // Queued before the edit is tried, so the grid is refreshed from the stored values also when
    // the edit is refused or the post fails.
    reloadKeeping(key);
    // An approved card is not changed; nothing is said.
    if (!m_month->beginEdit())
        return;
    RecordBuffer &card = m_month->cards();
    try {
        card.setValue(field, value);
        card.post();
    } catch (...) {
        // Without the cancel the card would stay in edit, and the row-change handler, which tests
        // isEditing, would stop following the grid.
        card.cancel();
        throw;
    }
}

// Appends a card, posts it at once and returns its key. An invalid QVariant tells the grid that no
// row was added; in that case, as after an exception, the cancel discards the half-made card.
QVariant TTMRF11::insertCard()
{
    m_month->appendCard();
    RecordBuffer &card = m_month->cards();
    try {
        if (!card.post()) {
            card.cancel();
            return {};
        }
    } catch (...) {
        card.cancel();
        throw;
    }
    return card.currentId();
}

void TTMRF11::deleteCard(const QVariant &key)
{
    // The order of the tests counts: scrollTo makes the card current first, and mayEdit and remove
    // then work on that card. A refused deletion does nothing and gives no message.
    if (m_month && m_month->scrollTo(key) && m_month->mayEdit())
        m_month->cards().remove();
}

void TTMRF11::showCurrentStamps()
{
    const int row = DS->currentRow();
    GridQueryModel *model = DS->model();
    const auto text = [&](const QString &field) {
        // Without a current row or an open model the value is an empty QVariant, so the labels do
        // not keep the stamps of an earlier card.
        return row >= 0 && model->isOpen() ? model->value(row, field) : QVariant();
    };
    LDataZmiany->setText(ChangeStampText(db::toDateTime(text(u"DOK_DATA_ZMI"_s)), QString()));
    LNickZmiany->setText(text(u"DOK_NICK_ZMI"_s).toString());
    LDataZatw->setText(ChangeStampText(db::toDateTime(text(u"DOK_DATA_ZATW"_s)), QString()));
    LNickZatw->setText(text(u"DOK_NICK_ZATW"_s).toString());
}

void TTMRF11::showTotals()
{
    // Stays at its default values when there is no month or no open model, which replaces figures
    // left from the previous list.
    WorkCardTotals t;
    if (m_month && DS->model()->isOpen())
        t = m_month->totalsOf(DS->model()->markedKeys());
    EGodzin->setText(formatHours(t.hours));
    E50->setText(formatHours(t.overtime50));
    E100->setText(formatHours(t.overtime100));
    ENocne->setText(formatHours(t.night));
    ESzkodliwe->setText(formatHours(t.harmful));
}

void TTMRF11::Edytuj()
{
    m_mode = editMode;
    applyMode();
}

void TTMRF11::Zatwierdz()
{
    try {
        // A cell still being edited has to be written before the approval, because approved cards
        // refuse changes.
        DS->finishEditing();
        m_month->approveAll(true);
        loadList();
        // Must follow loadList, which makes the grid writable again; this call applies the month's
        // new approval state.
        applyMode();
    } catch (...) {
        reportCurrentException();
    }
}

void TTMRF11::Odtwierdz()
{
    try {
        // Closes an open cell editor before the approval changes and loadList replaces the rows
        // below it.
        DS->finishEditing();
        m_month->approveAll(false);
        loadList();
        m_mode = editMode;
        applyMode();
    } catch (...) {
        reportCurrentException();
    }
}

ReportDocument TTMRF11::buildPrint()
{
    // The title is composed in showEvent from the employee and the month, so a printout built
    // before the first showing would lack them.
    const QString caption = windowTitle();
    return ReaderEventGridPrint(
        *DS, EmployeeEventsPrintTitles(wSYSTEM[SystemSlot::Database], wSYSTEM[SystemSlot::ApplicationTitle], wSYSTEM[SystemSlot::UserFullName], caption),
        caption);
}

void TTMRF11::Wydruk()
{
    try {
        PreviewReaderEventGrid(*DS, buildPrint(), this);
    } catch (...) {
        reportCurrentException();
    }
}

TTMRF11 &TMRF11(QWidget *owner)
{
    return keptWindow<TTMRF11>(owner);
}

void openWorkCards(QWidget *owner, int employeeId, int year, int month)
{
    showEmployeeMonth<TTMRF11>(owner, employeeId, year, month);
}

void installWorkCards()
{
    setOpener(OpenWorkCards, std::function<void(QWidget *, int, int, int)>(&openWorkCards));
}

} // namespace tmr::timerecords
