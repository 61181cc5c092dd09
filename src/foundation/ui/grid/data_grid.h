#pragma once

// The data grid of the program's lists, on QTableView over the lazily paged
// GridQueryModel: marks kept by key in marking order ("Ozn." column, Ctrl+A),
// row numbers ("Lp."), check-box and pick-list columns, two-level titles,
// frozen leading columns, totals of the marked rows under the titles and of
// all rows in the footer, title-click sorting with markers, locating in the
// sort column, a per-cell colour with a text colour that reads on it, the
// user's font and colours, row height in lines, the visible-columns dialog,
// stored layouts, a Ctrl+C guard, the export to a spreadsheet file, rows
// inserted with Insert and deleted with Ctrl+Delete, and a read-only state
// for the whole grid or single columns (rights).

#include "foundation/text/colors.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/grid/grid_export.h"
#include "foundation/data/grid_layout.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/grid/list_navigator.h"
#include "foundation/grid/order_by.h"
#include "foundation/print/print_table.h"
#include "foundation/ui/grid/grid_export_view.h"

#include <QFont>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QTableView;

namespace tmr {

class GridFooterBar;
class GridHeaderView;
class GridItemDelegate;
class VisibleColumnsDialog;

// The grid widget of the lists (the list window's DS).
class DataGrid : public QWidget
{
    Q_OBJECT
    // Taken by ApplyReadOnlyByRights as any read-only control's.
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)

public:
    // The list's own background of a cell (nothing: the grid's colour).
    using CellColor = std::function<std::optional<WindowsColor>(int row, int column)>;
    // Whether Ctrl+C may copy now.
    using CopyGuard = std::function<bool()>;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    GridQueryModel *model() const { return m_model; }
    QTableView *view() const { return m_view; }
    QTableView *frozenView() const { return m_frozen; }
    GridHeaderView *header() const { return m_header; }
    GridFooterBar *footer() const { return m_footer; }

    // --- Query -------------------------------------------------------------
    // The list's query (see GridQueryModel); open() runs it with the ORDER BY
    // of the grid's order fields, else of defaultOrder (orderBy()).
    void setQuery(const QSqlDatabase &db, const QString &select, const db::Bindings &bindings = {});
    // Runs the query and shows its first rows; marks are cleared. Throws DbError.
    void open(const QString &defaultOrder = {});
    // Commits an open cell editor into the row it was opened on and closes
    // it; done before the query changes or runs again and when the grid hides.
    void finishEditing();
    // Whether a cell editor is open.
    bool isEditing() const;

    // --- Columns (logical indexes are the query's field positions) ---------
    // The descriptions of the columns; widths and visibility apply to the
    // columns shown the first time (and by applyColumnSpecs).
    void setColumnSpecs(const QList<GridColumnSpec> &specs);
    // Width and visibility of the described columns (the mark column 25 and
    // the row-number column 30 wide) from their descriptions; the described
    // widths are those of the original font, scaled by ScaledWidth.
    void applyColumnSpecs();
    QStringList fieldNames() const;
    int columnOf(const QString &field) const;
    QString captionOf(int column) const;
    bool isColumnVisible(const QString &field) const;
    void setColumnVisible(const QString &field, bool visible);
    // In the grid's own pixels (as stored in a layout), not scaled.
    int columnWidth(const QString &field) const;
    void setColumnWidth(const QString &field, int width);
    // Moves a column to a display position.
    void moveColumn(const QString &field, int visualIndex);
    // The fields in display order (hidden ones included, or only the visible).
    QStringList fieldsInDisplayOrder(bool visibleOnly = false) const;
    // A click on a group header: when exactly one column of the group is
    // visible, every column of the group is shown; otherwise only the
    // group's first column stays visible.
    void toggleColumnGroup(const QString &group);

    // Column filters: the value a column's field must begin with; the list's
    // query reads them. A filtered title is drawn aqua with the value as its tip.
    void setColumnFilter(const QString &field, const QString &value);
    QString columnFilter(const QString &field) const { return m_filters.value(field.toUpper()); }
    // Field to filter value, for every filtered column.
    const QHash<QString, QString> &columnFilters() const { return m_filters; }
    void clearColumnFilters();

