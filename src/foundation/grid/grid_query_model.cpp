/*
 * Feeds a table view from an SQL query, reading the rows in pages as they are asked for.
 * setQuery(), setOrderBy() and setRowFilters() only store their input; open() finds the columns,
 * builds the filters and the order, reads the totals and the first page, and then switches the
 * model to the new result. From there data() goes through value() and rowValues() to the page
 * cache, which loads missing pages with readPage(). Rows are exposed to views step by step, so
 * rowCount() may be smaller than the result. Paging and row searches rely on the key to make the
 * order definite.
 */
#include "foundation/grid/grid_query_model.h"

#include "db/db_error.h"
#include "db/schema_catalogue.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/grid/grid_query_model_internal.h"
#include "platform/error.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

using grid_query_model_internal::derivedTable;

namespace {

// The query within the row filters.
const QString filteredTable = u"tmr_f"_s;
// A value of another kind filtered by its text is compared as this many characters.
constexpr int filterTextWidth = 40;

GridFieldKind kindOfColumnType(db::ColumnType type)
{
    switch (type) {
    case db::ColumnType::Integer:
    case db::ColumnType::Identity:
    case db::ColumnType::Flag:
        return GridFieldKind::Integer;
    case db::ColumnType::Double:
    case db::ColumnType::Money:
        return GridFieldKind::Float;
    case db::ColumnType::Varchar:
    case db::ColumnType::FixedChar:
        return GridFieldKind::Text;
    case db::ColumnType::Memo:
        return GridFieldKind::Memo;
    case db::ColumnType::Date:
        return GridFieldKind::Date;
    case db::ColumnType::DateTime:
        return GridFieldKind::DateTime;
    case db::ColumnType::Blob:
        return GridFieldKind::Binary;
    }
    return GridFieldKind::Unknown;
}

GridFieldKind kindOfType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return GridFieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return GridFieldKind::Float;
    case QMetaType::QString:
    case QMetaType::QChar:
        return GridFieldKind::Text;
    case QMetaType::Bool:
        return GridFieldKind::Boolean;
    case QMetaType::QDate:
        return GridFieldKind::Date;
    case QMetaType::QDateTime:
        return GridFieldKind::DateTime;
    case QMetaType::QTime:
        return GridFieldKind::Time;
    case QMetaType::QByteArray:
        return GridFieldKind::Binary;
    default:
        return GridFieldKind::Unknown;
    }
}

// The portable type of a field named like a column of the catalogue
// (column names carry their table's prefix, so a name means one column).
std::optional<db::ColumnType> catalogueType(const QList<db::TableDef> &tables, const QString &field)
{
    for (const db::TableDef &table : tables) {
        if (const db::Column *column = table.findColumn(field))
            return column->type;
    }
    return std::nullopt;
}

// The LIKE pattern of a filter's value followed by "%": the escape
// character itself is taken literally, "%" and "_" keep their meaning.
QString beginsWithPattern(const QString &value)
{
    QString pattern = value;
    // Doubled because like() in applyRowFilters() names the backslash as its escape character: a\b
    // is sent as a\\b%, while a typed % still matches any run of characters.
    pattern.replace(u'\\', u"\\\\"_s);
    return pattern + u'%';
}

// A number as a filter takes it: blanks (thousands separators) left out,
// a "," taken as the decimal sign ".".
QString typedNumber(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        if (!c.isSpace())
            text += c == u',' ? QChar(u'.') : c;
    }
    return text;
}

// A typed number with zeros after its decimal point ("4300.50", "8.0") also
// finds the value it writes, in the text the dialect gives numbers ("4300.5",
// "8"); nothing for any other text.
std::optional<QString> typedNumberValue(const QString &typed)
{
    static const QRegularExpression decimal(u"^-?[0-9]+\\.[0-9]*$"_s);
    // A point is required, or "4300" would lose its own zeros and become "43".
    if (!decimal.match(typed).hasMatch())
        return std::nullopt;
    QString text = typed;
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // "-0.0" has been cut to "-0" by now; zero is compared without a sign.
    if (text == u"-0"_s)
        text = u"0"_s;
    if (text == typed)
        return std::nullopt;
    return text;
}

