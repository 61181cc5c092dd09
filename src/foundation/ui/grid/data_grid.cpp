/*
 * Shows the rows of a query in two table views over one model: the main view, and a frozen one
 * laid over its left edge that repeats its first columns. The main header decides order, width and
 * visibility; updateFrozen() copies them to the frozen header, and updateTotals() places totals in
 * the header bands and the footer. A list is started with setQuery() and then open(); around a
 * model reset the column state is saved and restored by field name. Marks, new rows and writes
 * live in the model, while the grid adds keys, undo, copying, export and printing.
 */
#include "foundation/ui/grid/data_grid.h"

#include "foundation/ui/widgets/font_from_setting.h"
#include "foundation/ui/modal/modal_runner.h"
#include "foundation/ui/grid/grid_header_view.h"
#include "foundation/ui/grid/grid_item_delegate.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/visible_columns_dialog.h"
#include "foundation/data/user_settings.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>
#include <QScopeGuard>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Widths before scaling; applySpecTo() passes them through ScaledWidth().
constexpr int markColumnWidth = 25;
constexpr int rowNumberColumnWidth = 30;
// The record-count caption goes to the first column without totals wider than this.
constexpr int countCaptionMinWidth = 79;

const QString markField = QString::fromUtf16(MarkField);
const QString rowNumberField = QString::fromUtf16(RowNumberField);

// Kinds not listed here, dates and times among them, count as numbers, and so would a kind added
// to the enum later.
ExportCellKind exportKind(GridFieldKind kind)
{
    switch (kind) {
    case GridFieldKind::Text:
    case GridFieldKind::Memo:
    case GridFieldKind::Unknown:
        return ExportCellKind::Text;
    case GridFieldKind::Binary:
        return ExportCellKind::None;
    default:
        return ExportCellKind::Number;
    }
}

} // namespace

namespace {

// Lets a view scroll one row past its last one, so a list with totals ends
// in an empty row; nothing changes while the rows and that row fit.
void extendForEmptyRow(QTableView *view, bool on)
{
    if (!on || !view->model() || view->model()->rowCount() == 0)
        return;
    const int row = view->verticalHeader()->defaultSectionSize();
    // length() is the height of all rows together. Ten rows of 20 need 220 pixels with the empty
    // row: a viewport of 230 leaves the bar alone, one of 210 gets the extra step.
    if (view->verticalHeader()->length() + row <= view->viewport()->height())
        return;
    QScrollBar *bar = view->verticalScrollBar();
    // A bar that scrolls per item counts rows and one that scrolls per pixel counts pixels, hence
    // 1 or the height of a row.
    bar->setMaximum(bar->maximum() + (view->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : row));
}

} // namespace

// A view of a DataGrid. Its open cell editor can be finished before the
// rows change: committed into the row it was opened on, then closed. The
// grid's two views share one delegate, whose signals reach both: each view
// takes only its own editors, and only while they are open.
class GridViewBase : public QTableView
{
public:
    using QTableView::QTableView;

    // state() is protected in Qt; this opens the question to DataGrid.
    bool isEditing() const { return state() == EditingState; }

    // Told the row before an editor may open on it.
    std::function<void(int)> beforeEdit;

    // Whether the current cell is in the last (next) or first shown column:
    // Tab there leaves the grid instead of running into another row.
    bool atTabEdge(bool next) const
    {
        // Without a current cell both directions count as an edge, so Tab leaves the grid instead
        // of getting stuck in it.
        const QHeaderView *header = horizontalHeader();
        const int current = currentIndex().isValid() ? header->visualIndex(currentIndex().column()) : -1;
        if (current < 0)
            return true;
        // Walks display positions and passes over hidden columns. With the cursor at position 2 of
        // 0 to 4, and 3 and 4 hidden, no shown column follows and position 2 is the last.
        for (int visual = current + (next ? 1 : -1); visual >= 0 && visual < header->count();
             visual += next ? 1 : -1) {
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                return false;
        }
        return true;
    }

    // Moves the focus out of the grid to the next or previous control.
    bool leaveGrid(bool next) { return QFrame::focusNextPrevChild(next); }

    void finishEditing()
    {
        if (state() != EditingState)
            return;
        // The open editor belongs to the current cell, where indexWidget() finds it. The commit
        // has to come first: closing hides the editor, and ownsEditor() would then refuse the
        // commit.
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    // The shared delegate sends its signals to both views. Without the check, a view would be
    // asked to commit an editor that the other view opened.
    void commitData(QWidget *editor) override
    {
        if (ownsEditor(editor))
            QTableView::commitData(editor);
    }

    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (!ownsEditor(editor))
            return;
        // Tab out of the last cell (Shift+Tab out of the first) leaves the
        // grid: the typing is kept, no cell of another row opens.
        const bool next = hint == QAbstractItemDelegate::EditNextItem;
        if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && atTabEdge(next)) {
            // The original hint would open the neighbouring cell, so the base class gets one that
            // opens none before the focus moves on.
            QTableView::closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            leaveGrid(next);
            return;
        }
        QTableView::closeEditor(editor, hint);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Ctrl+Tab always leaves the grid; Tab does on its last column.
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            // Backwards arrives either as Backtab or as Tab with Shift; both give false here.
            const bool next = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
            if ((event->modifiers() & Qt::ControlModifier) || atTabEdge(next)) {
                leaveGrid(next);
                return;
            }
        }
        QTableView::keyPressEvent(event);
    }

    bool focusNextPrevChild(bool next) override
    {
        // With tab navigation on, Qt's item views turn a focus move into a Tab key press of their
        // own. The edge is checked first, and leaveGrid() calls the QFrame version to get round
        // that behaviour.
        if (tabKeyNavigation() && atTabEdge(next))
            return leaveGrid(next);
        return QTableView::focusNextPrevChild(next);
    }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        // Runs just for a trigger that may open an editor and before the base class opens it, so
        // the row is read while it still holds its old values. AllEditTriggers is what an explicit
        // edit(index) call passes.
        if (beforeEdit && index.isValid() && state() != EditingState
            && (trigger == AllEditTriggers || (editTriggers() & trigger)))
            beforeEdit(index.row());
        return QTableView::edit(index, trigger, event);
    }

private:
    // An editor this view opened and has not released yet (a released one is
    // hidden and waits for deletion; a commit queued before may still come).
    bool ownsEditor(const QWidget *editor) const
    {
        // Item views create editors as children of their own viewport, which tells the editors of
        // the two views apart.
        return editor && editor->parentWidget() == viewport() && !editor->isHidden();
    }
};

// The view of a DataGrid's frozen columns: it scrolls as far as the main view.
class FrozenTableView final : public GridViewBase
{
public:
    FrozenTableView(DataGrid *grid, QWidget *parent) : GridViewBase(parent), m_grid(grid) {}
    // updateGeometries() is protected in Qt; DataGrid calls this when the empty row is switched on
    // or off.
    void refreshGeometries() { updateGeometries(); }

protected:
    void updateGeometries() override
    {
        // The base class sets the scroll range anew each time, so the extension has to follow it
        // and does not add up over repeated calls.
        QTableView::updateGeometries();
        extendForEmptyRow(this, m_grid->emptyRowAfterData());
    }

private:
    DataGrid *m_grid;
};

// The main view of a DataGrid: its keys and clicks go to the grid first,
// and a column that scrolls into view is kept clear of the frozen columns.
class GridTableView final : public GridViewBase
{
public:
    explicit GridTableView(DataGrid *grid)
        : GridViewBase(grid), m_grid(grid)
    {
    }