    // --- Sorting and locating ----------------------------------------------
    // The grid's order fields as text: "KON_NAZWA1,KON_ID DESC".
    QString orderFields() const;
    // Sets the order fields (and their markers) without sorting.
    void setOrderFields(const QString &orderFields);
    // The ORDER BY list of the order fields (BuildOrderBy with the model's
    // key field, the sort list and this grid's columns).
    QString orderBy(const QString &defaultOrder = {}) const;
    void setSortList(const TSortList &sortList) { m_sortList = sortList; }
    const TSortList &sortList() const { return m_sortList; }
    // Title clicks sort the list (SortQueryByGrid) unless switched off;
    // the order fields and markers change either way.
    void setAutoSort(bool on) { m_autoSort = on; }
    bool autoSort() const { return m_autoSort; }
    // The text of the latest sort: "kolumna : " + caption.
    const QString &sortCaption() const { return m_sortCaption; }
    // What a click on a column's title does (also called by tests);
    // `adding` (Ctrl held) adds the column to the order or turns it round.
    void titleClicked(int column, bool adding = false);

    // --- Current row -------------------------------------------------------
    int currentRow() const;
    void setCurrentRow(int row);
    // The key (ID) of the current row; invalid without rows.
    QVariant currentKey() const;

    // --- Marks -------------------------------------------------------------
    // Ctrl+click and Space mark rows (off while the "Ozn." column is shown).
    void setMultiSelect(bool on) { m_multiSelect = on; }
    bool multiSelect() const { return m_multiSelect; }
    void markAll();
    void clearMarks();
    void toggleMark(int row);

    // --- Frozen columns ------------------------------------------------------
    // Columns up to and including this field stay when the grid scrolls
    // sideways ('' none; a field not shown freezes nothing).
    void setFixedField(const QString &field);
    const QString &fixedField() const { return m_fixedField; }
    int frozenColumnCount() const;

    // --- Totals --------------------------------------------------------------
    // Shown when a described column of the query has a total.
    bool totalsShown() const;
    // The texts of a column's cell in the header band (marked rows) and the
    // footer (all rows), record-count captions included.
    QString headerTotalText(int column) const;
    QString footerTotalText(int column) const;
    // The totals of all rows stand in the header band, and no footer shows.
    // A grid with a row-count column (TotalKind::Count) needs no
    // record-count captions and shows none.
    void setTotalsInHeader(bool on);
    bool totalsInHeader() const { return m_totalsInHeader; }

    // A list with totals ends in an empty row after its data: the view
    // scrolls one row past the last.
    void setEmptyRowAfterData(bool on);
    bool emptyRowAfterData() const { return m_emptyRow; }

    // --- Appearance ----------------------------------------------------------
    // Row height in text lines (IloscLini); more than one wraps words.
    void setRowLines(int lines);
    int rowLines() const { return m_rowLines; }
    // Font (setting 9 form), background (11) and current-row colour (13).
    void setAppearance(const GridAppearance &appearance);
    const GridAppearance &appearance() const { return m_appearance; }
    void setCellColor(CellColor color) { m_cellColor = std::move(color); }
    // The background a cell is painted with; *selected tells the text colour
    // rule that the cell is in the current row of the focused grid.
    WindowsColor cellBackground(const QModelIndex &index, bool *selected = nullptr) const;
    // The text colour of a cell (ContrastTextColor of its background).
    WindowsColor cellTextColor(const QModelIndex &index) const;

    // --- Layouts -------------------------------------------------------------
    // The columns in display order with width, visibility and group header,
    // and the appearance.
    GridLayout gridLayout() const;
    // Order, width and visibility of the columns the layout names (the mark
    // and row-number columns also by their captions), and its appearance.
    void applyGridLayout(const GridLayout &layout);
    // LoadSaveGridLayout with this grid: loads apply the result (columns and
    // appearance), stores write the grid's columns. Its result.
    bool loadSaveLayout(const QString &formName, const QString &gridName, int mode, const QString &suffix = {});

