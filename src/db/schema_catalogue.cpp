#include "db/schema_catalogue.h"

#include "db/sql_names.h"
#include "platform/error.h"

#include <QCryptographicHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tmr::db {

namespace {

[[noreturn]] void declarationError(const QString &table, const QString &problem)
{
    throw tmr::Error(u"Błąd definicji tabeli "_s + table + u": "_s + problem);
}

QString indexName(const QString &table, const QStringList &columns, bool unique)
{
    const QString name = (unique ? u"ux_"_s : u"ix_"_s) + table + u'_' + columns.join(u'_').toLower();
    // PostgreSQL keeps 63 characters of a name: a long one is shortened with a hash.
    if (name.size() <= 60)
        return name;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
    return name.left(51) + u'_' + QString::fromLatin1(hash.toHex().left(8));
}

} // namespace

bool Column::isText() const
{
    return type == ColumnType::Varchar || type == ColumnType::FixedChar || type == ColumnType::Memo;
}

bool Column::isNumeric() const
{
    return type == ColumnType::Integer || type == ColumnType::Identity || type == ColumnType::Flag
        || type == ColumnType::Double || type == ColumnType::Money;
}

bool Column::isDate() const
{
    return type == ColumnType::Date || type == ColumnType::DateTime;
}

TableDef::TableDef(const QString &name)
    : m_name(name.toLower())
{
    if (!isPlainSqlName(name))
        declarationError(name, u"niepoprawna nazwa tabeli"_s);
}

TableDef &TableDef::column(const Column &column)
{
    Column c = column;
    c.name = c.name.toUpper();
    if (!isPlainSqlName(c.name))
        declarationError(m_name, u"niepoprawna nazwa kolumny \""_s + column.name + u'"');
    if (findColumn(c.name))
        declarationError(m_name, u"powtórzona kolumna "_s + c.name);
    if ((c.type == ColumnType::Varchar || c.type == ColumnType::FixedChar) && c.width <= 0)
        declarationError(m_name, u"kolumna "_s + c.name + u" bez szerokości"_s);
    if (c.type != ColumnType::Varchar && c.type != ColumnType::FixedChar)
        c.width = 0;
    if (c.type == ColumnType::Identity) {
        if (!identityColumn().isEmpty() || !m_primaryKey.isEmpty())
            declarationError(m_name, u"drugi klucz główny "_s + c.name);
        c.nullable = false;
        m_primaryKey = {c.name};
    }
    m_columns.append(c);
    return *this;
}

TableDef &TableDef::identity(const QString &column)
{
    return this->column({column, ColumnType::Identity, 0, false});
}

#define TMR_COLUMN_BUILDER(method, kind)                                              \
    TableDef &TableDef::method(const QString &name, Nullability n)                   \
    {                                                                                 \
        return column({name, ColumnType::kind, 0, n == Nullability::Nullable});       \
    }

TMR_COLUMN_BUILDER(integer, Integer)
TMR_COLUMN_BUILDER(flag, Flag)
TMR_COLUMN_BUILDER(doublePrecision, Double)
TMR_COLUMN_BUILDER(money, Money)
TMR_COLUMN_BUILDER(memo, Memo)
TMR_COLUMN_BUILDER(date, Date)
TMR_COLUMN_BUILDER(dateTime, DateTime)
TMR_COLUMN_BUILDER(blob, Blob)

#undef TMR_COLUMN_BUILDER

TableDef &TableDef::hours(const QString &name, Nullability n)
{
    return column({name, ColumnType::Double, 0, n == Nullability::Nullable, DecimalForm::Hours});
}

TableDef &TableDef::percent(const QString &name, Nullability n)
{
    return column({name, ColumnType::Double, 0, n == Nullability::Nullable, DecimalForm::Percent});
}

TableDef &TableDef::varchar(const QString &name, int width, Nullability n)
{
    return column({name, ColumnType::Varchar, width, n == Nullability::Nullable});
}

TableDef &TableDef::fixedChar(const QString &name, int width, Nullability n)
{
    return column({name, ColumnType::FixedChar, width, n == Nullability::Nullable});
}