    void refreshGeometries() { updateGeometries(); }

    // Qt regards a cell as visible once it is inside the viewport, but the frozen view covers the
    // viewport's left part. This version scrolls further until the cell is clear of it.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        const int frozen = m_grid->frozenColumnCount();
        if (!index.isValid() || frozen == 0) {
            QTableView::scrollTo(index, hint);
            return;
        }
        const int before = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        if (horizontalHeader()->visualIndex(index.column()) < frozen) {
            // A frozen column is always in view: scroll only up or down.
            horizontalScrollBar()->setValue(before);
            return;
        }
        // Frozen columns of 60 and 40 cover 100 pixels. A cell whose left edge is at 70 moves the
        // bar by 70 - 100 = -30 and ends up at 100. Hidden columns cover nothing and are left out.
        int frozenWidth = 0;
        for (int visual = 0; visual < frozen; ++visual) {
            const int logical = horizontalHeader()->logicalIndex(visual);
            if (!horizontalHeader()->isSectionHidden(logical))
                frozenWidth += horizontalHeader()->sectionSize(logical);
        }
        const int left = visualRect(index).left();
        if (left < frozenWidth)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The grid has the first say; what it does not take goes on to the Tab handling and then
        // to Qt's cursor keys.
        if (m_grid->handleKey(event))
            return;
        GridViewBase::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The answer is not used: the press goes on to Qt as well, so Ctrl+click marks a row and
        // also makes it the current one.
        m_grid->handleMousePress(event, this);
        QTableView::mousePressEvent(event);
    }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Ctrl+End goes to the last row of the whole result.
        if (action == MoveEnd && (modifiers & Qt::ControlModifier)) {
            // Qt's cursor movement reaches no further than the rows the model reports, so the last
            // row of the total is exposed first.
            auto *model = m_grid->model();
            model->exposeRow(model->totalRowCount() - 1);
        }
        return QTableView::moveCursor(action, modifiers);
    }

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        extendForEmptyRow(this, m_grid->emptyRowAfterData());
    }

private:
    DataGrid *m_grid;
};

// Builds the model, both views, the footer and the connections that keep them in step. The main
// view comes first, because the frozen view is its child and borrows its selection model and edit
// triggers.
DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
{
    m_model = new GridQueryModel(this);
    m_delegate = new GridItemDelegate(this);

    auto *view = new GridTableView(this);
    m_view = view;
    m_view->setObjectName(u"view"_s);
    m_header = new GridHeaderView(m_view);
    m_header->setObjectName(u"header"_s);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own selection is off. The highlighted row follows from the current index in
    // cellBackground(), and marks are kept by the model.
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_view->setWordWrap(false);

    auto *frozen = new FrozenTableView(this, m_view);
    m_frozen = frozen;
    // What Escape brings the row back to is read when its first edit opens,
    // not at every move of the cursor (a move over a large list reads no row).
    const auto rememberRow = [this](int row) {
        if (isReadOnly())
            return;
        const QVariant key = m_model->keyAt(row);
        // A further editor in the same row keeps the first snapshot. If a cell went from A to B
        // and then to C, Escape brings back A, not B.
        if (!m_rowKey.isValid() || key != m_rowKey) {
            m_rowKey = key;
            m_rowBefore = rowValues(row);
        }
    };
    view->beforeEdit = rememberRow;
    frozen->beforeEdit = rememberRow;
    m_frozen->setObjectName(u"frozenView"_s);
    m_frozenHeader = new GridHeaderView(m_frozen);
    // Users drag columns in the main header; updateFrozen() copies the resulting order here.
    m_frozenHeader->setSectionsMovable(false);
    m_frozenHeader->setLeader(m_header);
    m_frozen->setHorizontalHeader(m_frozenHeader);
    m_frozen->setModel(m_model);
    // setModel() gives a view a selection model of its own, so both calls have to come before this
    // one. Sharing it gives the two views one current cell.
    m_frozen->setSelectionModel(m_view->selectionModel());
    m_frozen->setItemDelegate(m_delegate);
    m_frozen->verticalHeader()->hide();
    // Keyboard focus stays with the main view, whose key handler asks the grid first and whose
    // focus cellBackground() looks at.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setSelectionMode(QAbstractItemView::NoSelection);
    m_frozen->setEditTriggers(m_view->editTriggers());
    m_frozen->setWordWrap(false);
    // The frozen view is a sibling of the main viewport and has to lie above it to cover the
    // columns scrolling beneath.
    m_view->viewport()->stackUnder(m_frozen);
    m_frozen->hide();

    m_footer = new GridFooterBar(m_view, this);
    m_footer->setObjectName(u"footer"_s);
    m_footer->setText([this](int column) { return footerTotalText(column); });
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    // Fonts from the settings are derived from this one, so repeated calls of setAppearance() do
    // not build on each other.
    m_baseFont = m_view->font();

    // Column order and widths have to be read before the reset, while the header still has the old
    // sections; modelReset then puts them back.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DataGrid::saveColumnState);
    // Rows read again may hold others' changes: Escape then undoes nothing.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_rowKey = QVariant(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::restoreColumnState);
    connect(m_model, &GridQueryModel::totalsChanged, this, &DataGrid::updateTotals);
    connect(m_model, &GridQueryModel::marksChanged, this, &DataGrid::updateTotals);
    connect(m_model, &GridQueryModel::queryFailed, this, [this](const QString &message) {
        // open() clears the flag, so of several failures after one opening just the first is
        // shown.
        if (m_failureShown)
            return;
        m_failureShown = true;
        error(message);
    });

    // Runs for resizes by the user and by code alike, so the remembered widths, the frozen view
    // and the footer follow both.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        rememberWidth(column, size);
        updateFrozen();
        m_footer->update();
    });
    // The columns for the record count are chosen in display order, so moving a column can change
    // them.
    connect(m_header, &QHeaderView::sectionMoved, this, [this] {
        updateFrozen();
        updateTotals();
    });
    connect(m_header, &QHeaderView::geometriesChanged, this, &DataGrid::updateFrozen);
    // Both headers share these handlers, so a title or group clicked in the frozen part acts like
    // one in the main part.
    for (GridHeaderView *header : {m_header, m_frozenHeader}) {
        connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
            titleClicked(column, QGuiApplication::keyboardModifiers() & Qt::ControlModifier);
        });
        connect(header, &GridHeaderView::groupClicked, this, [this](const QString &group) {
            toggleColumnGroup(group);
            emit groupClicked(group);
        });
        connect(header, &GridHeaderView::emptyAreaClicked, this, &DataGrid::emptyAreaClicked);
        header->setTitleFilter([this](int column) { return columnFilter(m_model->fieldName(column)); });
    }
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    // The two bars drive each other. This settles at once, because setValue() with an unchanged
    // value emits nothing.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_newKey.isValid() && (!current.isValid() || m_model->keyAt(current.row()) != m_newKey)) {
                    // The drop waits for the event loop, since deleting a row inside the selection
                    // model's own signal would change the rows under the move in progress. The
                    // condition is tested again there, as the cursor may be back on the new row by
                    // then.
                    QTimer::singleShot(0, this, [this] {
                        if (m_newKey.isValid() && currentKey() != m_newKey)
                            dropUntouchedNewRow();
                    });
                }
                // A new current row has nothing to undo until it is edited.
                m_rowKey = QVariant();
                repaintRows();
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            });
    for (QTableView *v : {m_view, m_frozen}) {
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                emit rowActivated(index.row());
        });
    }
    m_view->installEventFilter(this);
    // Presses in the main view arrive through GridTableView; those in the frozen view are picked
    // up by eventFilter().
    m_frozen->viewport()->installEventFilter(this);
    updateRowHeight();
}