    // --- Editing rows --------------------------------------------------------
    // A read-only grid edits no cell and takes or drops no rows; it still
    // scrolls, marks, sorts, searches and copies.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_model->isReadOnly(); }
    // A column made read-only (or editable again) apart from its description.
    void setColumnReadOnly(const QString &field, bool readOnly);
    bool isColumnReadOnly(const QString &field) const { return m_model->isFieldReadOnly(field); }
    // The rights class of a column (1 or 2, as controls have; see
    // ApplyReadOnlyByRights); 0 none. Kept for the grid's life.
    void setColumnRightsTag(const QString &field, int tag);
    const QHash<QString, int> &columnRightsTags() const { return m_columnTags; }
    // Insert and Ctrl+Delete take and drop rows through the model's
    // inserter and deleter (off by default).
    void setRowInsertDelete(bool on) { m_rowInsertDelete = on; }
    // The values a pending new row starts with (a model that keeps new rows
    // pending, GridQueryModel::setNewRowWriter).
    void setNewRowValues(std::function<QVariantMap()> values) { m_newRowValues = std::move(values); }
    // Adds a new row and puts the cursor on its first editable cell: a
    // pending one with the values when the model keeps new rows pending,
    // else one written by the model's inserter. False when none was added.
    bool showNewRow(const QVariantMap &values = {});
    bool rowInsertDelete() const { return m_rowInsertDelete; }
    // The window's search box: a letter or digit typed into the grid starts
    // a new search there, as if typed into it (none by default).
    void setSearchEdit(QLineEdit *edit);
    // The question asked before a row is deleted.
    void setDeleteQuestion(const QString &question) { m_deleteQuestion = question; }
    const QString &deleteQuestion() const { return m_deleteQuestion; }
    // Insert: a new row, current in its first editable column. False when
    // refused (off, read-only, no inserter) or not written.
    bool insertRow();
    // Ctrl+Delete: the current row, after the delete question. False when
    // refused, not confirmed or not deleted.
    bool deleteCurrentRow();
    // A row inserted with Insert and left without a value written into it
    // is deleted again, without the question: when the cursor leaves it,
    // and when the list calls this (closing). True when a row went.
    bool dropUntouchedNewRow();

