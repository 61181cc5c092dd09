#pragma once

// How the cells of a data grid are painted and edited: the background of
// the row (current row, marked row, the list's own cell colour or the grid
// colour), a text colour that reads on it, check boxes, pick-list editors
// in the three pick-list modes, and a multi-line editor for memo fields.

#include <QStyledItemDelegate>

namespace tmr {

class DataGrid;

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
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    DataGrid *m_grid;
};

} // namespace tmr