DataGrid::~DataGrid() = default;

void DataGrid::finishEditing()
{
    // The casts hold because the constructor makes both views from classes derived from
    // GridViewBase.
    for (QTableView *view : {m_view, m_frozen})
        static_cast<GridViewBase *>(view)->finishEditing();
}

bool DataGrid::isEditing() const
{
    return static_cast<const GridViewBase *>(m_view)->isEditing()
        || static_cast<const GridViewBase *>(m_frozen)->isEditing();
}

// An open editor commits into the row it was opened on, so it is finished before the query is
// replaced. The rows are read by open().
void DataGrid::setQuery(const QSqlDatabase &db, const QString &select, const db::Bindings &bindings)
{
    finishEditing();
    m_model->setQuery(db, select, bindings);
}

void DataGrid::open(const QString &defaultOrder)
{
    finishEditing();
    // The order is set before the model opens, so the first reading already comes sorted.
    m_model->setOrderBy(orderBy(defaultOrder));
    m_failureShown = false;
    m_model->open();
    if (m_model->rowCount() > 0)
        setCurrentRow(0);
    // Needed for an empty result too, where no row becomes current.
    updateTotals();
}

// Replaces the descriptions and redraws the titles. Widths and visibility of the columns are left
// to applyColumnSpecs().
void DataGrid::setColumnSpecs(const QList<GridColumnSpec> &specs)
{
    m_model->setColumnSpecs(specs);
    m_header->viewport()->update();
    m_frozenHeader->viewport()->update();
    updateTotals();
}

void DataGrid::applySpecTo(int column)
{
    const QString field = m_model->fieldName(column);
    const auto described = std::find_if(m_model->columnSpecs().cbegin(), m_model->columnSpecs().cend(),
                                         [&](const GridColumnSpec &s) { return s.field.compare(field, Qt::CaseInsensitive) == 0; });
    // -1 stands for no described width: the section then keeps the size it has.
    int width = -1;
    bool visible = true;
    if (described != m_model->columnSpecs().cend()) {
        width = described->width;
        visible = described->visible;
    }
    if (field == markField)
        width = markColumnWidth;
    else if (field == rowNumberField)
        width = rowNumberColumnWidth;
    // Qt resizes a hidden section without a sectionResized signal, and rememberWidth() would miss
    // the width. The section is therefore shown, resized and then given its described visibility.
    m_header->setSectionHidden(column, false);
    // A width that scales to 60 under a caption needing 85 becomes 85; a described width is a
    // lower bound, not an exact size.
    if (width > 0)
        m_header->resizeSection(column, std::max(ScaledWidth(width), readableWidth(column)));
    m_header->setSectionHidden(column, !visible);
    // Remembers that the field has had its description applied. restoreColumnState() then leaves
    // it alone, and widths changed by the user survive the next opening.
    if (!m_seenFields.contains(field))
        m_seenFields.append(field);
}

int DataGrid::readableWidth(int column) const
{
    // A described width is of the original's font: a column is at least as
    // wide as its caption (with the sort marker) and, for dates, as a date,
    // so that neither is cut in this system's font.
    const QString field = m_model->fieldName(column);
    // 0 never wins against the fixed widths of these two columns.
    if (field == markField || field == rowNumberField)
        return 0;
    const int margins = 2 * m_view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_header) + 16;
    const QString caption = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    int width = m_header->fontMetrics().horizontalAdvance(caption) + margins;
    const GridFieldKind kind = m_model->fieldKind(column);
    if (isDateKind(kind)) {
        // Day, month, hour, minute and second all have two digits, so the sample is as long as a
        // date in figures gets.
        const QDateTime sample(QDate(2028, 12, 28), QTime(23, 58, 58));
        const QVariant value = kind == GridFieldKind::Date   ? QVariant(sample.date())
                               : kind == GridFieldKind::Time ? QVariant(sample.time())
                                                             : QVariant(sample);
        const QString text = FormatGridValue(value, kind, m_model->columnSpec(column));
        width = std::max(width, m_view->fontMetrics().horizontalAdvance(text) + 12);
    }
    return width;
}

// Applies the descriptions to all columns again, which replaces visibility set since then, and
// widths wherever one is described.
void DataGrid::applyColumnSpecs()
{
    for (int column = 0; column < m_model->columnCount(); ++column)
        applySpecTo(column);
    updateFrozen();
    updateTotals();
}

QStringList DataGrid::fieldNames() const
{
    return m_model->fieldNames();
}

int DataGrid::columnOf(const QString &field) const
{
    return m_model->fieldIndex(field);
}

QString DataGrid::captionOf(int column) const
{
    return m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int column = columnOf(field);
    return column >= 0 && !m_header->isSectionHidden(column);
}

// An unknown field is ignored. Showing or hiding a column changes the width of the frozen part and
// may change which columns carry the record count, hence both updates.
void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    m_header->setSectionHidden(column, !visible);
    updateFrozen();
    updateTotals();
}

void DataGrid::setSearchEdit(QLineEdit *edit)
{
    m_searchEdit = edit;
}

int DataGrid::columnWidth(const QString &field) const
{
    const int column = columnOf(field);
    if (column < 0)
        return 0;
    // Qt reports size 0 for a hidden section, so the last remembered width answers, or the default
    // size if there is none.
    if (m_header->isSectionHidden(column))
        return m_widths.value(m_model->fieldName(column), m_header->defaultSectionSize());
    return m_header->sectionSize(column);
}

void DataGrid::setColumnWidth(const QString &field, int width)
{
    const int column = columnOf(field);
    if (column < 0 || width <= 0)
        return;
    // Shown for the moment of resizing for the same reason as in applySpecTo(), then put back as
    // it was.
    const bool hidden = m_header->isSectionHidden(column);
    m_header->setSectionHidden(column, false);
    m_header->resizeSection(column, width);
    m_header->setSectionHidden(column, hidden);
    // Stored here as well, because a resize to the size the section already has sends no signal.
    rememberWidth(column, width);
}

// Positions outside the header are ignored. The sectionMoved handler refreshes the frozen view and
// the totals, so nothing more is needed here.
void DataGrid::moveColumn(const QString &field, int visualIndex)
{
    const int column = columnOf(field);
    if (column < 0 || visualIndex < 0 || visualIndex >= m_header->count())
        return;
    m_header->moveSection(m_header->visualIndex(column), visualIndex);
}

QStringList DataGrid::fieldsInDisplayOrder(bool visibleOnly) const
{
    // Model columns keep their numbers when the user moves them; the order on screen comes from
    // the header's visual positions.
    QStringList fields;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (visibleOnly && m_header->isSectionHidden(column))
            continue;
        fields.append(m_model->fieldName(column));
    }
    return fields;
}

void DataGrid::toggleColumnGroup(const QString &group)
{
    if (group.isEmpty())
        return;
    QList<int> columns;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (m_header->groupOf(column) == group)
            columns.append(column);
    }
    if (columns.isEmpty())
        return;
    const auto visible = std::count_if(columns.cbegin(), columns.cend(),
                                       [this](int column) { return !m_header->isSectionHidden(column); });
    // With exactly one column of the group shown, all are shown; otherwise the first in display
    // order stays and the rest are hidden. A group of three thus goes from 3 shown to 1 and back
    // to 3, and from none shown to 1.
    for (int i = 0; i < columns.size(); ++i)
        m_header->setSectionHidden(columns.at(i), visible == 1 ? false : i > 0);
    updateFrozen();
    updateTotals();
}

