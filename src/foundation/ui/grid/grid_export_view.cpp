/*
 * Turns what a table view shows into export data and writes it to a file the user picks. The
 * export asks for the name first and stops on an empty one, then collects columns and rows from
 * the view and hands them to the writer. Columns are read through the header in visual order,
 * while field names and value kinds come from the SQL model beneath the proxies when there is one.
 * Cells are read from the view's own model, so sorting and filtering done by proxies carry over.
 */
#include "foundation/ui/grid/grid_export_view.h"
#include "foundation/records/polish_formats.h"
#include "foundation/ui/modal/file_dialogs.h"

#include <QAbstractProxyModel>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The SQL model under the view's proxies, if any; proxies are taken to keep
// the columns of their source.
const QSqlQueryModel *sqlModelOf(const QAbstractItemModel *model)
{
    while (model) {
        if (const auto *sql = qobject_cast<const QSqlQueryModel *>(model))
            return sql;
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        // A proxy without a source, or a model that is neither SQL nor proxy, makes this null and
        // ends the walk with no SQL model.
        model = proxy ? proxy->sourceModel() : nullptr;
    }
    return nullptr;
}

ExportCellKind kindOf(int typeId)
{
    switch (typeId) {
    case QMetaType::QString:
    case QMetaType::QChar:
    // An invalid QVariant has this type, so a column judged by a cell without a value counts as
    // text.
    case QMetaType::UnknownType:
        return ExportCellKind::Text;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return ExportCellKind::Number;
    default:
        return ExportCellKind::None;
    }
}

QString cellText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatShortDate(value.toDate());
    case QMetaType::QTime:
        return formatLongTime(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return formatShortDate(dateTime.date()) + u' ' + formatLongTime(dateTime.time());
    }
    default:
        return value.toString();
    }
}

} // namespace

QString askGridExportFileName(QWidget *parent)
{
    // The file type reads "txt"; the pattern behind it lists the .txt files
    // and is not shown.
    FileDialogRequest request;
    request.title = u"Eksport do Excel"_s;
    request.filter = u"txt (*.txt)"_s;
    request.hideFilterDetails = true;
    return GridExportFileName(askSaveFileName(parent, request).value_or(QString()));
}

GridExportData gridExportData(QTableView *view)
{
    GridExportData data;
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return data;
    // An SQL model loads its rows in batches and rowCount() counts only those loaded, so without
    // this loop an export of all rows could stop at the last loaded one.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const QSqlQueryModel *sql = sqlModelOf(model);
    const QSqlRecord record = sql ? sql->record() : QSqlRecord();

    QList<int> logicalColumns;
    const QHeaderView *header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (view->isColumnHidden(column))
            continue;
        GridExportColumn exported;
        exported.caption = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        if (sql && column < record.count()) {
            exported.fieldName = record.fieldName(column);
            exported.kind = kindOf(record.field(column).metaType().id());
        } else {
            exported.fieldName = model->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
            if (exported.fieldName.isEmpty())
                exported.fieldName = exported.caption;
            // Without an SQL field the first row's edit value decides for the whole column; with
            // no rows there is nothing to judge by and the column is text.
            exported.kind = model->rowCount() > 0 ? kindOf(model->index(0, column).data(Qt::EditRole).typeId())
                                                  : ExportCellKind::Text;
        }
        data.columns.append(exported);
        logicalColumns.append(column);
        if (data.columns.size() == GridExportMaxColumns)
            break;
    }

    QList<int> rows;
    if (const QItemSelectionModel *selection = view->selectionModel()) {
        // Counts only rows selected across all their columns; a few marked cells leave the list
        // empty, and then all rows are exported.
        const QModelIndexList selected = selection->selectedRows();
        for (const QModelIndex &index : selected)
            rows.append(index.row());
    }
    if (rows.isEmpty()) {
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(row);
    }
    for (int row : std::as_const(rows)) {
        QStringList cells;
        // Runs over the same logical columns in the same order as data.columns, so cell i of a row
        // belongs to column i.
        for (int column : std::as_const(logicalColumns))
            cells.append(cellText(model->index(row, column).data(Qt::DisplayRole)));
        data.rows.append(cells);
    }
    return data;
}

bool ExportGridToExcel(QTableView *view, bool withFieldNames)
{
    const QString fileName = askGridExportFileName(view);
    if (fileName.isEmpty())
        return false;
    return WriteGridExport(fileName, gridExportData(view), withFieldNames);
}

} // namespace tmr
