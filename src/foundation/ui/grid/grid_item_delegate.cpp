#include "foundation/ui/grid/grid_item_delegate.h"

#include "foundation/text/colors.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/ui/grid/data_grid.h"
#include "foundation/ui/dialogs/qt_colors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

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

const GridQueryModel *gridModel(const QModelIndex &index)
{
    return qobject_cast<const GridQueryModel *>(index.model());
}

} // namespace

GridItemDelegate::GridItemDelegate(DataGrid *grid)
    : QStyledItemDelegate(grid), m_grid(grid)
{
    m_pendingTimer.setSingleShot(true);
    connect(&m_pendingTimer, &QTimer::timeout, this, [this] {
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
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    };

    const QVariant check = index.data(Qt::CheckStateRole);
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
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = qobject_cast<QComboBox *>(editor);
    const GridQueryModel *model = gridModel(index);
    if (!combo || !model) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const PickList pickList = model->columnSpec(index.column()).pickList;
    const QString stored = index.data(Qt::EditRole).toString();
    switch (pickList.mode()) {
    case PickList::Mode::ValuesAndTexts:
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
    if (!combo || !grid) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const PickList pickList = grid->columnSpec(index.column()).pickList;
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
    rect.setHeight(qMax(rect.height(), memoEditorLines * option.fontMetrics.lineSpacing() + 2 * cellTextMargin));
    if (const QWidget *area = editor->parentWidget()) {
        if (rect.right() > area->width())
            rect.moveRight(qMax(rect.width() - 1, area->width() - 1));
        if (rect.bottom() > area->height())
            rect.moveBottom(qMax(rect.height() - 1, area->height() - 1));
    }
    editor->setGeometry(rect);
}

void SetDoubleClickChooses(QAbstractItemView *view)
{
    view->setProperty(doubleClickChoosesProperty, true);
}

bool GridItemDelegate::toggle(QAbstractItemModel *model, const QModelIndex &index)
{
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

bool GridItemDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const QEvent::Type type = event->type();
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
            return true;
        }
        if (m_ignoreRelease) {
            m_ignoreRelease = false;
            return true;
        }
        if (picker) {
            m_pendingToggle = index;
            m_pendingTimer.start(QApplication::doubleClickInterval());
            return true;
        }
        return toggle(model, index);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace tmr