// Keeps the text that the titles of both headers show, by upper-cased field name. It does not
// filter or read rows.
void DataGrid::setColumnFilter(const QString &field, const QString &value)
{
    if (value.isEmpty())
        m_filters.remove(field.toUpper());
    else
        m_filters.insert(field.toUpper(), value);
    m_header->viewport()->update();
    m_frozenHeader->viewport()->update();
}

void DataGrid::clearColumnFilters()
{
    m_filters.clear();
    m_header->viewport()->update();
    m_frozenHeader->viewport()->update();
}

QString DataGrid::orderFields() const
{
    // Field A ascending followed by B descending gives "A,B DESC", the form setOrderFields()
    // parses back.
    QStringList items;
    for (const OrderField &item : m_order)
        items.append(item.field + (item.descending ? u" DESC"_s : QString()));
    return items.join(u',');
}

// Text that cannot be parsed leaves the order empty. The markers and the signal follow in either
// case, but the rows are not sorted here.
void DataGrid::setOrderFields(const QString &orderFields)
{
    m_order.clear();
    if (const std::optional<QList<OrderItem>> items = ParseOrderBy(orderFields)) {
        for (const OrderItem &item : *items)
            m_order.append({item.name, item.descending});
    }
    updateMarkers();
    emit orderFieldsChanged(this->orderFields());
}

QString DataGrid::orderBy(const QString &defaultOrder) const
{
    QStringList allowed = fieldNames();
    // Before the first open the grid has no columns yet: the model then
    // keeps only those order fields the query really has.
    if (allowed.isEmpty()) {
        for (const OrderField &item : m_order)
            allowed.append(item.field);
    }
    return BuildOrderBy(orderFields(), defaultOrder, m_model->keyField(), m_sortList, allowed);
}

void DataGrid::titleClicked(int column, bool adding)
{
    const QString field = m_model->fieldName(column);
    if (field.isEmpty() || field == markField || field == rowNumberField || !m_model->columnSpec(column).sortable)
        return;
    const auto it = std::find_if(m_order.begin(), m_order.end(),
                                 [&](const OrderField &o) { return o.field.compare(field, Qt::CaseInsensitive) == 0; });
    // Clicking A gives "A", clicking it again "A DESC". Ctrl+click on B then gives "A DESC,B", and
    // another one turns B round. A plain click on B now starts over with "B", since the order held
    // two fields.
    if (adding) {
        if (it != m_order.end())
            it->descending = !it->descending;
        else
            m_order.append({field, false});
    } else if (m_order.size() == 1 && it != m_order.end()) {
        it->descending = !it->descending;
    } else {
        m_order = {{field, false}};
    }
    updateMarkers();
    emit orderFieldsChanged(orderFields());
    // Without automatic sorting, or with a closed list, a click changes just the markers and the
    // order, which the next open() uses.
    if (m_autoSort && m_model->isOpen()) {
        m_sortCaption = SortQueryByGrid(*this, m_model->keyField(), m_sortList);
        emit sortCaptionChanged(m_sortCaption);
    }
}

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int DataGrid::firstVisibleColumn() const
{
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(column))
            return column;
    }
    // With every column hidden, 0 still names a column for the cursor.
    return 0;
}

void DataGrid::setCurrentRow(int row)
{
    // A pending new row may lie past the total count and is accepted all the same; other rows out
    // of range are ignored, so callers may pass 0 for an empty list.
    if (row < 0 || (row >= m_model->totalRowCount() && !m_model->isNewRow(row)))
        return;
    // The row has to be exposed before the model is asked for its index.
    m_model->exposeRow(row);
    // The cursor keeps its column, so a move between rows does not jump sideways, unless that
    // column is hidden.
    const QModelIndex current = m_view->currentIndex();
    const int column = current.isValid() && !m_header->isSectionHidden(current.column()) ? current.column()
                                                                                         : firstVisibleColumn();
    const QModelIndex index = m_model->index(row, column);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_view->scrollTo(index);
}

QVariant DataGrid::currentKey() const
{
    const int row = currentRow();
    return row >= 0 ? m_model->keyAt(row) : QVariant();
}

void DataGrid::markAll()
{
    m_model->markAll();
}

void DataGrid::clearMarks()
{
    m_model->clearMarks();
}

void DataGrid::toggleMark(int row)
{
    // -1, which currentRow() gives without a current cell, is ignored.
    if (row >= 0)
        m_model->toggleMarked(row);
}

void DataGrid::setFixedField(const QString &field)
{
    m_fixedField = field;
    updateFrozen();
}

// Counts display positions up to and including the fixed field, hidden columns too: a field at
// position 2 gives 3. Callers that add up widths therefore have to leave out hidden sections
// themselves.
int DataGrid::frozenColumnCount() const
{
    if (m_frozenSuspended || m_fixedField.isEmpty())
        return 0;
    const int column = columnOf(m_fixedField);
    if (column < 0 || m_header->isSectionHidden(column))
        return 0;
    return m_header->visualIndex(column) + 1;
}

bool DataGrid::totalsShown() const
{
    return m_model->isOpen() && m_model->hasTotals();
}

// The header band shows figures for the marked rows and the footer those for all rows. With the
// totals moved into the header, the band takes over the footer's text.
QString DataGrid::headerTotalText(int column) const
{
    if (m_totalsInHeader)
        return footerTotalText(column);
    if (!totalsShown())
        return {};
    const QString field = m_model->fieldName(column);
    if (m_model->totalFields().contains(field))
        return FormatGridTotal(m_model->markedTotal(field), m_model->columnSpec(column));
    if (column == m_countCaptionColumn)
        return u"oznaczonych"_s;
    if (column == m_countValueColumn)
        return QString::number(m_model->markedCount());
    return {};
}

// A total of the column itself comes first. Otherwise the two columns picked by updateTotals()
// carry the count: for 120 rows one shows "rekordów" and the other "120".
QString DataGrid::footerTotalText(int column) const
{
    if (!totalsShown())
        return {};
    const QString field = m_model->fieldName(column);
    if (m_model->totalFields().contains(field))
        return FormatGridTotal(m_model->total(field), m_model->columnSpec(column));
    if (column == m_countCaptionColumn)
        return u"rekordów"_s;
    if (column == m_countValueColumn)
        return QString::number(m_model->totalRowCount());
    return {};
}

void DataGrid::setEmptyRowAfterData(bool on)
{
    if (m_emptyRow == on)
        return;
    m_emptyRow = on;
    // Both views recompute their ranges, since their scroll bars are linked and need the same
    // extent.
    static_cast<GridTableView *>(m_view)->refreshGeometries();
    static_cast<FrozenTableView *>(m_frozen)->refreshGeometries();
}

void DataGrid::setRowLines(int lines)
{
    m_rowLines = qMax(1, lines);
    updateRowHeight();
}

void DataGrid::updateRowHeight()
{
    // Two lines with a spacing of 15 give rows of 2 * 15 + 6 = 36 pixels. Both views get the same
    // height, or their rows would drift apart.
    const int height = m_rowLines * QFontMetrics(m_view->font()).lineSpacing() + 6;
    for (QTableView *v : {m_view, m_frozen}) {
        v->verticalHeader()->setMinimumSectionSize(qMin(height, 10));
        v->verticalHeader()->setDefaultSectionSize(height);
        v->setWordWrap(m_rowLines > 1);
    }
}

