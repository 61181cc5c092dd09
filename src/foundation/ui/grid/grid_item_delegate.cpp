/*
 * Paints the cells of a data grid, opens an editor that suits the column and writes the edited
 * value back. Creating, filling and reading the special editors depends on the grid's own model;
 * other indexes are left to QStyledItemDelegate. A refused text is caught in two places: the event
 * filter stops Tab and Enter while the editor is open, and setModelData remembers the text and
 * reopens the cell when the editor is left another way. Check boxes need no editor; in a picking
 * view a click's toggle waits out the double-click time in a timer and a pending index.
 */
#include "foundation/ui/grid/grid_item_delegate.h"

#include "foundation/text/colors.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/widgets/qt_colors.h"
#include "platform/messages.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

#include <utility>

namespace tmr {

namespace {

constexpr int cellTextMargin = 3;
// The dynamic property of a view whose double click chooses the row.
constexpr char doubleClickChoosesProperty[] = "doubleClickChooses";
// The memo editor opens over its cell at least this large (pixels), so
// several lines show while they are typed.
constexpr int memoEditorWidth = 300;
constexpr int memoEditorLines = 6;

// Null for an index that comes through a proxy, since index.model() is then the proxy; callers
// take that as no grid column.
const GridQueryModel *gridModel(const QModelIndex &index)
{
    return qobject_cast<const GridQueryModel *>(index.model());
}

// The dynamic properties of a typed cell's editor: the text it started
// with and the cell it edits.
constexpr char typedStartProperty[] = "typedStart";
constexpr char typedIndexProperty[] = "typedIndex";

// The standard delegate also edits text in a QLineEdit, so the class alone does not tell; the name
// set in createEditor does.
bool isTypedCell(const QWidget *editor)
{
    return editor->objectName() == QLatin1StringView("typedCell");
}

} // namespace

GridItemDelegate::GridItemDelegate(DataGrid *grid)
    : QStyledItemDelegate(grid), m_grid(grid)
{
    m_pendingTimer.setSingleShot(true);
    connect(&m_pendingTimer, &QTimer::timeout, this, [this] {
        // The persistent index follows its row while the timer runs and turns invalid if the row
        // goes away, in which case nothing is toggled.
        const QPersistentModelIndex index = std::exchange(m_pendingToggle, QPersistentModelIndex());
        if (index.isValid())
            toggle(const_cast<QAbstractItemModel *>(index.model()), index);
    });
}

void GridItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    bool selected = false;
    const WindowsColor background = m_grid->cellBackground(index, &selected);
    painter->save();
    painter->fillRect(option.rect, toQColor(background, option.palette));
    const QColor text = toQColor(ContrastTextColor(background, selected), option.palette);
    // In a grid that takes typing the cell that typing goes to is framed.
    const auto frameCurrent = [&] {
        if (!(option.state & QStyle::State_HasFocus) || m_grid->isReadOnly())
            return;
        painter->setPen(QPen(text, 2));
        painter->setBrush(Qt::NoBrush);
        // Drawn one pixel inside, so the pen of two pixels does not paint on neighbouring cells.
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    };

    const QVariant check = index.data(Qt::CheckStateRole);
    // Any check state, unchecked too, makes this a box cell: the box is centred and no text is
    // drawn. A partly checked cell shows as off.
    if (check.isValid()) {
        QStyleOptionViewItem indicator(option);
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
        const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
        indicator.rect = QRect(option.rect.center().x() - width / 2, option.rect.center().y() - height / 2, width, height);
        indicator.state = QStyle::State_Enabled
            | (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        indicator.features |= QStyleOptionViewItem::HasCheckIndicator;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &indicator, painter, option.widget);
        frameCurrent();
        painter->restore();
        return;
    }

    const QString value = index.data(Qt::DisplayRole).toString();
    if (!value.isEmpty()) {
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        const QVariant align = index.data(Qt::TextAlignmentRole);
        if (align.isValid())
            alignment = align.value<Qt::Alignment>();
        const QRect area = option.rect.adjusted(cellTextMargin, 1, -cellTextMargin, -1);
        painter->setPen(text);
        painter->setFont(option.font);
        // Rows of several lines wrap the text and cut off what does not fit; a single line ends in
        // an ellipsis instead.
        if (m_grid->rowLines() > 1)
            painter->drawText(area, int(alignment) | Qt::TextWordWrap, value);
        else
            painter->drawText(area, int(alignment), option.fontMetrics.elidedText(value, Qt::ElideRight, area.width()));
    }
    frameCurrent();
    painter->restore();
}

