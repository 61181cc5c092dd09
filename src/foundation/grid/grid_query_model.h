#pragma once

// The data of a grid list over an SQL query of any size: rows are read a
// page at a time (LIMIT/OFFSET) and only a few pages are kept, so memory
// does not grow with the result; the record count and the column totals are
// computed in SQL over the whole result; marks are kept by key; locating a
// row and finding a key's position run in SQL. Widget-free: the grid widget
// (foundation/ui/data_grid.h) shows it.

#include "db/query.h"
#include "foundation/grid/grid_columns.h"
#include "foundation/grid/grid_marks.h"
#include "foundation/grid/order_by.h"
#include "foundation/grid/typed_value.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <optional>

namespace tmr {

// A condition on the rows of a list, over one output column of its query:
// the column begins with the value ("%" and "_" in it keep their LIKE
// meaning). A text column compares without regard to letter case, Polish
// letters included; any other column compares by one text on both engines:
// a number without trailing zeros after its "." (4300.5, 8), where the
// value may be typed with "," and blanks ("4 300,5"), and a number typed
// with such zeros ("4300.50", "8.0") also finds its value; a date as
// "yyyy-MM-dd" and a date and time as "yyyy-MM-dd hh:mm:ss" ("2024-01"
// finds the dates of January 2024).
struct GridRowFilter
{
    QString field;
    QString value;
};

// The lazily paged table model of a list's query (the list's QS).
//
// The query is a SELECT without ORDER BY; names written [NAME] are quoted
// the engine's way. The ORDER BY list (BuildOrderBy's form) is kept apart
// and its items must name columns of the SELECT's output, since the model
// runs the SELECT as a derived table: "SELECT * FROM (select) ... ORDER BY
// ... LIMIT n OFFSET m" for a page, "SELECT COUNT(*), SUM(...) FROM
// (select) ..." for the count and totals. The key field ("ID" by default,
// selected by the query as "KON_ID AS [ID]") identifies rows for marks,
// positions and edits, and is appended to the order so that it is total.
//
// Row filters are conditions on the output columns, applied to the derived
// table as ORDER BY is, so a column the query selects under an alias
// ("KON_ID AS [ID]") filters as it is shown, on both engines.
//
// Columns are the query's fields, in its order, named in upper case; the
// generated SQL names them as the driver reports them (quoted, so that a
// name with Polish letters means the same column on both engines). The
// rows offered to views grow by ExposeStep as they scroll (canFetchMore);
// totalRowCount() is the whole result.
class GridQueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // cell: the value as read from the database
        MarkedRole,                      // cell: the row is marked
        FieldNameRole,                   // header: the column's field
        GroupHeaderRole,                 // header: the group header above the caption
        TotalRole,                       // header: the total over all rows (invalid without one)
        MarkedTotalRole,                 // header: the total over the marked rows
    };

    static constexpr int DefaultPageSize = 100;
    static constexpr int CachedPages = 8;
    static constexpr int ExposeStep = 1000;
    // Keys bound in one IN list.
    static constexpr int KeyChunk = 500;
    // Query texts whose columns are kept (see open()).
    static constexpr int KeptColumnSets = 16;

    // Writes one edited cell of the row with the key to the database.
    using CellWriter = std::function<void(const QVariant &key, const QString &field, const QVariant &value)>;
    // Writes a new row to the database and returns its key.
    using RowInserter = std::function<QVariant()>;
    // Deletes the row with the key from the database.
    using RowDeleter = std::function<void(const QVariant &key)>;
    // Visits one row's values (in column order); false stops the walk.
    using RowVisitor = std::function<bool(const QVariantList &values)>;

    explicit GridQueryModel(QObject *parent = nullptr);
    ~GridQueryModel() override;

    // The list's query; takes effect at the next open().
    void setQuery(const QSqlDatabase &db, const QString &select, const db::Bindings &bindings = {});
    // The ORDER BY list used by the next open() (sort() changes it at once).
    void setOrderBy(const QString &orderBy);
    const QString &orderBy() const { return m_orderBy; }
    // The row filters used by the next open() (see GridRowFilter). A filter
    // whose field is not a column of the query, or whose value is empty, is
    // left out; values are bound.
    void setRowFilters(const QList<GridRowFilter> &filters);
    // The SQL of the rows the open list shows (the query within the row
    // filters in force, as the engine reads it) and the values it binds.
    QString rowsSql() const;
    db::Bindings rowsBindings() const;
    void setKeyField(const QString &field);
    const QString &keyField() const { return m_keyField; }
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }

    // The descriptions of the columns, matched to fields by name.
    void setColumnSpecs(const QList<GridColumnSpec> &specs);
    const QList<GridColumnSpec> &columnSpecs() const { return m_specs; }
    // The description of a column (a default one, captioned by the field,
    // for a column without description).
    const GridColumnSpec &columnSpec(int column) const;

    // How a text typed into a column becomes its value (typed_value.h): the
    // catalogue's column where the field is one, else the query's kind. A
    // date-time column whose display format shows only the day (or only the
    // hour) takes a date (an hour) and keeps the other part of the cell.
    TypedKind typedKind(int column) const;
    // The most characters a one-line text of the column holds (0: no limit).
    int typedWidth(int column) const;
    // A cell's value as typed back (the editor's starting text).
    QString typedText(int row, int column) const;
    // Nothing when the text converts; else the warning naming the column's caption.
    std::optional<QString> refusalOf(int column, const QString &text) const;

    // How edited cells are written; without a writer no cell is editable.
    // A text is handed to the writer converted to the column's value; a
    // text that does not convert is refused with a warning, nothing written.
    void setCellWriter(CellWriter writer);
    // Values shown in place of the stored ones: edits a window keeps pending
    // until its own save. Asked with the row's key and a field; nothing
    // means the stored value. Applies to value() and so to every role.
    using ValueOverlay = std::function<std::optional<QVariant>(const QVariant &key, const QString &field)>;
    void setValueOverlay(ValueOverlay overlay) { m_overlay = std::move(overlay); }
    // A writer that updates `table` (a catalogued table) by its key column;
    // a field that is not a column of the table is refused.
    static CellWriter tableWriter(const QSqlDatabase &db, const QString &table, const QString &keyColumn);

    // How rows are added and deleted (insertNewRow, deleteRow); without them
    // the list takes and drops no rows.
    void setRowInserter(RowInserter inserter) { m_inserter = std::move(inserter); }
    void setRowDeleter(RowDeleter deleter) { m_deleter = std::move(deleter); }
    bool canInsertRows() const { return (m_inserter || m_newRowWriter) && !m_readOnly; }
    bool canRemoveRows() const { return bool(m_deleter) && !m_readOnly; }
    // An inserter that writes a row of `table` (a catalogued table whose key
    // column is its identity) with the null-field defaults of its columns
    // and returns the new key; a deleter that deletes the row by its key
    // column.
    static RowInserter tableInserter(const QSqlDatabase &db, const QString &table, const QString &keyColumn);
    static RowDeleter tableDeleter(const QSqlDatabase &db, const QString &table, const QString &keyColumn);
    // Writes a new row (the inserter) and reads the list again; the marks
    // stay. The new row's position, or nothing when no row was written (a
    // failure was shown).
    std::optional<int> insertNewRow();
    // Deletes the row (the deleter) and reads the list again; the other
    // marks stay. False when nothing was deleted (a failure was shown).
    bool deleteRow(int row);

    // A new row kept in the list, not in the database, until it has its
    // values: showNewRow() adds it after the last row with the given values
    // (by field; those of fields the list lacks are kept and written too).
    // Cells typed into it are only kept; postNewRow() hands all its values
    // to the writer, which writes the row and returns its key, or returns
    // nothing to keep it pending (not yet complete) and may throw to refuse
    // the values (the failure is shown, the row stays pending). Once written
    // the list is read again and newRowWritten names the key.
    using NewRowWriter = std::function<QVariant(const QVariantMap &values)>;
    void setNewRowWriter(NewRowWriter writer) { m_newRowWriter = std::move(writer); }
    bool keepsNewRowPending() const { return bool(m_newRowWriter); }
    // The pending row's position (nothing when none is shown); showing one
    // while one is shown keeps the one shown.
    std::optional<int> showNewRow(const QVariantMap &values = {});
    std::optional<int> newRow() const;
    bool isNewRow(int row) const { return m_newRowShown && row == m_total; }
    // Writes the pending row as it stands (the row is left, the window
    // closes) and reads the list again: its key, or nothing when it stays
    // pending (incomplete, or refused: the failure was shown) or none is shown.
    std::optional<QVariant> postNewRow();
    // Drops the pending row; nothing was written for it.
    void dropNewRow();
    // The pending row's values by field.
    QVariantMap newRowValues() const;

    // A read-only list offers no cell for editing and takes or drops no
    // rows; its rows can still be marked, copied and scrolled.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // A column made read-only apart from its description (rights).
    void setFieldReadOnly(const QString &field, bool readOnly);
    bool isFieldReadOnly(const QString &field) const { return m_readOnlyFields.contains(field.toUpper()); }

    // Runs the query: the record count and totals, the first page; clears
    // the marks. Throws DbError when the query fails (the model is then closed).
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Sorts by a new ORDER BY list: the rows are read again, the marks and
    // totals stay. Throws DbError.
    void sort(const QString &orderBy);
    // Computes the totals over all rows and the marked rows again.
    void refreshTotals();
    // Forgets the rows held, so they are read again when next shown: a cell
    // writer that changed more of its row than the edited cell calls it.
    void rereadRows();

    // The fields of the query (upper case) and their kinds.
    QStringList fieldNames() const { return m_fields; }
    // A field's output column as generated SQL names it: the driver's exact
    // name, quoted ("Ilość" for a column selected AS [Ilość]).
    QString quotedFieldName(const QString &field) const;
    int fieldIndex(const QString &field) const;
    QString fieldName(int column) const;
    GridFieldKind fieldKind(int column) const;
    int keyColumn() const { return m_keyColumn; }
    // The column that shows the marks (DS_OZN), or -1.
    int markColumn() const { return fieldIndex(QString::fromUtf16(MarkField)); }
    bool isRowNumberColumn(int column) const;

    // The number of rows of the whole result.
    int totalRowCount() const { return m_total; }
    // A row's value (its page is read when not held); invalid outside the result.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const;
    QVariant keyAt(int row) const;
    // Offers views the rows up to `row`.
    void exposeRow(int row);
    // The position of the row with the key in the current order, or nothing.
    std::optional<int> rowOfKey(const QVariant &key);
    // The first row, in the current order, whose field begins with the text
    // (letter case significant) for a text field, or equals the digits of
    // the text for an integer field; nothing for other fields or no match.
    std::optional<int> locate(const QString &field, const QString &text);
    // Walks the whole result in the current order, one row at a time.
    // Throws DbError.
    void forEachRow(const RowVisitor &visit) const;

    // Marks, by key.
    const GridMarks &marks() const { return m_marks; }
    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    bool toggleMarked(int row);
    void setKeyMarked(const QVariant &key, bool marked);
    // Marks every row of the result (the marking order is the current order).
    void markAll();
    void clearMarks();
    qint64 markedCount() const { return m_marks.count(m_total); }
    // The keys of the marked rows in marking order. Throws DbError.
    QVariantList markedKeys() const;
    // The keys of the marked rows in the order the rows are shown (the
    // list's order, which actions on "the marked rows" follow). Throws DbError.
    QVariantList markedKeysInRowOrder() const;
    // Walks the marked rows in marking order. Throws DbError.
    void forEachMarkedRow(const RowVisitor &visit) const;

    // Whether a described column of the query has a total.
    bool hasTotals() const { return !m_totalFields.isEmpty(); }
    QStringList totalFields() const { return m_totalFields; }
    // The sum or average of a field over all rows and over the marked rows
    // (invalid for a field without a total; an average of no rows is null).
    QVariant total(const QString &field) const;
    QVariant markedTotal(const QString &field) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void marksChanged();
    // The pending new row was written under this key (the list is read again).
    void newRowWritten(const QVariant &key);
    void totalsChanged();
    // A page or total could not be read after open(); the text says why.
    void queryFailed(const QString &message);