void DataGrid::setAppearance(const GridAppearance &appearance)
{
    m_appearance = appearance;
    // Font and colours go to both views, so the frozen part does not stand out from the rest.
    const QFont font = FontFromSettingText(m_baseFont, appearance.font);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, toQColor(WindowsColor(appearance.color)));
    for (QTableView *v : {m_view, m_frozen}) {
        v->setFont(font);
        v->setPalette(palette);
    }
    // The height is taken from the view's font, so it has to be set after the font.
    updateRowHeight();
    repaintRows();
}

// The first match decides: current row, marked row, the colour callback, then the grid's base
// colour. A marked row that is current is therefore painted as the current one.
WindowsColor DataGrid::cellBackground(const QModelIndex &index, bool *selected) const
{
    const bool current = index.isValid() && index.row() == currentRow();
    // Reported just while the main view has the focus; the current row keeps its background colour
    // without it.
    if (selected)
        *selected = current && m_view->hasFocus();
    if (!index.isValid())
        return WindowsColor(m_appearance.color);
    if (current)
        return WindowsColor(m_appearance.selectedColor);
    if (m_model->isMarked(index.row()))
        return clHighlight;
    if (m_cellColor) {
        if (const std::optional<WindowsColor> color = m_cellColor(index.row(), index.column()))
            return *color;
    }
    return WindowsColor(m_appearance.color);
}

WindowsColor DataGrid::cellTextColor(const QModelIndex &index) const
{
    bool selected = false;
    const WindowsColor background = cellBackground(index, &selected);
    return ContrastTextColor(background, selected);
}

// Hiding a section reports size 0, which is ignored here, so the width from when the column was
// last shown remains and columnWidth() can return it.
void DataGrid::rememberWidth(int column, int width)
{
    const QString field = m_model->fieldName(column);
    if (width > 0 && !field.isEmpty())
        m_widths.insert(field, width);
}

// Describes the columns in display order, so the position in the list is the position on screen. A
// hidden column contributes its remembered width.
GridLayout DataGrid::gridLayout() const
{
    GridLayout layout;
    layout.appearance = m_appearance;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        GridColumn c;
        c.fieldName = m_model->fieldName(column);
        c.caption = captionOf(column);
        c.visible = !m_header->isSectionHidden(column);
        c.width = c.visible ? m_header->sectionSize(column) : columnWidth(c.fieldName);
        const QString group = m_header->groupOf(column);
        if (!group.isEmpty())
            c.display.insert(u"group"_s, group);
        layout.columns.append(c);
    }
    return layout;
}

void DataGrid::applyGridLayout(const GridLayout &layout)
{
    // Counts just the stored columns the list has. With columns A, B, C and a layout of C, X, A,
    // the missing X is skipped and the result is C, A, B; columns the layout does not name end up
    // last.
    int position = 0;
    for (const GridColumn &stored : layout.columns) {
        QString field = stored.fieldName;
        if (field.isEmpty()) {
            // The mark and row-number columns are kept without their field.
            if (stored.caption == QString::fromUtf16(MarkCaption))
                field = markField;
            else if (stored.caption == QString::fromUtf16(RowNumberCaption))
                field = rowNumberField;
        }
        const int column = columnOf(field);
        if (column < 0)
            continue;
        m_header->moveSection(m_header->visualIndex(column), position++);
        if (stored.width > 0)
            setColumnWidth(field, stored.width);
        m_header->setSectionHidden(column, !stored.visible);
        // A column placed by a layout counts as seen, so restoreColumnState() does not lay its
        // description over the user's choice.
        if (!m_seenFields.contains(m_model->fieldName(column)))
            m_seenFields.append(m_model->fieldName(column));
    }
    setAppearance(layout.appearance);
    updateFrozen();
    updateTotals();
}

bool DataGrid::loadSaveLayout(const QString &formName, const QString &gridName, int mode, const QString &suffix)
{
    // The present layout goes in both as what a save stores and as the starting point of a load.
    GridLayout layout = gridLayout();
    const bool result = LoadSaveGridLayout(formName, gridName, layout, mode, suffix);
    const bool load = mode == GridLoad || mode == GridLoadTemplate || mode == GridLoadDefault;
    // The load modes apply the layout whatever the result; a reset does so when it succeeded.
    // Saving leaves the grid untouched.
    if (load || (mode == GridResetToForm && result))
        applyGridLayout(layout);
    return result;
}

bool DataGrid::showVisibleColumnsDialog()
{
    VisibleColumnsDialog dialog(this);
    QList<VisibleColumnEntry> entries;
    // Hidden columns are listed too, at the position they would have on screen.
    for (const QString &field : fieldsInDisplayOrder())
        entries.append({field, captionOf(columnOf(field)), isColumnVisible(field)});
    dialog.setEntries(entries);

    // Used by "Zastosuj" and by the final acceptance. Entries are placed from the left in the
    // dialog's order, and fields the grid does not have take no position.
    const auto apply = [this, &dialog] {
        int position = 0;
        for (const VisibleColumnEntry &entry : dialog.entries()) {
            const int column = columnOf(entry.field);
            if (column < 0)
                continue;
            m_header->moveSection(m_header->visualIndex(column), position++);
            m_header->setSectionHidden(column, !entry.visible);
        }
    };
    // "Zastosuj": the grid shows the choice at once; the frozen columns
    // come back when the dialog closes.
    connect(&dialog, &VisibleColumnsDialog::applied, this, [this, &apply] {
        apply();
        updateTotals();
    });
    // Makes frozenColumnCount() answer 0, so the frozen view is hidden while columns move about.
    // It has to be reset before updateFrozen() runs again below.
    m_frozenSuspended = true;
    updateFrozen();
    const bool accepted = showModal(dialog) == QDialog::Accepted;
    // Cancelling puts nothing back, so a choice already shown with "Zastosuj" stays.
    if (accepted)
        apply();
    m_frozenSuspended = false;
    updateFrozen();
    updateTotals();
    // The dialog may have shown or hidden the mark column, on which marking with Ctrl+click and
    // Space depends.
    SyncGridMarkOption(*this);
    return accepted;
}

QStringList DataGrid::visibleColumnTexts(const QVariantList &values) const
{
    QStringList cells;
    for (const QString &field : fieldsInDisplayOrder(true)) {
        if (field == markField || field == rowNumberField)
            continue;
        const int column = columnOf(field);
        // The values are indexed by model column, while the cells come out in display order.
        cells.append(FormatGridValue(values.value(column), m_model->fieldKind(column), m_model->columnSpec(column)));
    }
    return cells;
}

// With marks, copies the marked rows, tabs between cells and a line break between rows; without
// marks, the text of the current cell. If reading the rows fails, the clipboard keeps what it
// held.
bool DataGrid::copyToClipboard()
{
    if (m_copyGuard && !m_copyGuard())
        return false;
    QString text;
    if (!m_model->marks().isEmpty()) {
        QStringList lines;
        try {
            m_model->forEachMarkedRow([&](const QVariantList &values) {
                lines.append(visibleColumnTexts(values).join(u'\t'));
                return true;
            });
        } catch (...) {
            reportCurrentException();
            return false;
        }
        text = lines.join(u"\r\n"_s);
    } else {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid())
            text = current.data(Qt::DisplayRole).toString();
    }
    QGuiApplication::clipboard()->setText(text);
    return true;
}

