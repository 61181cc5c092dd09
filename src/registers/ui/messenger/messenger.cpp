#include "registers/ui/messenger/messenger.h"

#include "foundation/data/data_module.h"
#include "foundation/data/user_settings.h"
#include "foundation/records/records.h"
#include "foundation/shell/main_window_rules.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/shell/main_window.h"
#include "foundation/ui/shell/status_bar.h"
#include "platform/clock.h"

#include <QApplication>
#include <QBoxLayout>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tmr::registers {

namespace {

// RGB C0 DC C0, the lists' money-green, striped with the tool-tip colour.
constexpr qint64 messengerMoneyGreen = 0xC0DCC0;
constexpr WindowsColor infoBackground = WindowsColor(0xFF000000u | quint32(SystemColor::InfoBackground));

// The grid stands for both the window and the grid of its stored layout.
const QString layoutName = u"DKOM"_s;

const QString doneField = u"KOM_WYK"_s;

} // namespace

Messenger &Messenger::of(TOKNOF &window)
{
    if (Messenger *messenger = find(window))
        return *messenger;
    return *new Messenger(window);
}

Messenger *Messenger::find(const TOKNOF &window)
{
    return window.findChild<Messenger *>(u"Messenger"_s, Qt::FindDirectChildrenOnly);
}

Messenger::Messenger(TOKNOF &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(u"Messenger"_s);

    DKOM = new DataGrid(window.PKOM);
    DKOM->setObjectName(u"DKOM"_s);
    DKOM->hide();
    static_cast<QBoxLayout *>(window.PKOM->layout())->insertWidget(0, DKOM, 1);
    DKOM->setReadOnly(true);
    DKOM->setMultiSelect(false);
    DKOM->setAutoSort(false);
    DKOM->setRowInsertDelete(true);
    GridAppearance appearance = DKOM->appearance();
    appearance.color = messengerMoneyGreen;
    DKOM->setAppearance(appearance);

    GridQueryModel *model = DKOM->model();
    model->setKeyField(QString::fromUtf16(MessageKey));
    model->setCellWriter([this](const QVariant &id, const QString &field, const QVariant &value) {
        // A refused blank text: the cell shows the stored one again.
        if (!WriteMessageField(database(), id, field, value)) {
            DKOM->model()->rereadRows();
            return;
        }
        if (id.isValid() && id == m_newId && !MessageExists(database(), id))
            storeNewMessageAgain(field, value);
    });
    model->setRowInserter([this] {
        m_newId = InsertMessage(database(), nick());
        return m_newId;
    });
    DKOM->setCellColor([this](int row, int column) { return cellColor(row, column); });

    TKOM = new QTimer(&window);
    TKOM->setObjectName(u"TKOM"_s);
    TKOM->setInterval(MessengerRefreshInterval);
    connect(TKOM, &QTimer::timeout, this, &Messenger::timerTick);

    connect(DKOM->view(), &QAbstractItemView::doubleClicked, this, [this] {
        // After the view has finished with the click.
        QTimer::singleShot(0, this, &Messenger::DKOMDblClick);
    });
    connect(DKOM, &DataGrid::orderFieldsChanged, this, &Messenger::orderChanged);
    connect(DKOM->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (DKOM->model()->fieldName(column) == doneField)
            toggleDoneShown();
    });
    connect(DKOM, &DataGrid::currentRowChanged, this, [this] {
        ZmianaReadOnly();
        if (m_newId.isValid())
            QTimer::singleShot(0, this, &Messenger::rowLeft);
    });
    connect(qApp, &QApplication::focusChanged, this, &Messenger::focusChanged);
}

QSqlDatabase Messenger::database() const
{
    return dataModule().POLACZENIE();
}

QString Messenger::nick() const
{
    return wSYSTEM[SystemSlot::Nick];
}

bool Messenger::gridShown() const
{
    return !DKOM->isHidden();
}

void Messenger::KOMUNIKATOR(int mode)
{
    TKOM->stop();
    m_refresh.reset();
    if (m_switchedOff)
        return;
    switch (mode) {
    case MessengerSetUp:
        setUp();
        break;
    case MessengerClose:
        close();
        break;
    case MessengerOpen:
        open();
        break;
    default:
        break;
    }
}