// The position of a field among the query's fields (letter case aside), or -1.
int indexOfField(const QStringList &fields, const QString &field)
{
    for (int c = 0; c < fields.size(); ++c) {
        if (fields.at(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

// An output column of the query in generated SQL: the name exactly as the
// driver reports it, quoted, so that no engine folds its letter case (SQLite
// and PostgreSQL fold ASCII letters only). Standard SQL on both engines.
QString quotedName(const QString &name)
{
    return u'"' + QString(name).replace(u"\""_s, u"\"\""_s) + u'"';
}

} // namespace

GridQueryModel::GridQueryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

GridQueryModel::~GridQueryModel() = default;

void GridQueryModel::setQuery(const QSqlDatabase &db, const QString &select, const db::Bindings &bindings)
{
    m_db = db;
    m_select = db.isValid() ? db::dialectOf(db).translateBrackets(select) : select;
    m_bindings = bindings;
}

void GridQueryModel::setOrderBy(const QString &orderBy)
{
    m_orderBy = orderBy;
}

void GridQueryModel::setRowFilters(const QList<GridRowFilter> &filters)
{
    m_rowFilters = filters;
}

QString GridQueryModel::rowsSql() const
{
    // Filters wrap the query from outside, so they see its output columns and leave its own
    // conditions and grouping alone.
    if (m_filterSql.isEmpty())
        return m_select;
    return u"SELECT * FROM ("_s + m_select + u") "_s + filteredTable + u" WHERE "_s + m_filterSql;
}

db::Bindings GridQueryModel::rowsBindings() const
{
    // The filter parameters exist only in the text made by rowsSql(), so a statement built on
    // source() must bind this list, not m_bindings alone.
    return m_filterBindings.isEmpty() ? m_bindings : m_bindings + m_filterBindings;
}

// Turns the filters into one AND condition over the fields of the given structure, which need not
// be the model's current one yet. Filters with an empty value or a field the query lacks are left
// out. Values are compared in their text form, so a typed beginning is enough to find them.
void GridQueryModel::applyRowFilters(const Structure &structure)
{
    m_filterSql.clear();
    m_filterBindings.clear();
    const db::SqlDialect &dialect = db::dialectOf(m_db);
    const auto bind = [this](const QString &value) -> QString {
        const QString parameter = u":tmr_f"_s + QString::number(m_filterBindings.size());
        m_filterBindings.append({parameter, value});
        return parameter;
    };
    const auto like = [&](const QString &text, const QString &value) -> QString {
        return text + u" LIKE "_s + bind(beginsWithPattern(value)) + u" ESCAPE '\\'"_s;
    };
    // The text of a number begins with the typed number or, typed with
    // zeros after its point, is the number it writes.
    const auto numberCondition = [&](const QString &text, const QString &typed) -> QString {
        const QString begins = like(text, typed);
        const std::optional<QString> value = typedNumberValue(typed);
        // For "4300.50" the result asks for texts beginning with 4300.50 or equal to 4300.5; for
        // "43" the first condition is enough.
        return value ? u'(' + begins + u" OR "_s + text + u" = "_s + bind(*value) + u')' : begins;
    };
    QStringList conditions;
    for (const GridRowFilter &filter : std::as_const(m_rowFilters)) {
        if (filter.value.isEmpty())
            continue;
        const int c = indexOfField(structure.fields, filter.field);
        if (c < 0)
            continue;
        // The name is the one the driver reported, not the upper-case field name, because a quoted
        // name must match exactly.
        const QString column = filteredTable + u'.' + quotedName(structure.names.at(c));
        switch (structure.kinds.at(c)) {
        case GridFieldKind::Text:
        case GridFieldKind::Memo:
            conditions.append(dialect.likeIgnoreCase(column, bind(beginsWithPattern(filter.value))));
            break;
        case GridFieldKind::Unknown: {
            // A column only its values type (an expression on SQLite): its
            // texts compare as texts, its numbers as numbers.
            const QString text = dialect.valueText(column);
            QString condition = dialect.likeIgnoreCase(text, bind(beginsWithPattern(filter.value)));
            static const QRegularExpression number(u"^-?[0-9]+(\\.[0-9]*)?$"_s);
            const QString typed = typedNumber(filter.value);
            // The number condition is added only where it can find more than the text one: "1
            // 234,5" reads as 1234.5 and "8.0" also means 8, but "12" is the same in both.
            if (number.match(typed).hasMatch() && (typed != filter.value || typedNumberValue(typed)))
                condition = u'(' + condition + u" OR "_s + numberCondition(text, typed) + u')';
            conditions.append(condition);
            break;
        }
        case GridFieldKind::Integer:
        case GridFieldKind::Float:
            conditions.append(numberCondition(dialect.numberText(column), typedNumber(filter.value)));
            break;
        case GridFieldKind::Date:
            conditions.append(like(dialect.dateText(column), filter.value));
            break;
        case GridFieldKind::DateTime:
            conditions.append(like(dialect.dateTimeText(column), filter.value));
            break;
        default:
            conditions.append(like(u"CAST("_s + column + u" AS VARCHAR("_s + QString::number(filterTextWidth) + u"))"_s,
                                   filter.value));
            break;
        }
    }
    m_filterSql = conditions.join(u" AND "_s);
}

void GridQueryModel::setKeyField(const QString &field)
{
    m_keyField = field;
}

void GridQueryModel::setPageSize(int rows)
{
    // A cached page number only has meaning for the size it was read with, so the cache goes when
    // the size is set. At least one row keeps the divisions by the page size defined.
    m_pageSize = qMax(1, rows);
    clearPages();
}

void GridQueryModel::setColumnSpecs(const QList<GridColumnSpec> &specs)
{
    m_specs = specs;
    const Structure structure = structureOf(m_fields, m_names, m_kinds);
    rebuildColumnSpecs(structure.columnSpec);
    m_totalFields = structure.totalFields;
    if (!m_open)
        return;
    try {
        readTotals();
    } catch (const Error &e) {
        reportFailure(e.message());
    }
    // Captions, formats and check boxes may differ now, so headers and exposed rows are announced
    // as changed without reading the pages again.
    if (!m_fields.isEmpty()) {
        emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
        if (m_exposed > 0)
            emit dataChanged(index(0, 0), index(m_exposed - 1, int(m_fields.size()) - 1));
    }
    emit totalsChanged();
}

const GridColumnSpec &GridQueryModel::columnSpec(int column) const
{
    static const GridColumnSpec none;
    return column >= 0 && column < m_columnSpecs.size() ? m_columnSpecs.at(column) : none;
}

void GridQueryModel::rebuildColumnSpecs(const QList<int> &columnSpec)
{
    m_columnSpecs.clear();
    for (int c = 0; c < m_fields.size(); ++c) {
        const int s = c < columnSpec.size() ? columnSpec.at(c) : -1;
        if (s >= 0) {
            m_columnSpecs.append(m_specs.at(s));
            continue;
        }
        GridColumnSpec spec;
        spec.field = m_fields.at(c);
        spec.caption = spec.field;
        m_columnSpecs.append(spec);
    }
}

QString GridQueryModel::source() const
{
    return u"("_s + rowsSql() + u") "_s + derivedTable;
}

QString GridQueryModel::sqlName(const QStringList &fields, const QStringList &names, const QString &field)
{
    const int c = indexOfField(fields, field);
    return quotedName(c >= 0 && c < names.size() ? names.at(c) : field);
}

QString GridQueryModel::quotedFieldName(const QString &field) const
{
    return sqlName(m_fields, m_names, field);
}

QString GridQueryModel::column(const QString &field) const
{
    return derivedTable + u'.' + quotedFieldName(field);
}

QString GridQueryModel::orderSql(const QList<OrderItem> &order) const
{
    return orderSql(order, m_fields, m_names);
}

// Takes fields and names as arguments because openWith() sorts its first page before the model
// holds the new columns. An empty order gives no ORDER BY at all.
QString GridQueryModel::orderSql(const QList<OrderItem> &order, const QStringList &fields, const QStringList &names)
{
    QStringList items;
    for (const OrderItem &item : order) {
        items.append(derivedTable + u'.' + sqlName(fields, names, item.name)
                     + (item.descending ? u" DESC"_s : QString()));
    }
    return items.isEmpty() ? QString() : u" ORDER BY "_s + items.join(u", "_s);
}

// Makes the order that the SQL uses from the caller's text: unknown fields are logged and skipped,
// a repeated field keeps its first place, and the key is added last if missing. The key makes the
// order of rows with equal values definite; without it, pages could repeat or lose rows and
// countBefore() could not tell them apart. Text that cannot be parsed throws.
QList<OrderItem> GridQueryModel::effectiveOrder(const QString &orderBy, const Structure &structure) const
{
    const std::optional<QList<OrderItem>> parsed = ParseOrderBy(orderBy);
    if (!parsed)
        throw Error(u"Nieprawidłowy porządek sortowania listy."_s, orderBy);
    const auto fieldOf = [&](const QString &name) -> QString {
        for (const QString &field : structure.fields) {
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                return field;
        }
        return {};
    };
    QList<OrderItem> order;
    for (OrderItem item : *parsed) {
        item.name = fieldOf(item.name);
        if (item.name.isEmpty()) {
            qWarning("A sort item is not a field of the list: %s", qPrintable(orderBy));
            continue;
        }
        const bool seen = std::any_of(order.cbegin(), order.cend(), [&](const OrderItem &o) { return o.name == item.name; });
        if (!seen)
            order.append(item);
    }
    if (structure.keyColumn >= 0) {
        const QString key = structure.fields.at(structure.keyColumn);
        const bool present = std::any_of(order.cbegin(), order.cend(), [&](const OrderItem &o) { return o.name == key; });
        if (!present) {
            // The key goes down if any item does: "DATE DESC" with the key ID becomes "DATE DESC,
            // ID DESC".
            const bool descending = std::any_of(order.cbegin(), order.cend(), [](const OrderItem &o) { return o.descending; });
            order.append({key, descending});
        }
    }
    return order;
}

// Matches the fields with the key and the column specs, changing no member, so a new structure can
// be tried while the old one is still shown. The first field or spec of a name wins, and a spec's
// own kind replaces the one given.
GridQueryModel::Structure GridQueryModel::structureOf(const QStringList &fields, const QStringList &names,
                                                     const QList<GridFieldKind> &kinds) const
{
    Structure structure;
    structure.fields = fields;
    structure.names = names;
    structure.kinds = kinds;
    for (int c = 0; c < fields.size(); ++c) {
        if (fields.at(c).compare(m_keyField, Qt::CaseInsensitive) == 0 && structure.keyColumn < 0)
            structure.keyColumn = c;
        int spec = -1;
        for (int s = 0; s < m_specs.size(); ++s) {
            if (m_specs.at(s).field.compare(fields.at(c), Qt::CaseInsensitive) == 0) {
                spec = s;
                break;
            }
        }
        structure.columnSpec.append(spec);
        if (spec >= 0 && m_specs.at(spec).kind != GridFieldKind::Unknown)
            structure.kinds[c] = m_specs.at(spec).kind;
        if (spec >= 0 && m_specs.at(spec).total != TotalKind::None)
            structure.totalFields.append(fields.at(c));
    }
    return structure;
}

// Finds the columns by running the query with a limit of 0: no rows come, but the record still
// describes them. Field names are kept twice, in upper case for comparing and as the driver spells
// them for generated SQL.
GridQueryModel::QueryColumns GridQueryModel::readColumns() const
{
    const db::SqlDialect &dialect = db::dialectOf(m_db);
    // The query's own columns, whatever the row filters name.
    db::Query query(m_db, u"SELECT * FROM ("_s + m_select + u") "_s + derivedTable + dialect.limitClause(0));
    query.bind(m_bindings).exec();
    const QSqlRecord record = query.record();
    QueryColumns columns;
    const QList<db::TableDef> tables = db::catalogue().tables();
    for (int c = 0; c < record.count(); ++c) {
        const QString name = record.fieldName(c).toUpper();
        columns.fields.append(name);
        columns.names.append(record.fieldName(c));
        const std::optional<db::ColumnType> type = catalogueType(tables, name);
        columns.kinds.append(type ? kindOfColumnType(*type) : kindOfType(record.field(c).metaType().id()));
        columns.catalogued.append(type.has_value());
    }
    return columns;
}

void GridQueryModel::applyStructure(const Structure &structure)
{
    m_fields = structure.fields;
    m_names = structure.names;
    m_kinds = structure.kinds;
    rebuildColumnSpecs(structure.columnSpec);
    m_totalFields = structure.totalFields;
    m_keyColumn = structure.keyColumn;
}

// Reads the values anew but not the number of rows or the totals: the cache is dropped and views
// are told that the exposed rows changed, so they ask again. Rows added or removed meanwhile need
// open().
void GridQueryModel::rereadRows()
{
    clearPages();
    if (m_open && m_exposed > 0 && !m_fields.isEmpty())
        emit dataChanged(index(0, 0), index(m_exposed - 1, int(m_fields.size()) - 1));
}

QString GridQueryModel::columnsKey() const
{
    // The bindings are left out, as other values do not change the columns. The line breaks keep
    // neighbouring parts from running together into the same key.
    return m_db.driverName() + u'\n' + m_db.connectionName() + u'\n' + m_db.hostName() + u'\n'
        + m_db.databaseName() + u'\n' + m_select;
}

void GridQueryModel::open()
{
    if (!m_db.isValid() || m_select.trimmed().isEmpty())
        throw Error(u"Lista nie ma zapytania."_s);
    // A query text opened before keeps its columns, so reopening it (a
    // list read again with other values) runs no statement for them. Its
    // first page shows whether the tables under it changed meanwhile: then
    // the columns are read again.
    const QString key = columnsKey();
    const auto kept = m_keptColumns.constFind(key);
    // A copy is passed, because openWith() may remove the kept entry, and a reference to it would
    // then dangle.
    if (kept != m_keptColumns.cend() && openWith(QueryColumns(*kept), true))
        return;
    const QueryColumns columns = [&] {
        try {
            return readColumns();
        } catch (...) {
            close();
            throw;
        }
    }();
    if (m_keptColumns.size() >= KeptColumnSets)
        m_keptColumns.clear();
    m_keptColumns.insert(key, columns);
    openWith(columns, false);
}

// Opens the list with the given columns in two stages: first the totals and the first page are
// read into local variables, then the model is switched over. With verify the columns come from an
// earlier opening, and false asks open() to read them afresh; the model's rows and columns are
// then still the old ones. Without verify a failure closes the list and is thrown on.
bool GridQueryModel::openWith(const QueryColumns &columns, bool verify)
{
    Structure structure;
    QList<OrderItem> order;
    int total = 0;
    Totals totals;
    QList<QVariantList> firstPage;
    try {
        structure = structureOf(columns.fields, columns.names, columns.kinds);
        applyRowFilters(structure);
        order = effectiveOrder(m_orderBy, structure);
        readTotals(structure, &total, &totals);
        // The first page is read now, so a query that fails does so here.
        if (total > 0 || verify) {
            // With verify the page is read even for an empty result, as its record still names the
            // columns.
            QStringList pageFields;
            firstPage = readPage(0, orderSql(order, structure.fields, structure.names), int(structure.fields.size()),
                                 &pageFields);
            if (verify && pageFields != structure.fields)
                return false;
        }
    } catch (...) {
        if (verify) {
            // Kept columns the tables no longer have may fail the query:
            // outside a transaction it is opened again with its columns
            // read afresh (a real failure then fails again).
            m_keptColumns.remove(columnsKey());
            // Inside a transaction PostgreSQL refuses further statements after a failed one until
            // a rollback, so a second attempt would only hide the first error.
            if (db::transactionDepth(m_db) == 0)
                return false;
        }
        close();
        throw;
    }
    const int exposed = qMin(total, qMax(ExposeStep, m_pageSize));
    const bool sameColumns = m_open && structure.fields == m_fields;
    // A pending new row does not outlive the rows it was shown after.
    dropNewRow();
    // While this is set, exposeRow() and canFetchMore() refuse, so a view reacting to the row
    // signals cannot insert rows in the middle of the switch.
    m_replacing = true;
    if (sameColumns && m_exposed > 0) {
        // The columns stay: views keep their column layout.
        beginRemoveRows(QModelIndex(), 0, m_exposed - 1);
        // The count changes between the begin and end calls, as Qt requires, so that views see the
        // new size when the end signal arrives.
        m_exposed = 0;
        clearPages();
        endRemoveRows();
    }
    if (!sameColumns)
        beginResetModel();
    applyStructure(structure);
    m_catalogued = columns.catalogued;
    m_order = order;
    m_total = total;
    m_totals = totals;
    m_marks.clear();
    m_markedTotals.clear();
    m_markedTotalsValid = false;
    clearPages();
    if (m_total > 0) {
        // Cache and recency list must hold the same pages: rowValues() and loadPage() rely on it.
        m_pages.insert(0, firstPage);
        m_recentPages.append(0);
    }
    m_open = true;
    if (sameColumns) {
        // An empty range must not be announced, because beginInsertRows() needs a last row that is
        // not before the first.
        if (exposed > 0) {
            beginInsertRows(QModelIndex(), 0, exposed - 1);
            m_exposed = exposed;
            endInsertRows();
        }
    } else {
        m_exposed = exposed;
        endResetModel();
    }
    m_replacing = false;
    if (m_total > 0)
        refineKinds();
    emit marksChanged();
    emit totalsChanged();
    return true;
}

// Clears the state of an opened result and sends no signals, so the caller wraps it in a model
// reset. The query, its order text and the filters as set remain for another open().
void GridQueryModel::resetState()
{
    m_open = false;
    m_newRowShown = false;
    m_newRowValues.clear();
    m_exposed = 0;
    m_total = 0;
    clearPages();
    m_marks.clear();
    m_markedTotals.clear();
    m_markedTotalsValid = false;
    m_totals.clear();
    m_order.clear();
    m_filterSql.clear();
    m_filterBindings.clear();
}

void GridQueryModel::close()
{
    m_replacing = true;
    beginResetModel();
    resetState();
    applyStructure({});
    m_catalogued.clear();
    endResetModel();
    m_replacing = false;
}

// Changes the order without running the query here: the same number of rows is removed and
// inserted again, and pages are read as views ask for them. Marks and totals stay, since the set
// of rows is the same. When the list is closed, the text is only kept for open().
void GridQueryModel::sort(const QString &orderBy)
{
    m_orderBy = orderBy;
    if (!m_open)
        return;
    dropNewRow();
    // Worked out before the rows are removed, so an order that cannot be parsed throws with the
    // rows still in place.
    const QList<OrderItem> order = effectiveOrder(orderBy, structureOf(m_fields, m_names, m_kinds));
    const int exposed = m_exposed;
    m_replacing = true;
    if (exposed > 0) {
        beginRemoveRows(QModelIndex(), 0, exposed - 1);
        m_exposed = 0;
        clearPages();
        endRemoveRows();
    }
    m_order = order;
    clearPages();
    if (exposed > 0) {
        beginInsertRows(QModelIndex(), 0, exposed - 1);
        m_exposed = exposed;
        endInsertRows();
    }
    m_replacing = false;
}

void GridQueryModel::refineKinds()
{
    // A field the catalogue does not know and the driver typed as text (SQLite
    // types expressions by their values) takes the type of its first value.
    const auto it = m_pages.constFind(0);
    if (it == m_pages.cend())
        return;
    for (int c = 0; c < m_fields.size(); ++c) {
        if (m_kinds.at(c) != GridFieldKind::Text && m_kinds.at(c) != GridFieldKind::Unknown)
            continue;
        if (c < m_catalogued.size() && m_catalogued.at(c))
            continue;
        for (const QVariantList &row : it.value()) {
            const QVariant &v = row.at(c);
            if (v.isNull())
                continue;
            // The first value that is not NULL decides alone. For an expression whose first value
            // is a double, the column turns from Text to Float and so is aligned right.
            const GridFieldKind kind = kindOfType(v.typeId());
            if (kind != GridFieldKind::Unknown)
                m_kinds[c] = kind;
            break;
        }
        // A column still undecided, such as one with only NULL on the first page, ends as Text.
        if (m_kinds.at(c) == GridFieldKind::Unknown)
            m_kinds[c] = GridFieldKind::Text;
    }
}

int GridQueryModel::fieldIndex(const QString &field) const
{
    return indexOfField(m_fields, field);
}

QString GridQueryModel::fieldName(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields.at(column) : QString();
}

GridFieldKind GridQueryModel::fieldKind(int column) const
{
    return column >= 0 && column < m_kinds.size() ? m_kinds.at(column) : GridFieldKind::Unknown;
}

bool GridQueryModel::isRowNumberColumn(int column) const
{
    const QString name = fieldName(column);
    return name == QString::fromUtf16(RowNumberField) || name == QString::fromUtf16(BoundRowNumberField);
}

void GridQueryModel::clearPages()
{
    m_pages.clear();
    m_recentPages.clear();
}

QList<QVariantList> GridQueryModel::readPage(int page, const QString &order, int columns, QStringList *fields) const
{
    const db::SqlDialect &dialect = db::dialectOf(m_db);
    // Pages count from 0, so page 3 of 200 rows starts at OFFSET 600. The product is made in 64
    // bits.
    db::Query query(m_db, u"SELECT * FROM "_s + source() + order + dialect.limitClause(m_pageSize)
                              + u" OFFSET "_s + QString::number(qint64(page) * m_pageSize));
    query.bind(rowsBindings()).exec();
    if (fields) {
        const QSqlRecord record = query.record();
        fields->clear();
        for (int c = 0; c < record.count(); ++c)
            fields->append(record.fieldName(c).toUpper());
    }
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values.append(query.value(c));
        rows.append(values);
    }
    return rows;
}

// Reads a page into the cache and drops the page used longest ago when there are too many. A
// failure is thrown only for page 0 with an empty cache; otherwise it is reported and an empty
// page is stored, so that a repaint does not run the failing query again for each cell.
void GridQueryModel::loadPage(int page) const
{
    QList<QVariantList> rows;
    try {
        rows = readPage(page, orderSql(m_order), int(m_fields.size()));
    } catch (const Error &e) {
        if (page == 0 && m_pages.isEmpty())
            throw;
        reportFailure(e.message());
    }
    m_pages.insert(page, rows);
    m_recentPages.removeAll(page);
    m_recentPages.append(page);
    while (m_recentPages.size() > CachedPages)
        m_pages.remove(m_recentPages.takeFirst());
}

// Returns the stored values of a row, loading its page when needed, or null for a row out of range
// or one that could not be read. The pointer leads into the page cache or to the new row, so use
// it before another row is asked for.
const QVariantList *GridQueryModel::rowValues(int row) const
{
    if (isNewRow(row))
        return &m_newRowValues;
    if (!m_open || row < 0 || row >= m_total)
        return nullptr;
    // With pages of 200 rows, row 450 is on page 2 at offset 50.
    const int page = row / m_pageSize;
    auto it = m_pages.constFind(page);
    if (it == m_pages.cend()) {
        try {
            loadPage(page);
        } catch (const Error &e) {
            reportFailure(e.message());
            return nullptr;
        }
        it = m_pages.constFind(page);
    } else if (m_recentPages.last() != page) {
        m_recentPages.removeAll(page);
        m_recentPages.append(page);
    }
    const int offset = row % m_pageSize;
    // A page may be shorter than expected when rows have vanished since the count or when its read
    // failed.
    if (it == m_pages.cend() || offset >= it.value().size())
        return nullptr;
    return &it.value().at(offset);
}

QVariant GridQueryModel::value(int row, int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    const QVariantList *values = rowValues(row);
    if (!values)
        return {};
    // The overlay is asked with the stored key of the row, and its value takes the place of the
    // stored one; without a key column it is not asked.
    if (m_overlay && m_keyColumn >= 0) {
        if (std::optional<QVariant> pending = m_overlay(values->at(m_keyColumn), m_fields.at(column)))
            return *pending;
    }
    return values->at(column);
}

QVariant GridQueryModel::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}

QVariant GridQueryModel::keyAt(int row) const
{
    return m_keyColumn >= 0 ? value(row, m_keyColumn) : QVariant();
}

// Makes sure that views know the row, by announcing rows up to the end of its step. With a step of
// 100, row 250 exposes 300 rows, or the whole result if that is shorter. Rows already exposed,
// rows past the result and calls during a switch change nothing.
void GridQueryModel::exposeRow(int row)
{
    if (m_replacing || row < m_exposed || row >= m_total)
        return;
    const int exposed = qMin(m_total, (row / ExposeStep + 1) * ExposeStep);
    beginInsertRows(QModelIndex(), m_exposed, exposed - 1);
    m_exposed = exposed;
    endInsertRows();
}

// Gives the zero-based position of the row that has these order values, by counting the rows
// sorted before it. For the order DATE, ID and the values 5 and 7 the condition is (DATE < 5) OR
// (DATE = 5 AND ID < 7). The values must follow m_order, one for each item.
qint64 GridQueryModel::countBefore(const QVariantList &orderValues) const
{
    // Rows before the given one in the order: equal on the first k items and
    // before it on item k, for some k. NULL sorts where the engine's ORDER BY puts it.
    const bool nullsLowest = db::dialectOf(m_db).nullsSortFirst();
    QStringList branches;
    QList<bool> used(m_order.size(), false);
    const auto parameter = [&](int i) -> QString {
        used[i] = true;
        return u":tmr_v"_s + QString::number(i);
    };
    for (int k = 0; k < m_order.size(); ++k) {
        const OrderItem &item = m_order.at(k);
        const QString col = column(item.name);
        // Descending order turns the engine's place of NULL around.
        const bool nullsFirst = item.descending ? !nullsLowest : nullsLowest;
        QString last;
        if (orderValues.at(k).isNull()) {
            if (nullsFirst)
                continue; // nothing comes before NULL
            last = col + u" IS NOT NULL"_s;
        } else {
            const QString before = col + (item.descending ? u" > "_s : u" < "_s) + parameter(k);
            // Where NULLs sort first they count as before; where they sort last the comparison
            // leaves them out by itself, as it is not true for NULL.
            last = nullsFirst ? u"("_s + col + u" IS NULL OR "_s + before + u')' : before;
        }
        QStringList terms;
        for (int i = 0; i < k; ++i) {
            const QString equal = column(m_order.at(i).name);
            // Equality with NULL is never true in SQL, so a NULL value needs IS NULL and takes no
            // parameter.
            terms.append(orderValues.at(i).isNull() ? QString(equal + u" IS NULL"_s) : QString(equal + u" = "_s + parameter(i)));
        }
        terms.append(last);
        branches.append(u"("_s + terms.join(u" AND "_s) + u')');
    }
    if (branches.isEmpty())
        return 0;
    db::Bindings bindings;
    for (int i = 0; i < m_order.size(); ++i) {
        if (used.at(i))
            bindings.append({u":tmr_v"_s + QString::number(i), orderValues.at(i)});
    }
    db::Query query(m_db, u"SELECT COUNT(*) FROM "_s + source() + u" WHERE "_s + branches.join(u" OR "_s));
    return query.bind(rowsBindings()).bind(bindings).scalar().toLongLong();
}

// Finds the first row of the current order that meets the condition and turns it into a row number
// in two statements: one reads its order values, the other counts the rows before them. Query
// errors are thrown to the caller. The row is exposed before it is returned, so a view can select
// it at once.
std::optional<int> GridQueryModel::positionOf(const QString &condition, const db::Bindings &bindings)
{
    if (!m_open || m_order.isEmpty())
        return std::nullopt;
    QStringList columns;
    for (const OrderItem &item : std::as_const(m_order))
        columns.append(column(item.name));
    db::Query query(m_db, u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + source() + u" WHERE "_s + condition
                              + orderSql(m_order) + db::dialectOf(m_db).limitClause(1));
    query.bind(rowsBindings()).bind(bindings).exec();
    if (!query.next())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < m_order.size(); ++i)
        values.append(query.value(i));
    const qint64 before = countBefore(values);
    // The table may have grown since opening; a position past the counted rows is not one the
    // model can show.
    if (before >= m_total)
        return std::nullopt;
    const int row = int(before);
    exposeRow(row);
    return row;
}