private:
    struct Accumulator
    {
        double sum = 0;
        qint64 count = 0;
    };
    using Totals = QHash<QString, Accumulator>;

    // What the query's fields are, read before the model takes them over.
    struct Structure
    {
        QStringList fields;       // upper case: matched with descriptions and the catalogue
        QStringList names;        // as the driver reports them: named so in SQL
        QList<GridFieldKind> kinds;
        QList<int> columnSpec;
        QStringList totalFields;
        int keyColumn = -1;
    };

    // The columns of a query text as the database reports them.
    struct QueryColumns
    {
        QStringList fields;
        QStringList names;
        QList<GridFieldKind> kinds;
        QList<bool> catalogued;   // the kind is the catalogue's column type
    };

    QString source() const;
    QString columnsKey() const;
    bool openWith(const QueryColumns &columns, bool verify);
    void applyRowFilters(const Structure &structure);
    static QString sqlName(const QStringList &fields, const QStringList &names, const QString &field);
    QString column(const QString &field) const;
    QString orderSql(const QList<OrderItem> &order) const;
    static QString orderSql(const QList<OrderItem> &order, const QStringList &fields, const QStringList &names);
    QList<OrderItem> effectiveOrder(const QString &orderBy, const Structure &structure) const;
    QueryColumns readColumns() const;
    Structure structureOf(const QStringList &fields, const QStringList &names, const QList<GridFieldKind> &kinds) const;
    void applyStructure(const Structure &structure);
    void rebuildColumnSpecs(const QList<int> &columnSpec);
    void readTotals(const Structure &structure, int *total, Totals *totals) const;
    void readTotals();
    void reread();
    Totals totalsOfKeys(const QVariantList &keys) const;
    void computeMarkedTotals() const;
    // The keys of every row in `order` that is marked.
    QVariantList markedKeysIn(const QList<OrderItem> &order) const;
    QVariant totalValue(const QString &field, const Totals &totals) const;
    // The select items that total a field: its sum and its count of values.
    QStringList totalItems(const QString &field, const QString &column) const;
    const QVariantList *rowValues(int row) const;
    void loadPage(int page) const;
    QList<QVariantList> readPage(int page, const QString &order, int columns, QStringList *fields = nullptr) const;
    void clearPages();
    void refineKinds();
    void resetState();
    qint64 countBefore(const QVariantList &orderValues) const;
    std::optional<int> positionOf(const QString &condition, const db::Bindings &bindings);
    // How a text becomes the column's stored value, whatever part it shows.
    TypedKind storedTypedKind(int column) const;
    // A cell's value as shown and edited: a CHAR code without its padding.
    QVariant shownValue(int row, int column) const;
    bool writeCell(int row, int column, const QVariant &value);
    // The value a cell's edit writes; nothing when a typed text is refused
    // (the warning was shown).
    std::optional<QVariant> cellValue(int column, const QVariant &value) const;
    // A date or an hour typed into a column showing one part of a
    // date-time, joined with the other part of the cell's value `current`;
    // nothing when an hour has no day to join (the warning was shown).
    std::optional<QVariant> joinedDateTimePart(int column, const QVariant &typed, const QVariant &current) const;
    bool writeNewRowCell(int column, const QVariant &value);
    void markRowsChanged();
    void reportFailure(const QString &message) const;

    QSqlDatabase m_db;
    QString m_select;
    // The columns of the query texts opened before, by connection and text:
    // a statement's columns do not depend on its bound values.
    QHash<QString, QueryColumns> m_keptColumns;
    db::Bindings m_bindings;
    QList<GridRowFilter> m_rowFilters;
    QString m_filterSql;              // the conditions of the filters in force
    db::Bindings m_filterBindings;
    QString m_orderBy;
    QString m_keyField = QStringLiteral("ID");
    int m_pageSize = DefaultPageSize;
    QList<GridColumnSpec> m_specs;
    CellWriter m_writer;
    ValueOverlay m_overlay;
    NewRowWriter m_newRowWriter;
    bool m_newRowShown = false;
    QVariantList m_newRowValues;   // the pending row, in column order
    QVariantMap m_newRowExtra;     // its values for fields the list does not show
    RowInserter m_inserter;
    RowDeleter m_deleter;
    bool m_readOnly = false;
    QSet<QString> m_readOnlyFields;   // upper case

    bool m_open = false;
    QStringList m_fields;
    QStringList m_names;              // the fields as the driver names them
    QList<GridFieldKind> m_kinds;
    QList<bool> m_catalogued;         // per column: typed by the catalogue
    QList<GridColumnSpec> m_columnSpecs; // per column: its description or a default one
    int m_keyColumn = -1;
    QList<OrderItem> m_order;
    int m_total = 0;
    int m_exposed = 0;
    // Rows are being replaced: views are offered no further rows meanwhile.
    bool m_replacing = false;
    QStringList m_totalFields;
    Totals m_totals;

    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_recentPages;

    GridMarks m_marks;
    QList<OrderItem> m_marksOrder;    // the order in force when every row was marked
    mutable Totals m_markedTotals;
    mutable bool m_markedTotalsValid = false;
};

} // namespace tmr
