/*
 * Moves the current row of a grid and opens or cancels its cell editor; row moves do nothing while
 * the model is closed or empty.
 */
#include "registers/ui/navigator_buttons.h"

#include "foundation/ui/grid/data_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace tmr::registers {

namespace {

// At row 0 a delta of -1 gives -1, clamped back to 0. The test for rows keeps the upper bound from
// dropping to -1, below the lower one.
void step(DataGrid &grid, int delta)
{
    const int rows = grid.model()->isOpen() ? grid.model()->totalRowCount() : 0;
    if (rows > 0)
        grid.setCurrentRow(std::clamp(grid.currentRow() + delta, 0, rows - 1));
}

} // namespace

void gridFirst(DataGrid &grid)
{
    if (grid.model()->isOpen() && grid.model()->totalRowCount() > 0)
        grid.setCurrentRow(0);
}

void gridPrior(DataGrid &grid)
{
    step(grid, -1);
}

void gridNext(DataGrid &grid)
{
    step(grid, 1);
}

void gridLast(DataGrid &grid)
{
    if (grid.model()->isOpen() && grid.model()->totalRowCount() > 0)
        grid.setCurrentRow(grid.model()->totalRowCount() - 1);
}

void gridEdit(DataGrid &grid)
{
    const QModelIndex index = grid.view()->currentIndex();
    if (index.isValid())
        grid.view()->edit(index);
}

void gridCancelEdit(DataGrid &grid)
{
    // An editor counts as open when the focused widget lies inside the view.
    if (QWidget *editor = QApplication::focusWidget(); editor && grid.view()->isAncestorOf(editor)) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(editor, &escape);
    }
}

} // namespace tmr::registers