void Messenger::setUp()
{
    // Once per run, before the first reading: a run killed right after Insert
    // left its new message without text, which no one can write any more.
    // Only messages older than any running session keeps one blank go: a
    // session of the same user elsewhere may have just added its own.
    if (!m_blanksDropped) {
        m_blanksDropped = true;
        try {
            DropBlankMessagesOf(database(), nick(), AbandonedBlankMessageLimit());
        } catch (const std::exception &) {
            // Left for the next start; the list reads as it is.
        }
    }
    const int height = UserSettingNumber(UserMessenger);
    DKOM->setVisible(height > 0);
    setPanelHeight(std::max(height, 0));
    if (height > 0)
        DKOM->setColumnSpecs(MessengerColumns(database()));
    open();
    if (height > 0 && !m_switchedOff && DKOM->model()->isOpen()) {
        // The stored layout takes the columns of the list just read.
        DKOM->loadSaveLayout(layoutName, layoutName, GridLoad);
    }
}

void Messenger::open()
{
    if (isEditing()) {
        if (gridShown())
            TKOM->start();
        return;
    }
    try {
        readList();
    } catch (...) {
        // The messenger is off for the rest of the run; the user's setting
        // stays, so a passing failure does not switch it off for good.
        switchOff();
        return;
    }
    ZmianaReadOnly();
    if (gridShown())
        TKOM->start();
}

void Messenger::close()
{
    if (!gridShown())
        return;
    postPending();
    UserSetting(UserMessenger, QString::number(DKOM->height()));
    DKOM->loadSaveLayout(layoutName, layoutName, GridStore);
    DKOM->model()->close();
    TKOM->stop();
}

void Messenger::readList()
{
    const QSqlDatabase db = database();
    DKOM->setQuery(db, MessengerSelect(db, m_openOnly), MessengerBindings(nick()));
    DKOM->open(QString::fromUtf16(MessengerDefaultOrder));
}

void Messenger::readListAt(const QVariant &id)
{
    try {
        readList();
    } catch (...) {
        // The grid stays empty until the next refresh.
    }
    if (id.isValid() && DKOM->model()->isOpen()) {
        if (const std::optional<int> row = DKOM->model()->rowOfKey(id))
            DKOM->setCurrentRow(*row);
    }
    ZmianaReadOnly();
}

void Messenger::switchOff()
{
    m_switchedOff = true;
    TKOM->stop();
    DKOM->model()->close();
    DKOM->hide();
    setPanelHeight(0);
}

void Messenger::setPanelHeight(int gridHeight)
{
    QWidget *panel = m_window.PKOM;
    // Shown, the panel takes the splitter's size; hidden, no more than the
    // status bar.
    panel->setSizePolicy(QSizePolicy::Preferred, gridHeight > 0 ? QSizePolicy::Preferred : QSizePolicy::Maximum);
    const int height = gridHeight + m_window.StatusBar1->height();
    QSplitter *splitter = m_window.SKOM;
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    if (total <= 0)
        total = splitter->height() - splitter->handleWidth();
    splitter->setSizes({std::max(1, total - height), height});
}

void Messenger::timerTick()
{
    if (!gridShown() || m_switchedOff)
        return;
    refresh(m_refresh.tick(isEditing()));
}

void Messenger::DKOMDblClick()
{
    if (!gridShown() || m_switchedOff)
        return;
    refresh(m_refresh.doubleClick(isEditing()));
}

void Messenger::refresh(MessengerRefresh::Step step)
{
    if (step == MessengerRefresh::Step::Skip)
        return;
    if (step == MessengerRefresh::Step::PostAndReopen)
        postPending();
    if (!isEditing()) {
        try {
            readList();
        } catch (...) {
            // Swallowed: the grid stays empty until the next refresh.
        }
        ZmianaReadOnly();
    }
    m_refresh.reset();
}

bool Messenger::isEditing() const
{
    if (DKOM->isEditing())
        return true;
    if (!m_newId.isValid() || !DKOM->model()->isOpen())
        return false;
    const std::optional<int> row = DKOM->model()->rowOfKey(m_newId);
    return row && IsBlankMessageText(DKOM->model()->value(*row, u"KOM_TRESC"_s).toString());
}

