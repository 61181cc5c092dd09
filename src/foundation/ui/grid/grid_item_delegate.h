#pragma once

// How the cells of a data grid are painted and edited: the background of
// the row (current row, marked row, the list's own cell colour or the grid
// colour), a text colour that reads on it, check boxes, pick-list editors
// in the three pick-list modes, a multi-line editor for memo fields, and
// one line editor for every other kind of column (the same on both
// engines): it starts with the value as typed back, writes only a changed
// text, and a text the column refuses stays in it for correction.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTimer>

class QAbstractItemView;

namespace tmr {

class DataGrid;

// Marks a grid view whose double click chooses the row (a picker): a click
// on a check box there takes effect only once the double-click time has
// passed without a second click, so that a double click on a check box
// chooses the row and leaves the box as it was.
void SetDoubleClickChooses(QAbstractItemView *view);

// Paints and edits the cells of one DataGrid (both its views).
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GridItemDelegate(DataGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    static bool toggle(QAbstractItemModel *model, const QModelIndex &index);

    DataGrid *m_grid;
    // A click on a check box of a picker, waiting for the double-click time.
    QPersistentModelIndex m_pendingToggle;
    QTimer m_pendingTimer;
    // The release that ends a double click on a check box changes nothing.
    bool m_ignoreRelease = false;
    // A typed text the column refused after its editor closed (focus went
    // elsewhere): the cell's editor opens again with it.
    mutable QPersistentModelIndex m_refusedIndex;
    mutable QString m_refusedText;
};

} // namespace tmr