std::optional<int> GridQueryModel::rowOfKey(const QVariant &key)
{
    if (!m_open || m_keyColumn < 0 || key.isNull())
        return std::nullopt;
    // Cached pages are searched first, which saves both statements of positionOf() for a row read
    // recently. Keys are compared as text, as the marks compare them.
    const QString text = GridMarks::keyText(key);
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        const QList<QVariantList> &rows = it.value();
        for (int i = 0; i < rows.size(); ++i) {
            if (GridMarks::keyText(rows.at(i).at(m_keyColumn)) == text) {
                const int row = it.key() * m_pageSize + i;
                exposeRow(row);
                return row;
            }
        }
    }
    try {
        return positionOf(column(m_fields.at(m_keyColumn)) + u" = :tmr_key"_s, {{u":tmr_key"_s, key}});
    } catch (const Error &e) {
        reportFailure(e.message());
        return std::nullopt;
    }
}

// Text fields are searched by their beginning and integer fields by the whole number; other kinds
// find nothing. The row found is the first in the current order, not the next one after a
// selection.
std::optional<int> GridQueryModel::locate(const QString &field, const QString &text)
{
    const int c = fieldIndex(field);
    if (!m_open || c < 0 || text.isEmpty())
        return std::nullopt;
    const QString col = column(m_fields.at(c));
    try {
        switch (fieldKind(c)) {
        case GridFieldKind::Text:
        case GridFieldKind::Memo:
            // substr() yields a plain text, compared by its characters: the
            // letter case counts.
            return positionOf(u"substr("_s + col + u", 1, :tmr_length) = :tmr_text"_s,
                              {{u":tmr_length"_s, int(text.size())}, {u":tmr_text"_s, text}});
        case GridFieldKind::Integer: {
            // Characters other than digits are skipped, so "12 345" looks for 12345; a text
            // without digits or one too large for 64 bits finds nothing.
            QString digits;
            for (const QChar ch : text) {
                if (ch >= u'0' && ch <= u'9')
                    digits += ch;
            }
            bool ok = false;
            const qint64 number = digits.toLongLong(&ok);
            if (!ok)
                return std::nullopt;
            return positionOf(col + u" = :tmr_number"_s, {{u":tmr_number"_s, number}});
        }
        default:
            return std::nullopt;
        }
    } catch (const Error &e) {
        reportFailure(e.message());
        return std::nullopt;
    }
}