GridExportData DataGrid::exportData() const
{
    GridExportData data;
    QList<int> columns;
    // Columns are taken in display order up to the export limit; hidden ones and the grid's own
    // two do not count towards it.
    for (const QString &field : fieldsInDisplayOrder(true)) {
        if (field == markField || field == rowNumberField)
            continue;
        const int column = columnOf(field);
        data.columns.append({m_header->groupOf(column), captionOf(column), field, exportKind(m_model->fieldKind(column))});
        columns.append(column);
        if (data.columns.size() == GridExportMaxColumns)
            break;
    }
    const auto addRow = [&](const QVariantList &values) {
        QStringList cells;
        for (int column : std::as_const(columns))
            cells.append(GridValueText(values.value(column), m_model->fieldKind(column)));
        data.rows.append(cells);
        return true;
    };
    // Marks narrow the export to the marked rows. An exception while reading passes through to the
    // caller, and ExportGridToExcel() reports it.
    if (!m_model->marks().isEmpty())
        m_model->forEachMarkedRow(addRow);
    else
        m_model->forEachRow(addRow);
    return data;
}

// A single mark would give a table of one row, so it is lifted while the table is built and all
// rows are taken. With no mark or several, printTable() decides.
PrintTable DataGrid::printTableUnlessOneMarked()
{
    const QVariantList marks = m_model->markedKeys();
    if (marks.size() != 1)
        return printTable();
    m_model->clearMarks();
    // The guard puts the mark back after the table is built, even when reading the rows throws.
    const auto remark = qScopeGuard([&] { m_model->setKeyMarked(marks.first(), true); });
    return printTable();
}

PrintTable DataGrid::printTable() const
{
    PrintTable table;
    QList<int> columns;
    for (const QString &field : fieldsInDisplayOrder(true)) {
        // The row-number column stays in, unlike in the export.
        if (field == markField)
            continue;
        const int column = columnOf(field);
        PrintTableColumn printed;
        printed.field = field;
        printed.caption = captionOf(column);
        printed.group = m_header->groupOf(column);
        printed.pixelWidth = m_header->sectionSize(column);
        const Qt::Alignment alignment = m_model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        printed.align = alignment & Qt::AlignRight ? CellAlign::Right
                      : alignment & Qt::AlignHCenter ? CellAlign::Center
                                                     : CellAlign::Left;
        table.columns.append(printed);
        columns.append(column);
    }
    const auto addRow = [&](const QVariantList &values) {
        QStringList texts;
        QVariantList cells;
        for (int column : std::as_const(columns)) {
            // Numbers are counted afresh in the order of printing, so marked rows 4 and 9 come out
            // as 1 and 2.
            if (m_model->isRowNumberColumn(column)) {
                texts.append(QString::number(table.rows.size() + 1));
                cells.append(table.rows.size() + 1);
                continue;
            }
            const GridColumnSpec spec = m_model->columnSpec(column);
            const QVariant value = values.value(column);
            // A ticked box prints as "X" and an unticked one as an empty text. The unformatted
            // value goes to table.values at the same row and column.
            texts.append(spec.checkBox ? (spec.checkBoxValues.isChecked(value) ? u"X"_s : QString())
                                       : FormatGridValue(value, m_model->fieldKind(column), spec));
            cells.append(value);
        }
        table.rows.append(texts);
        table.values.append(cells);
        return true;
    };
    if (!m_model->marks().isEmpty())
        m_model->forEachMarkedRow(addRow);
    else
        m_model->forEachRow(addRow);
    return table;
}

void DataGrid::setReadOnly(bool readOnly)
{
    // (A cell editor still open hands its text to a model that refuses it.)
    m_model->setReadOnly(readOnly);
}

void DataGrid::setColumnReadOnly(const QString &field, bool readOnly)
{
    m_model->setFieldReadOnly(field, readOnly);
}

// Tag 0 removes the entry, so the map holds just the columns that have a tag.
void DataGrid::setColumnRightsTag(const QString &field, int tag)
{
    if (tag == 0)
        m_columnTags.remove(field.toUpper());
    else
        m_columnTags.insert(field.toUpper(), tag);
}

bool DataGrid::insertRow()
{
    if (!m_rowInsertDelete || !m_model->isOpen() || !m_model->canInsertRows())
        return false;
    return showNewRow(m_newRowValues ? m_newRowValues() : QVariantMap());
}

bool DataGrid::showNewRow(const QVariantMap &values)
{
    std::optional<int> row;
    // Two ways to a new row: the model may hold it until it has its values, or it is inserted at
    // once. Just the second way leaves a written row behind, so just there is it remembered for
    // dropUntouchedNewRow().
    if (m_model->keepsNewRowPending()) {
        // Kept in the list until it has its values: nothing is written now.
        row = m_model->showNewRow(values);
        if (!row)
            return false;
    } else {
        row = m_model->insertNewRow();
        updateTotals();
        if (!row)
            return false;
        // Key and values as inserted; comparing them later tells whether anything was typed.
        // setCurrentRow() below triggers currentRowChanged, which finds this key on the row and
        // leaves the row alone.
        m_newKey = m_model->keyAt(*row);
        m_newValues = rowValues(*row);
    }
    setCurrentRow(*row);
    // The cursor goes to the first shown cell that can be edited or ticked. If there is none, it
    // stays in the column setCurrentRow() chose.
    for (const QString &field : fieldsInDisplayOrder(true)) {
        const QModelIndex index = m_model->index(*row, columnOf(field));
        if (index.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) {
            m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            m_view->scrollTo(index);
            break;
        }
    }
    return true;
}

bool DataGrid::deleteCurrentRow()
{
    const int row = currentRow();
    if (!m_rowInsertDelete || row < 0 || !m_model->canRemoveRows())
        return false;
    // A new row not yet written is only dropped.
    if (dropPendingRow())
        return true;
    // Asked after the rights and the pending row are settled, so the user is not questioned about
    // a deletion that cannot happen or needs no writing.
    if (!askDestructive(m_deleteQuestion, {}, MessageIcon::Question))
        return false;
    if (!m_model->deleteRow(row))
        return false;
    updateTotals();
    const int rows = m_model->totalRowCount();
    // The cursor keeps its position, so the following row moves under it. After deleting row 4 of
    // rows 0 to 4 it goes to min(4, 3) = 3.
    if (rows > 0)
        setCurrentRow(std::min(row, rows - 1));
    return true;
}

// False when the current row is not a pending one, which lets deleteCurrentRow() and Escape go on
// to their next step.
bool DataGrid::dropPendingRow()
{
    const int row = currentRow();
    if (row < 0 || !m_model->isNewRow(row))
        return false;
    m_model->dropNewRow();
    if (m_model->totalRowCount() > 0)
        setCurrentRow(m_model->totalRowCount() - 1);
    return true;
}

QVariantList DataGrid::rowValues(int row) const
{
    // Values stand in model order, whatever the display order, so two readings of a row can be
    // compared index by index.
    QVariantList values;
    for (int column = 0; column < m_model->columnCount(); ++column)
        values.append(m_model->value(row, column));
    return values;
}