void Messenger::postPending()
{
    DKOM->finishEditing();
    const QVariant id = std::exchange(m_newId, QVariant());
    if (!id.isValid())
        return;
    bool dropped = false;
    try {
        dropped = DropBlankMessage(database(), id);
    } catch (...) {
        // The new message stays; the next post or refresh tries again.
        m_newId = id;
        return;
    }
    if (dropped && DKOM->model()->isOpen()) {
        const QVariant current = DKOM->currentKey();
        readListAt(current == id ? QVariant() : current);
    }
}

void Messenger::storeNewMessageAgain(const QString &field, const QVariant &value)
{
    // The new message's row went meanwhile (removed as abandoned by another
    // start of the same user): what the grid shows of it, with the value
    // just typed, becomes a new message, so nothing typed is lost.
    const std::optional<int> row = DKOM->model()->rowOfKey(m_newId);
    QVariantMap values;
    if (row) {
        for (const QString &name : {u"KOM_NICK2"_s, u"KOM_TRESC"_s, u"KOM_ODPOW"_s, u"KOM_TERMIN"_s, u"KOM_WYK"_s})
            values.insert(name, DKOM->model()->value(*row, name));
    }
    values.insert(field.toUpper(), value);
    m_newId = InsertMessage(database(), nick(), values);
    // The grid shows the stored row once the cell's write has finished.
    QTimer::singleShot(0, this, [this, id = m_newId] { readListAt(id); });
}

void Messenger::rowLeft()
{
    if (m_newId.isValid() && DKOM->currentKey() != m_newId
        && !DKOM->isEditing())
        postPending();
}

void Messenger::toggleDoneShown()
{
    postPending();
    m_openOnly = !m_openOnly;
    readListAt({});
}

void Messenger::orderChanged()
{
    if (!DKOM->model()->isOpen())
        return;
    const QVariant id = DKOM->currentKey();
    DKOM->clearMarks();
    readListAt(id);
}

void Messenger::ZmianaReadOnly()
{
    std::optional<MessageParties> parties;
    const GridQueryModel *model = DKOM->model();
    const int row = DKOM->currentRow();
    if (model->isOpen() && row >= 0 && row < model->totalRowCount())
        parties = MessageParties{model->value(row, u"KOM_NICK1"_s).toString(),
                                 model->value(row, u"KOM_NICK2"_s).toString()};
    const MessageEditability editable = MessageEditabilityFor(parties, nick());
    DKOM->setColumnReadOnly(u"KOM_TRESC"_s, !editable.text);
    DKOM->setColumnReadOnly(u"KOM_ODPOW"_s, !editable.answer);
    DKOM->setColumnReadOnly(u"KOM_TERMIN"_s, !editable.deadline);
    DKOM->setColumnReadOnly(u"KOM_NICK2"_s, !editable.recipient);
    DKOM->setColumnReadOnly(doneField, !editable.done);
}

void Messenger::focusChanged(QWidget *old, QWidget *now)
{
    const bool wasIn = withinGrid(old);
    const bool isIn = withinGrid(now);
    if (!wasIn && isIn)
        DKOMEnter();
    else if (wasIn && !isIn)
        DKOMExit();
}

bool Messenger::withinGrid(const QWidget *widget) const
{
    // Across windows too: a pick list's popup belongs to the grid's editor.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == DKOM)
            return true;
    }
    return false;
}

void Messenger::DKOMEnter()
{
    DKOM->setReadOnly(false);
}

void Messenger::DKOMExit()
{
    postPending();
}

std::optional<WindowsColor> Messenger::cellColor(int row, int column) const
{
    const GridQueryModel *model = DKOM->model();
    const MessageCells cells{model->value(row, u"KOM_NICK1"_s).toString(),
                             model->value(row, u"KOM_NICK2"_s).toString(),
                             model->value(row, u"KOM_ODPOW"_s).toString(),
                             db::toDateTime(model->value(row, u"KOM_TERMIN"_s))};
    if (const std::optional<WindowsColor> color =
            MessageCellColor(model->fieldName(column), cells, nick(), workstationToday()))
        return color;
    if (row % 2 == 1)
        return infoBackground;
    return std::nullopt;
}

void KOMUNIKATOR(TOKNOF &window, int mode)
{
    Messenger::of(window).KOMUNIKATOR(mode);
}

} // namespace tmr::registers