// Runs one statement over the whole result in the current order, past the page cache, so that a
// long walk does not push out the pages on screen. Rows carry stored values without the overlay or
// a pending new row. The visitor stops the walk by returning false; query errors are thrown.
void GridQueryModel::forEachRow(const RowVisitor &visit) const
{
    if (!m_open)
        return;
    db::Query query(m_db, u"SELECT * FROM "_s + source() + orderSql(m_order));
    query.bind(rowsBindings()).exec();
    const int columns = int(m_fields.size());
    while (query.next()) {
        QVariantList values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values.append(query.value(c));
        if (!visit(values))
            return;
    }
}

QVariant GridQueryModel::shownValue(int row, int column) const
{
    QVariant stored = value(row, column);
    // PostgreSQL hands a CHAR column over padded with blanks, SQLite as
    // stored: a code is shown and edited without its padding on both.
    if (stored.typeId() == QMetaType::QString && column < m_catalogued.size() && m_catalogued.at(column)) {
        const std::optional<db::Column> c = catalogueColumnOf(m_fields.at(column));
        if (c && c->type == db::ColumnType::FixedChar) {
            QString text = stored.toString();
            while (text.endsWith(u' '))
                text.chop(1);
            stored = text;
        }
    }
    return stored;
}

int GridQueryModel::rowCount(const QModelIndex &parent) const
{
    // A flat table has no rows under a row. The count covers the exposed rows and a pending new
    // row after them, not m_total.
    return parent.isValid() ? 0 : m_exposed + (m_newRowShown ? 1 : 0);
}

int GridQueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant GridQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_fields.size())
        return {};
    const int row = index.row();
    const int c = index.column();
    const bool markColumn = m_fields.at(c) == QString::fromUtf16(MarkField);
    switch (role) {
    case Qt::DisplayRole: {
        if (markColumn)
            return {};
        if (isRowNumberColumn(c))
            return row + 1;
        const GridColumnSpec &spec = columnSpec(c);
        if (spec.checkBox)
            return {};
        return FormatGridValue(shownValue(row, c), m_kinds.at(c), spec);
    }
    case Qt::EditRole:
    case RawValueRole:
        return value(row, c);
    case Qt::CheckStateRole: {
        if (markColumn)
            return isMarked(row) ? Qt::Checked : Qt::Unchecked;
        const GridColumnSpec &spec = columnSpec(c);
        if (!spec.checkBox)
            return {};
        return spec.checkBoxValues.isChecked(value(row, c)) ? Qt::Checked : Qt::Unchecked;
    }
    case MarkedRole:
        return isMarked(row);
    case Qt::TextAlignmentRole: {
        const GridColumnSpec &spec = columnSpec(c);
        if (markColumn || isRowNumberColumn(c) || spec.checkBox)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        // A row count says nothing of the column's own values.
        if (isNumericKind(m_kinds.at(c)) || spec.total == TotalKind::Sum || spec.total == TotalKind::Average)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant GridQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole && section >= 0 && section < rowCount())
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_fields.size())
        return {};
    const QString &field = m_fields.at(section);
    switch (role) {
    case Qt::DisplayRole: {
        if (field == QString::fromUtf16(MarkField))
            return QString::fromUtf16(MarkCaption);
        if (field == QString::fromUtf16(RowNumberField))
            return QString::fromUtf16(RowNumberCaption);
        const GridColumnSpec &spec = columnSpec(section);
        return spec.caption.isEmpty() ? field : spec.caption;
    }
    case FieldNameRole:
        return field;
    case GroupHeaderRole:
        return columnSpec(section).group;
    case TotalRole:
        return total(field);
    case MarkedTotalRole:
        return markedTotal(field);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
        return {};
    }
}

