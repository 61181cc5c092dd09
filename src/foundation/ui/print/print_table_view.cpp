/*
 * Copies what a table view shows into a PrintTable in three passes: visible columns, cell
 * contents, selected rows. The column pass collects logical column numbers in display order and
 * the row pass reads the model through that list, so a cell's place in its row matches its
 * column's place in table.columns.
 */
#include "foundation/ui/print/print_table_view.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace tmr {

namespace {

// Vertical flags are ignored: AlignRight with AlignVCenter gives Right. A cell that states no
// alignment prints on the left.
CellAlign alignOf(const QVariant &alignment)
{
    if (!alignment.isValid())
        return CellAlign::Left;
    const Qt::Alignment flags = Qt::Alignment(alignment.toInt());
    if (flags & Qt::AlignRight)
        return CellAlign::Right;
    if (flags & Qt::AlignHCenter)
        return CellAlign::Center;
    return CellAlign::Left;
}

} // namespace

PrintTable printTableFromView(const QTableView *view, const std::function<QString(const QString &)> &groupOf)
{
    PrintTable table;
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return table;
    // A model that loads in portions reports just the rows fetched so far, so without this the
    // printout would stop early.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());

    QList<int> columns;
    const QHeaderView *header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Visual and logical numbers differ once columns are moved: the first column on screen may
        // be logical column 2.
        const int column = header->logicalIndex(visual);
        if (view->isColumnHidden(column))
            continue;
        PrintTableColumn printed;
        printed.caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        printed.field = model->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
        if (printed.field.isEmpty())
            printed.field = printed.caption;
        printed.pixelWidth = view->columnWidth(column);
        // The first row's cell decides for the whole column; without rows the column keeps its
        // default alignment.
        if (model->rowCount() > 0)
            printed.align = alignOf(model->data(model->index(0, column), Qt::TextAlignmentRole));
        if (groupOf)
            printed.group = groupOf(printed.field);
        table.columns << printed;
        columns << column;
    }

    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList texts;
        QVariantList values;
        for (const int column : columns) {
            const QModelIndex index = model->index(row, column);
            texts << model->data(index, Qt::DisplayRole).toString();
            values << model->data(index, Qt::EditRole);
        }
        table.rows << texts;
        table.values << values;
    }
    // selectedRows() reports only rows selected across all their columns. The row numbers also
    // index table.rows.
    if (const QItemSelectionModel *selection = view->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows())
            table.selectedRows << index.row();
    }
    return table;
}

} // namespace tmr
