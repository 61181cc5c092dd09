#pragma once

// TTypeFreeGrid: a scrolling box that lays out arbitrary controls in a grid
// of rows and columns. It knows nothing of what the cells hold: each cell's
// control is made by the owner's factory.

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>

namespace tmr {

class TTypeFreeGrid;

// One cell control of the grid with its row and column (from 0).
struct TypeFreeCell
{
    QPointer<QWidget> control;
    int row = 0;
    int column = 0;
};

// A pair of numbers of rows and columns.
struct GridFragmentation
{
    int rows = 0;
    int columns = 0;
};

// The scrolling box of cells (TTypeFreeGrid).
class TTypeFreeGrid : public QScrollArea
{
    Q_OBJECT

public:
    // The factory: the control of one cell. The grid parents it to its inner
    // panel; the control keeps the owner the factory gave it, if any.
    using CellFactory = std::function<QWidget *(TTypeFreeGrid &grid, int row, int column)>;

    // Rows share the panel's height: rows x RowHeight + 1 pixels.
    static constexpr int RowHeight = 21;
    // The width of a column without an entry in ColumnsWidths.
    static constexpr int DefaultColumnWidth = 121;

    explicit TTypeFreeGrid(QWidget *parent = nullptr);
    ~TTypeFreeGrid() override;

    // Rebuilds the grid with that many rows and columns: the cells of the
    // previous build are freed, then the factory is called row by row, left
    // to right.
    void SetFragmentation(int rows, int columns);
    GridFragmentation Fragmentation() const { return m_fragmentation; }
    void setFragmentation(GridFragmentation f) { SetFragmentation(f.rows, f.columns); }

    // Column widths in the program's pixels, scaled to our font at the
    // rebuild (WidthScale); they take effect at the next rebuild.
    const QList<int> &ColumnsWidths() const { return m_columnsWidths; }
    void setColumnsWidths(const QList<int> &widths) { m_columnsWidths = widths; }

    // The cell controls of the current build, in the order they were made.
    const QList<TypeFreeCell> &ControlsCollection() const { return m_cells; }
    // The control of a cell, or nullptr.
    QWidget *cellControl(int row, int column) const;

    const CellFactory &OnCellCreate() const { return m_factory; }
    void setOnCellCreate(CellFactory factory) { m_factory = std::move(factory); }

    // The panel holding the cells.
    QWidget *gridPanel() const { return m_panel; }

protected:
    // A turn of the wheel with the pointer inside the grid scrolls it by the
    // wheel's delta in pixels; outside, the event is left to others.
    void wheelEvent(QWheelEvent *event) override;

private:
    void freeCells();

    QWidget *m_panel = nullptr;
    CellFactory m_factory;
    QList<int> m_columnsWidths;
    QList<TypeFreeCell> m_cells;
    GridFragmentation m_fragmentation;
};

} // namespace tmr