// A cell can be changed only when nothing forbids it: the list needs a writer and a key column and
// must not be read-only, and neither the spec nor the field may be read-only. The key itself stays
// fixed, since it tells which row to write. The mark column can be checked even without a writer,
// as marks are kept in the model.
Qt::ItemFlags GridQueryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = index.column();
    if (c >= m_fields.size())
        return flags;
    if (m_fields.at(c) == QString::fromUtf16(MarkField))
        return flags | Qt::ItemIsUserCheckable;
    if (isRowNumberColumn(c) || !m_writer || m_keyColumn < 0 || m_readOnly)
        return flags;
    const GridColumnSpec &spec = columnSpec(c);
    if (spec.readOnly || c == m_keyColumn || m_readOnlyFields.contains(m_fields.at(c)))
        return flags;
    return flags | (spec.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool GridQueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_replacing && m_exposed < m_total;
}

void GridQueryModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        exposeRow(m_exposed);
}

void GridQueryModel::reportFailure(const QString &message) const
{
    // Called from const methods that run while a view paints, so the signal is queued and arrives
    // after control returns to the event loop; handlers can then show a message or close the list
    // without cutting into data(). Using the model as context drops the call if the model is
    // destroyed first.
    auto *self = const_cast<GridQueryModel *>(this);
    QMetaObject::invokeMethod(self, [self, message] { emit self->queryFailed(message); }, Qt::QueuedConnection);
}

} // namespace tmr
