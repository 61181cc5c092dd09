#pragma once

// The navigator bar of the registers' grid windows: tool buttons with the
// program's hints over a grid that writes every change at once, so "Zapisz"
// hands over the open cell editor and "Przerwij" drops it.

#include "foundation/ui/grid/record_navigator_strip.h"

#include <QString>
#include <QStyle>

class QHBoxLayout;
class QToolButton;
class QWidget;

namespace tmr {
class DataGrid;
}

namespace tmr::registers {

// What the buttons do on a grid.
void gridFirst(DataGrid &grid);
void gridPrior(DataGrid &grid);
void gridNext(DataGrid &grid);
void gridLast(DataGrid &grid);
// Opens the cell editor of the current cell.
void gridEdit(DataGrid &grid);
// Drops what the open cell editor holds, as Escape does.
void gridCancelEdit(DataGrid &grid);

} // namespace tmr::registers