    // --- Dialog, copy, export ------------------------------------------------
    // "Widoczne kolumny": frozen columns are released meanwhile and restored
    // up to the fixed field, then the mark option follows the "Ozn." column.
    bool showVisibleColumnsDialog();
    void setCopyGuard(CopyGuard guard) { m_copyGuard = std::move(guard); }
    // Ctrl+C: when the guard allows, the marked rows (else the current cell)
    // as tab-separated text to the clipboard. False when refused.
    bool copyToClipboard();
    // The export's columns (visible, with a field, in display order) and
    // rows (the marked ones in marking order, else all). Throws DbError.
    GridExportData exportData() const;
    // The grid for the report layer's printouts: the visible columns in
    // display order ("Lp." numbered, "Ozn." left out) with their group
    // headers, widths and alignment, and the marked rows in marking order
    // (all rows when none is marked) as display texts and values.
    // Throws DbError.
    PrintTable printTable() const;
    // The same for a list's printout, where one marked row (the row the
    // user stands on) prints the whole list: the marked rows when two or
    // more are marked, else every row. Throws DbError.
    PrintTable printTableUnlessOneMarked();

signals:
    void currentRowChanged(int row);
    // Double click or Enter on a row (Enter only goes to a grid whose
    // window listens to this, and not where rowEntered is listened to).
    void rowActivated(int row);
    // Enter on a row, for windows where Enter does something else than a
    // double click.
    void rowEntered(int row);
    void orderFieldsChanged(const QString &orderFields);
    void sortCaptionChanged(const QString &caption);
    void groupClicked(const QString &group);
    // A click outside the cells: right of the last title or below the rows.
    void emptyAreaClicked(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class GridTableView;

    struct OrderField
    {
        QString field;
        bool descending = false;
    };
    struct ColumnState
    {
        QString field;
        int width = 0;
        bool visible = true;
    };

    bool handleKey(QKeyEvent *event);
    bool handleMousePress(QMouseEvent *event, QTableView *view);
    void saveColumnState();
    void restoreColumnState();
    void applySpecTo(int column);
    int readableWidth(int column) const;
    void updateMarkers();
    void updateFrozen();
    void updateTotals();
    void updateRowHeight();
    void repaintRows();
    void rememberWidth(int column, int width);
    int firstVisibleColumn() const;
    QStringList visibleColumnTexts(const QVariantList &values) const;
    QVariantList rowValues(int row) const;
    // Writes back the values the current row had when it became current;
    // false when it has no changes to undo.
    bool undoRowEdits();
    // Drops the current row when it is a pending new one (nothing written
    // for it); false otherwise.
    bool dropPendingRow();

    GridQueryModel *m_model;
    QTableView *m_view;
    QTableView *m_frozen;
    GridHeaderView *m_header;
    GridHeaderView *m_frozenHeader;
    GridFooterBar *m_footer;
    GridItemDelegate *m_delegate;

    QList<OrderField> m_order;
    TSortList m_sortList;
    bool m_autoSort = true;
    QString m_sortCaption;
    bool m_multiSelect = true;
    QString m_fixedField;
    bool m_frozenSuspended = false;
    int m_rowLines = 1;
    QFont m_baseFont;
    GridAppearance m_appearance;
    CellColor m_cellColor;
    CopyGuard m_copyGuard;
    QHash<QString, QString> m_filters;   // field -> filter value
    QHash<QString, int> m_widths;        // last width of each field (also while hidden)
    QList<ColumnState> m_savedColumns;   // the columns across a model reset
    QStringList m_seenFields;            // fields that have been shown
    int m_countCaptionColumn = -1;       // "rekordów" / "oznaczonych"
    int m_countValueColumn = -1;         // the numbers of rows and marked rows
    bool m_failureShown = false;         // a read error of this open was shown
    bool m_emptyRow = false;             // an empty row after the data
    bool m_totalsInHeader = false;       // all rows' totals in the header band, no footer
    QPointer<QLineEdit> m_searchEdit;
    bool m_rowInsertDelete = false;      // Insert and Ctrl+Delete take and drop rows
    QString m_deleteQuestion = QStringLiteral("Usunąć rekord?");
    QHash<QString, int> m_columnTags;    // field -> rights class
    QVariant m_rowKey;                   // the current row, as it was when it became current
    QVariantList m_rowBefore;
    QVariant m_newKey;                   // the row Insert added, until it is left
    QVariantList m_newValues;            // its values as inserted
    std::function<QVariantMap()> m_newRowValues;
};

// The opener's list of a card window (its Z_Przewin) when the list is a
// data grid: "Poprzedni" and "Następny" move the grid's current row one row
// back or forward, and the card reads the key of the row it lands on.
class DataGridNavigator : public ListNavigator
{
public:
    explicit DataGridNavigator(DataGrid *grid) : m_grid(grid) {}

    bool previous() override { return step(-1); }
    bool next() override { return step(1); }
    QVariant currentId() const override;

private:
    bool step(int rows);

    QPointer<DataGrid> m_grid;
};

// SortQueryByGrid: sorts the grid's open list by BuildOrderBy of its order
// fields, the key column and the sort list; the marks stay and the grid
// goes back to the row it stood on. Returns "kolumna : " + the caption of
// the first sorted column (empty text when the list is not open).
QString SortQueryByGrid(DataGrid &grid, const QString &keyColumn, const TSortList &sortList);
// LocateInSortColumn: moves the grid to the first row whose first sort
// column (" DESC" cut off) begins with the text (text columns, letter case
// significant) or equals its digits (integer columns). True when found.
bool LocateInSortColumn(DataGrid &grid, const QString &text);
// SyncGridMarkOption: when the grid has a column captioned "Ozn.", marking
// by Ctrl+click is switched off while that column is shown and on while it
// is hidden (the last such column decides); otherwise nothing changes.
void SyncGridMarkOption(DataGrid &grid);
// ExportGridToExcel of a data grid: asks for the file (the save dialog
// "Eksport do Excel") and writes the export; the grid keeps its row and
// marks. False when cancelled or not written (the error was shown).
bool ExportGridToExcel(DataGrid &grid, bool withFieldNames);

} // namespace tmr