QWidget *GridItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    if (const GridQueryModel *model = gridModel(index)) {
        // Enter breaks the line here; Tab, leaving the editor or a click
        // elsewhere hands the text over, Escape drops it.
        const bool memo = model->fieldKind(index.column()) == GridFieldKind::Memo;
        // A memo column with a pick list goes on to the combo box below.
        if (memo && model->columnSpec(index.column()).pickList.isEmpty()) {
            auto *editor = new QPlainTextEdit(parent);
            editor->setObjectName(QStringLiteral("memo"));
            editor->setTabChangesFocus(true);
            return editor;
        }
        const PickList pickList = model->columnSpec(index.column()).pickList;
        if (!pickList.isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("pickList"));
            combo->setEditable(pickList.acceptsTypedText());
            combo->addItems(pickList.offered());
            return combo;
        }
        if (model->typedKind(index.column()) != TypedKind::Other) {
            auto *editor = new QLineEdit(parent);
            editor->setObjectName(QStringLiteral("typedCell"));
            editor->setFrame(false);
            // The event filter gets only the widget, so the editor carries its cell; the index is
            // persistent because rows may move while the editor is open.
            editor->setProperty(typedIndexProperty, QVariant::fromValue(QPersistentModelIndex(index)));
            // Typing stops at the column's width: nothing is cut unseen.
            if (const int width = model->typedWidth(index.column()); width > 0)
                editor->setMaxLength(width);
            return editor;
        }
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    const GridQueryModel *model = gridModel(index);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && model && isTypedCell(editor)) {
        const QString stored = model->typedText(index.row(), index.column());
        // The start text is the stored one even when a refused text is shown again, so that text
        // still counts as changed and is checked once more on leaving.
        line->setProperty(typedStartProperty, stored);
        if (m_refusedIndex.isValid() && m_refusedIndex == index) {
            line->setText(m_refusedText);
            // Used once: the next opening of the cell starts from the stored value.
            m_refusedIndex = QPersistentModelIndex();
        } else {
            line->setText(stored);
        }
        return;
    }
    if (!combo || !model) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const PickList pickList = model->columnSpec(index.column()).pickList;
    const QString stored = index.data(Qt::EditRole).toString();
    switch (pickList.mode()) {
    case PickList::Mode::ValuesAndTexts:
        // The combo's entries have to stand in the order of values: with values A, B, C a stored B
        // selects entry 1. A value not in the list gives -1, which leaves nothing selected.
        combo->setCurrentIndex(int(pickList.values.indexOf(stored)));
        break;
    case PickList::Mode::ValuesOnly:
        combo->setCurrentIndex(combo->findText(stored));
        break;
    case PickList::Mode::TextsOnly:
        combo->setCurrentText(stored);
        break;
    case PickList::Mode::None:
        break;
    }
}

void GridItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    const GridQueryModel *grid = gridModel(index);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && grid && isTypedCell(editor)) {
        const QString text = line->text();
        // An untouched cell writes nothing: an empty one stays empty, a
        // value shown shorter than stored keeps its decimals.
        if (text == line->property(typedStartProperty).toString())
            return;
        // A failed write without a refusal ends here too; only a text the column refuses is
        // brought back.
        if (model->setData(index, text, Qt::EditRole) || grid->refusalOf(index.column(), text) == std::nullopt)
            return;
        // Refused (the warning was shown): the editor closes, so the cell
        // opens again with the typed text.
        m_refusedIndex = index;
        m_refusedText = text;
        // An item view's editor is a child of the viewport, whose parent is the view.
        auto *view = qobject_cast<QAbstractItemView *>(editor->parentWidget() ? editor->parentWidget()->parentWidget()
                                                                              : nullptr);
        if (view) {
            const QPersistentModelIndex cell(index);
            // Delayed until the event loop runs again, since the old editor is still open here.
            // Naming the view as context drops the call if the view is destroyed first, and the
            // persistent index covers a row that is gone by then.
            QTimer::singleShot(0, view, [view, cell] {
                if (!cell.isValid())
                    return;
                view->setCurrentIndex(cell);
                view->edit(cell);
            });
        }
        return;
    }
    if (!combo || !grid) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const PickList pickList = grid->columnSpec(index.column()).pickList;
    // A text without a stored value, or one that gives the same value as before, writes nothing.
    const std::optional<QString> stored = pickList.storedValue(combo->currentText());
    if (stored && *stored != index.data(Qt::EditRole).toString())
        model->setData(index, *stored, Qt::EditRole);
}

void GridItemDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (!qobject_cast<QPlainTextEdit *>(editor)) {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    // Larger than the cell, kept inside the view's area.
    QRect rect = option.rect;
    rect.setWidth(qMax(rect.width(), memoEditorWidth));
    // With a line spacing of 16 the height is at least 6 * 16 + 2 * 3 = 102.
    rect.setHeight(qMax(rect.height(), memoEditorLines * option.fontMetrics.lineSpacing() + 2 * cellTextMargin));
    if (const QWidget *area = editor->parentWidget()) {
        // In an area 400 wide, an editor 300 wide over a cell at x 350 would end at 649; its right
        // edge moves to 399, so it starts at 100. In an area narrower than the editor, qMax puts
        // the left edge at 0, so the start of the text stays visible.
        if (rect.right() > area->width())
            rect.moveRight(qMax(rect.width() - 1, area->width() - 1));
        if (rect.bottom() > area->height())
            rect.moveBottom(qMax(rect.height() - 1, area->height() - 1));
    }
    editor->setGeometry(rect);
}

// The mark sits on the view and editorEvent reads it at each click, so it may be set before or
// after the delegate is installed.
void SetDoubleClickChooses(QAbstractItemView *view)
{
    view->setProperty(doubleClickChoosesProperty, true);
}

bool GridItemDelegate::toggle(QAbstractItemModel *model, const QModelIndex &index)
{
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool GridItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Tab and Enter on a text the column refuses: the warning, and the
    // editor stays open with the text for correction.
    auto *line = qobject_cast<QLineEdit *>(object);
    if (line && isTypedCell(line) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape is not among these keys, so a refused text can still be dropped.
        const bool leaving = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Enter || key == Qt::Key_Return;
        const QModelIndex index = line->property(typedIndexProperty).value<QPersistentModelIndex>();
        const GridQueryModel *model = gridModel(index);
        if (leaving && model && line->text() != line->property(typedStartProperty).toString()) {
            if (const std::optional<QString> refusal = model->refusalOf(index.column(), line->text())) {
                warning(*refusal);
                line->setFocus();
                // Keeps the key from the base class, which would commit the text and close the
                // editor.
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool GridItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    // The release of a double click may land outside the cell and leave the flag set; a fresh
    // press clears it.
    if (type == QEvent::MouseButtonPress)
        m_ignoreRelease = false;
    const bool release = type == QEvent::MouseButtonRelease;
    const bool doubleClick = type == QEvent::MouseButtonDblClick;
    if ((release || doubleClick) && (index.flags() & Qt::ItemIsUserCheckable)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        const bool picker = option.widget && option.widget->property(doubleClickChoosesProperty).toBool();
        if (doubleClick) {
            // A picker's double click chooses the row: the click before it
            // and the release after it leave the box alone.
            if (picker) {
                m_pendingTimer.stop();
                m_pendingToggle = QPersistentModelIndex();
                m_ignoreRelease = true;
            }
            // Outside a picker both releases of a double click toggle, so the box ends as it
            // began.
            return true;
        }
        if (m_ignoreRelease) {
            m_ignoreRelease = false;
            return true;
        }
        if (picker) {
            // A double click arrives as press, release, double click, release. The first release
            // only starts the wait; if no second click follows, the timer toggles the box,
            // otherwise the double click cancels the wait and the last release is swallowed.
            m_pendingToggle = index;
            m_pendingTimer.start(QApplication::doubleClickInterval());
            return true;
        }
        return toggle(model, index);
    }
    // Keys, other buttons and cells without a box keep Qt's handling, such as Space toggling a
    // check box.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace tmr