TableDef &TableDef::primaryKey(const QStringList &columns)
{
    if (!m_primaryKey.isEmpty())
        declarationError(m_name, u"drugi klucz główny"_s);
    for (const QString &c : columns)
        m_primaryKey.append(c.toUpper());
    return *this;
}

TableDef &TableDef::index(const QStringList &columns, const QString &name)
{
    return addIndex(columns, name, false);
}

TableDef &TableDef::uniqueIndex(const QStringList &columns, const QString &name)
{
    return addIndex(columns, name, true);
}

TableDef &TableDef::addIndex(const QStringList &columns, const QString &name, bool unique)
{
    Index index;
    for (const QString &c : columns)
        index.columns.append(c.toUpper());
    index.unique = unique;
    index.name = name.isEmpty() ? indexName(m_name, index.columns, unique) : name.toLower();
    if (!isPlainSqlName(index.name))
        declarationError(m_name, u"niepoprawna nazwa indeksu \""_s + index.name + u'"');
    m_indexes.append(index);
    return *this;
}

const Column *TableDef::findColumn(const QString &name) const
{
    for (const Column &c : m_columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QString TableDef::identityColumn() const
{
    for (const Column &c : m_columns) {
        if (c.type == ColumnType::Identity)
            return c.name;
    }
    return {};
}

SchemaCatalogue &SchemaCatalogue::instance()
{
    static SchemaCatalogue catalogue;
    return catalogue;
}

void SchemaCatalogue::declare(const TableDef &table)
{
    if (table.columns().isEmpty())
        declarationError(table.name(), u"brak kolumn"_s);
    const auto requireColumns = [&](const QStringList &names, const QString &what) {
        if (names.isEmpty())
            declarationError(table.name(), what + u" bez kolumn"_s);
        for (const QString &c : names) {
            if (!table.findColumn(c))
                declarationError(table.name(), what + u": nieznana kolumna "_s + c);
        }
    };
    if (!table.primaryKeyColumns().isEmpty())
        requireColumns(table.primaryKeyColumns(), u"klucz główny"_s);
    QSet<QString> indexNames;
    for (const Index &index : table.indexes()) {
        requireColumns(index.columns, u"indeks "_s + index.name);
        if (indexNames.contains(index.name))
            declarationError(table.name(), u"powtórzony indeks "_s + index.name);
        indexNames.insert(index.name);
    }

    QMutexLocker lock(&m_mutex);
    m_tables.insert(table.name(), table);
}

QList<TableDef> SchemaCatalogue::tables() const
{
    QMutexLocker lock(&m_mutex);
    return m_tables.values();
}

std::optional<TableDef> SchemaCatalogue::table(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_tables.constFind(name.toLower());
    if (it == m_tables.cend())
        return std::nullopt;
    return it.value();
}

bool SchemaCatalogue::hasTable(const QString &table) const
{
    QMutexLocker lock(&m_mutex);
    return m_tables.contains(table.toLower());
}

std::optional<Column> SchemaCatalogue::column(const QString &table, const QString &column) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_tables.constFind(table.toLower());
    if (it == m_tables.cend())
        return std::nullopt;
    if (const Column *c = it->findColumn(column))
        return *c;
    return std::nullopt;
}

bool SchemaCatalogue::hasColumn(const QString &table, const QString &column) const
{
    return this->column(table, column).has_value();
}

QStringList SchemaCatalogue::columnNames(const QString &table) const
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    const auto it = m_tables.constFind(table.toLower());
    if (it != m_tables.cend()) {
        for (const Column &c : it->columns())
            names.append(c.name);
    }
    return names;
}

int SchemaCatalogue::width(const QString &table, const QString &column) const
{
    const std::optional<Column> c = this->column(table, column);
    return c ? c->width : 0;
}

QString SchemaCatalogue::cutToWidth(const QString &table, const QString &column,
                                    const QString &text) const
{
    const int w = width(table, column);
    return w > 0 && text.size() > w ? text.left(w) : text;
}

} // namespace tmr::db