bool DataGrid::undoRowEdits()
{
    const int row = currentRow();
    // The snapshot belongs to a key, not to a position: if another record now stands in this row,
    // nothing is undone.
    if (row < 0 || isReadOnly() || !m_rowKey.isValid() || m_model->keyAt(row) != m_rowKey)
        return false;
    const QVariantList now = rowValues(row);
    // A different size means the columns have changed since the snapshot, and its values could
    // land in the wrong fields.
    if (now.size() != m_rowBefore.size() || now == m_rowBefore)
        return false;
    bool undone = false;
    for (int column = 0; column < now.size(); ++column) {
        const QModelIndex cell = m_model->index(row, column);
        const QString field = m_model->fieldName(column);
        // Writes back just the cells that differ and can be edited; the others are left as they
        // are.
        if (now.at(column) == m_rowBefore.at(column) || field == markField || field == rowNumberField
            || !(m_model->flags(cell) & Qt::ItemIsEditable))
            continue;
        // setData() stands on the left so that it runs for every cell. With "undone ||" in front,
        // the first success would skip the remaining writes.
        undone = m_model->setData(cell, m_rowBefore.at(column), Qt::EditRole) || undone;
    }
    return undone;
}

// Deletes a row that was inserted at once and left without any input, so that stepping away from
// it leaves no empty record behind.
bool DataGrid::dropUntouchedNewRow()
{
    // The key is cleared before anything else, so the row is judged once and the cursor moves
    // caused by the deletion do not schedule another drop.
    const QVariant key = std::exchange(m_newKey, QVariant());
    const QVariantList inserted = std::exchange(m_newValues, QVariantList());
    if (!key.isValid() || !m_model->isOpen() || !m_model->canRemoveRows())
        return false;
    const std::optional<int> row = m_model->rowOfKey(key);
    // One value that differs from the inserted ones is enough to keep the row.
    if (!row || rowValues(*row) != inserted)
        return false;
    const QVariant current = currentKey();
    if (!m_model->deleteRow(*row))
        return false;
    updateTotals();
    // The deletion shifts row numbers, so the row the cursor was on is found again by its key. If
    // the cursor stood on the dropped row, the neighbouring position takes it.
    const std::optional<int> back = current != key && current.isValid() ? m_model->rowOfKey(current) : std::nullopt;
    if (m_model->totalRowCount() > 0)
        setCurrentRow(back.value_or(std::min(*row, m_model->totalRowCount() - 1)));
    return true;
}

// True means the key is used up, even when the command behind it was refused; false hands it on to
// the view.
bool DataGrid::handleKey(QKeyEvent *event)
{
    // The keypad flag is removed, so Insert, Delete and Enter on the numeric pad work like their
    // counterparts.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        insertRow();
        return true;
    }
    if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        deleteCurrentRow();
        return true;
    }
    // Enter opens the current row as a double click does, in grids whose
    // window opens rows; elsewhere it goes on to the window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // A connected rowEntered takes precedence over rowActivated. With neither connected, Enter
        // is not consumed.
        const bool entered = isSignalConnected(QMetaMethod::fromSignal(&DataGrid::rowEntered));
        if (entered || isSignalConnected(QMetaMethod::fromSignal(&DataGrid::rowActivated))) {
            if (const int row = currentRow(); row >= 0) {
                if (entered)
                    emit rowEntered(row);
                else
                    emit rowActivated(row);
            }
            return true;
        }
    }
    // Escape (no cell editor open: that one drops its own typing) drops a
    // new row not written yet, or undoes what was written into the current
    // row since it became current; with nothing to undo it goes on to the
    // window.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && (dropPendingRow() || undoRowEdits()))
        return true;
    if (event->matches(QKeySequence::SelectAll)) {
        markAll();
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return true;
    }
    // Typing into the grid searches through the window's search box.
    if (m_searchEdit && m_searchEdit->isVisible() && m_searchEdit->isEnabled() && !event->text().isEmpty()
        && event->text().at(0).isLetterOrNumber() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        // The old text is cleared and the same key event is sent on, so the first character typed
        // in the grid already stands in the box and starts a new search.
        m_searchEdit->clear();
        m_searchEdit->setFocus(Qt::OtherFocusReason);
        QCoreApplication::sendEvent(m_searchEdit, event);
        return true;
    }
    // (An open cell editor takes the keys itself, so this is not typing.)
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Space is neither a letter nor a number, so the search above lets it through. It marks
        // when marking several rows is on or the mark column is shown; otherwise it goes on to the
        // view.
        const int mark = m_model->markColumn();
        if (m_multiSelect || (mark >= 0 && !m_header->isSectionHidden(mark))) {
            toggleMark(currentRow());
            return true;
        }
    }
    return false;
}

bool DataGrid::handleMousePress(QMouseEvent *event, QTableView *view)
{
    // The position is relative to the viewport of the view passed in, so a press on the frozen
    // part has to come with the frozen view.
    const QModelIndex index = view->indexAt(event->position().toPoint());
    if (!index.isValid()) {
        emit emptyAreaClicked(event->globalPosition().toPoint());
        return false;
    }
    // Marking takes Ctrl, the left button and multi-select together.
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier) || !m_multiSelect)
        return false;
    toggleMark(index.row());
    return true;
}

void DataGrid::saveColumnState()
{
    // A closed list has no columns: the state it had before closing is
    // kept for the list opened next.
    if (m_model->columnCount() == 0)
        return;
    m_savedColumns.clear();
    for (const GridColumn &c : gridLayout().columns)
        m_savedColumns.append({c.fieldName, c.width, c.visible});
}

void DataGrid::restoreColumnState()
{
    int position = 0;
    // Places the saved columns from the left, passing over fields the new list lacks, as
    // applyGridLayout() does. The width is set before the visibility, so a hidden column gets its
    // width too.
    for (const ColumnState &state : std::as_const(m_savedColumns)) {
        const int column = columnOf(state.field);
        if (column < 0)
            continue;
        m_header->moveSection(m_header->visualIndex(column), position++);
        setColumnWidth(state.field, state.width);
        m_header->setSectionHidden(column, !state.visible);
    }
    // Kept while the model has no columns, so the state survives a list being closed and is used
    // by the next one that has some.
    if (m_model->columnCount() > 0)
        m_savedColumns.clear();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // Fields met for the first time get their described width and visibility; those seen
        // before keep what was just restored.
        if (!m_seenFields.contains(m_model->fieldName(column)))
            applySpecTo(column);
    }
    // Markers go by column number, which may differ in the new list, so they are worked out again
    // from the field names.
    updateMarkers();
    updateRowHeight();
    updateFrozen();
    updateTotals();
}

