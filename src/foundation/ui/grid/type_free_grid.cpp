/*
 * Builds a grid of arbitrary widgets on a panel inside a scroll area and scrolls it by the wheel.
 * A rebuild frees the old cells, turns the column widths into left offsets, sizes the panel and
 * then places whatever the factory returns for each cell. Widths and factory are read during a
 * rebuild, so they have to be set before SetFragmentation is called.
 */
#include "foundation/ui/grid/type_free_grid.h"

#include "foundation/ui/windows/window_sizes.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <utility>

using namespace Qt::StringLiterals;

namespace tmr {

TTypeFreeGrid::TTypeFreeGrid(QWidget *parent)
    : QScrollArea(parent)
    , m_panel(new QWidget)
{
    m_panel->setObjectName(u"gridPanel"_s);
    m_panel->resize(0, 0);
    setWidget(m_panel);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

TTypeFreeGrid::~TTypeFreeGrid() = default;

QWidget *TTypeFreeGrid::cellControl(int row, int column) const
{
    for (const TypeFreeCell &cell : m_cells) {
        if (cell.row == row && cell.column == column)
            return cell.control;
    }
    return nullptr;
}

void TTypeFreeGrid::freeCells()
{
    // The list is emptied before any control is touched, so code run by hiding a control finds no
    // stale cells.
    const QList<TypeFreeCell> cells = std::exchange(m_cells, {});
    for (const TypeFreeCell &cell : cells) {
        if (!cell.control)
            continue;
        // Taken off the panel at once, deleted later: the rebuild may run
        // from a signal of one of these controls.
        cell.control->hide();
        cell.control->setParent(nullptr);
        cell.control->deleteLater();
    }
}

void TTypeFreeGrid::SetFragmentation(int rows, int columns)
{
    rows = qMax(rows, 0);
    columns = qMax(columns, 0);
    freeCells();
    m_fragmentation = {rows, columns};

    QList<int> lefts;
    QList<int> widths;
    int left = 0;
    for (int c = 0; c < columns; ++c) {
        const int width = ScaledWidth(c < m_columnsWidths.size() ? m_columnsWidths.at(c) : DefaultColumnWidth);
        lefts.append(left);
        widths.append(width);
        left += width;
    }
    // For 3 rows the height is 3 * 21 + 1 = 64 and the row tops are 0, 21 and 42; the last row
    // ends at 64 and takes the spare pixel.
    const int height = rows * RowHeight + 1;
    m_panel->resize(left + 1, height);

    // Rows share the panel's height in equal parts.
    const auto rowTop = [&](int r) { return rows > 0 ? r * height / rows : 0; };
    // With no columns the product is 0, so the divisions by columns below are not reached.
    for (int n = 0; n < rows * columns; ++n) {
        const int r = n / columns;
        const int c = n % columns;
        QWidget *control = m_factory ? m_factory(*this, r, c) : nullptr;
        if (!control)
            continue;
        control->setParent(m_panel);
        control->setContentsMargins(0, 0, 0, 0);
        control->setGeometry(lefts.at(c), rowTop(r), widths.at(c), rowTop(r + 1) - rowTop(r));
        control->setVisible(true);
        m_cells.append({control, r, c});
    }
}

void TTypeFreeGrid::wheelEvent(QWheelEvent *event)
{
    const QPoint position = mapFromGlobal(event->globalPosition()).toPoint();
    if (!rect().contains(position)) {
        event->ignore();
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    // A positive delta moves towards the top; the scroll bar clamps the value to its range.
    bar->setValue(bar->value() - event->angleDelta().y());
    event->accept();
}

} // namespace tmr