void DataGrid::updateMarkers()
{
    QHash<int, Qt::SortOrder> markers;
    for (const OrderField &item : std::as_const(m_order)) {
        const int column = columnOf(item.field);
        if (column >= 0)
            markers.insert(column, item.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    m_header->setSortMarkers(markers);
    m_frozenHeader->setSortMarkers(markers);
}

void DataGrid::updateFrozen()
{
    const int frozen = frozenColumnCount();
    m_footer->setFrozenCount(frozen);
    if (frozen == 0 || m_model->columnCount() == 0) {
        m_frozen->hide();
        return;
    }
    // The frozen view shows the first columns of the main view, in its order and widths.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        const int from = m_frozenHeader->visualIndex(column);
        // Positions are filled from the left, so those before this one are already right and a
        // move does not disturb them.
        if (from != visual && from >= 0)
            m_frozenHeader->moveSection(from, visual);
    }
    int width = 0;
    for (int column = 0; column < m_header->count(); ++column) {
        // All sections exist in both headers; the frozen one just hides those outside the fixed
        // part, as well as those hidden in the main header.
        const bool shown = m_header->visualIndex(column) < frozen && !m_header->isSectionHidden(column);
        m_frozenHeader->setSectionHidden(column, !shown);
        if (shown) {
            m_frozenHeader->resizeSection(column, m_header->sectionSize(column));
            width += m_header->sectionSize(column);
        }
    }
    m_frozenHeader->setSortMarkers(m_header->sortMarkers());
    m_frozenHeader->setTotalsBand(m_header->totalsBand(), [this](int column) { return headerTotalText(column); });
    // Starts inside the main view's frame and spans its header and viewport, so the rows of both
    // views line up.
    m_frozen->setGeometry(m_view->frameWidth(), m_view->frameWidth(), width,
                          m_view->viewport()->height() + m_header->height());
    m_frozen->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
    m_frozen->show();
}

// Chooses the columns for the record count and passes the texts to both header bands and the
// footer. Order, width and visibility all affect the choice, so changes to the columns end in a
// call of this.
void DataGrid::updateTotals()
{
    const bool shown = totalsShown();
    m_countCaptionColumn = -1;
    m_countValueColumn = -1;
    const QStringList totals = m_model->totalFields();
    // A column that counts rows already shows the number, so no extra caption and value are placed
    // beside it.
    const bool rowCountColumn = std::any_of(totals.cbegin(), totals.cend(), [this](const QString &field) {
        const int column = m_model->fieldIndex(field);
        return column >= 0 && m_model->columnSpec(column).total == TotalKind::Count;
    });
    if (shown && !rowCountColumn) {
        for (int visual = 0; visual < m_header->count(); ++visual) {
            const int column = m_header->logicalIndex(visual);
            if (m_header->isSectionHidden(column) || totals.contains(m_model->fieldName(column)))
                continue;
            // The first shown column that has no total and is wide enough takes the caption, the
            // next shown one without a total the number. Unscaled, columns of 25, 200 and 60 put
            // the caption in the second and the number in the third.
            if (m_countCaptionColumn < 0) {
                if (m_header->sectionSize(column) > ScaledWidth(countCaptionMinWidth))
                    m_countCaptionColumn = column;
            } else {
                m_countValueColumn = column;
                break;
            }
        }
    }
    const GridBandText band = [this](int column) { return headerTotalText(column); };
    m_header->setTotalsBand(shown, band);
    m_frozenHeader->setTotalsBand(shown, band);
    m_header->refreshBands();
    m_frozenHeader->refreshBands();
    m_footer->setVisible(shown && !m_totalsInHeader);
    m_footer->update();
    // The frozen header follows the new bands. This cannot run in circles, since updateFrozen()
    // does not call back here.
    if (m_frozen->isVisible())
        updateFrozen();
}

void DataGrid::setTotalsInHeader(bool on)
{
    if (m_totalsInHeader == on)
        return;
    m_totalsInHeader = on;
    updateTotals();
}

void DataGrid::repaintRows()
{
    m_view->viewport()->update();
    m_frozen->viewport()->update();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Follows the main view's own resizes, such as those caused by the footer appearing, which do
    // not pass through resizeEvent().
    if (watched == m_view && event->type() == QEvent::Resize)
        updateFrozen();
    else if (watched == m_frozen->viewport() && event->type() == QEvent::MouseButtonPress)
        handleMousePress(static_cast<QMouseEvent *>(event), m_frozen);
    return QWidget::eventFilter(watched, event);
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateFrozen();
}

void DataGrid::hideEvent(QHideEvent *event)
{
    // What is typed into a cell belongs to the rows shown now, not to
    // whatever the grid shows when it comes back.
    finishEditing();
    QWidget::hideEvent(event);
}

QVariant DataGridNavigator::currentId() const
{
    return m_grid ? m_grid->currentKey() : QVariant();
}

bool DataGridNavigator::step(int rows)
{
    if (!m_grid || !m_grid->model()->isOpen())
        return false;
    const int row = m_grid->currentRow();
    // From row 0 a step of -1 gives -1 and is refused, as is a step past the last row; the cursor
    // then stays where it is.
    const int target = row + rows;
    if (row < 0 || target < 0 || target >= m_grid->model()->totalRowCount())
        return false;
    m_grid->setCurrentRow(target);
    return true;
}

QString SortQueryByGrid(DataGrid &grid, const QString &keyColumn, const TSortList &sortList)
{
    GridQueryModel *model = grid.model();
    if (!model->isOpen())
        return {};
    const int row = grid.currentRow();
    // The key is read before sorting, because afterwards the same row number may hold another
    // record.
    const QVariant key = row >= 0 ? model->keyAt(row) : QVariant();
    const QString order = BuildOrderBy(grid.orderFields(), QString(), keyColumn, sortList, grid.fieldNames());
    try {
        model->sort(order);
    } catch (...) {
        reportCurrentException();
        // The empty caption tells a failed sort from an unsorted list, which gives "kolumna : "
        // with nothing behind it.
        return {};
    }
    const std::optional<int> back = key.isValid() ? model->rowOfKey(key) : std::nullopt;
    // Goes back to the same record in its new place, or to the first row if it had no key or is
    // not found.
    grid.setCurrentRow(back.value_or(0));
    QString caption;
    if (const std::optional<QList<OrderItem>> items = ParseOrderBy(grid.orderFields()); items && !items->isEmpty()) {
        // The caption names the first sort column, even when more columns take part.
        const int column = grid.columnOf(items->first().name);
        if (column >= 0)
            caption = grid.captionOf(column);
    }
    return u"kolumna : "_s + caption;
}

bool LocateInSortColumn(DataGrid &grid, const QString &text)
{
    GridQueryModel *model = grid.model();
    const QString order = grid.orderFields();
    if (!model->isOpen() || order.isEmpty() || text.isEmpty())
        return false;
    // Searches in the first sort field: "NAZWA DESC,MIASTO" is cut at the comma and then at "
    // DESC", which leaves "NAZWA".
    QString field = order.section(u',', 0, 0).trimmed();
    const qsizetype desc = field.indexOf(u" DESC"_s, 0, Qt::CaseInsensitive);
    if (desc >= 0)
        field = field.left(desc).trimmed();
    if (grid.columnOf(field) < 0)
        return false;
    const std::optional<int> row = model->locate(field, text);
    if (!row)
        return false;
    grid.setCurrentRow(*row);
    return true;
}

void SyncGridMarkOption(DataGrid &grid)
{
    // Stays empty when the grid has no mark column, and multi-select is then left as it is.
    std::optional<bool> markShown;
    for (const QString &field : grid.fieldsInDisplayOrder()) {
        if (grid.captionOf(grid.columnOf(field)) == QString::fromUtf16(MarkCaption))
            markShown = grid.isColumnVisible(field);
    }
    // The two exclude each other: a shown mark column turns multi-select off and a hidden one
    // turns it on.
    if (markShown)
        grid.setMultiSelect(!*markShown);
}

bool ExportGridToExcel(DataGrid &grid, bool withFieldNames)
{
    // The file name is asked for before any row is read, so giving up costs nothing. False stands
    // for that, for a failed reading and for a failed write alike.
    const QString fileName = askGridExportFileName(&grid);
    if (fileName.isEmpty())
        return false;
    GridExportData data;
    try {
        data = grid.exportData();
    } catch (...) {
        reportCurrentException();
        return false;
    }
    return WriteGridExport(fileName, data, withFieldNames);
}

} // namespace tmr
