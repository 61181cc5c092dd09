#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::db {

// The portable column types of the schema catalogue.
enum class ColumnType {
    Integer,     // INTEGER
    Identity,    // the table's key, numbered by the engine, a number never reused
    Flag,        // SMALLINT 0/1
    Double,      // DOUBLE PRECISION (hours, days, quantities, percentages)
    Money,       // NUMERIC(19,4)
    Varchar,     // text up to a width
    FixedChar,   // space-padded code CHAR(n); trailing blanks do not count
    Memo,        // unbounded text
    Date,        // DATE
    DateTime,    // TIMESTAMP (ISO text on SQLite)
    Blob,        // BLOB / BYTEA
};

enum class Nullability { Nullable, NotNull };

// What a Double column holds, for reading what a user types into it: only
// hours take the "22:30" form, only a percentage is bounded to 0-100.
enum class DecimalForm { Number, Hours, Percent };

// One column of a catalogued table.
struct Column
{
    QString name;
    ColumnType type = ColumnType::Integer;
    int width = 0; // characters of Varchar and FixedChar
    bool nullable = true;
    DecimalForm form = DecimalForm::Number; // of a Double column

    bool isText() const;
    bool isNumeric() const;
    bool isDate() const;
    bool operator==(const Column &) const = default;
};

// One index of a catalogued table.
struct Index
{
    QString name;
    QStringList columns;
    bool unique = false;

    bool operator==(const Index &) const = default;
};

// The declaration of one table: its columns in order, its key and indexes.
// Table names are lower-case and column names upper-case, as the program
// names them; other letter cases are folded.
class TableDef
{
public:
    explicit TableDef(const QString &name);

    // The identity key column (one per table; it is the primary key).
    TableDef &identity(const QString &column);
    TableDef &integer(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &flag(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &doublePrecision(const QString &column, Nullability n = Nullability::Nullable);
    // Double columns of hours ("7,5" or "7:30") and of a percentage (0-100).
    TableDef &hours(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &percent(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &money(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &varchar(const QString &column, int width, Nullability n = Nullability::Nullable);
    TableDef &fixedChar(const QString &column, int width, Nullability n = Nullability::Nullable);
    TableDef &memo(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &date(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &dateTime(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &blob(const QString &column, Nullability n = Nullability::Nullable);
    TableDef &column(const Column &column);

    // The primary key of a table without an identity column.
    TableDef &primaryKey(const QStringList &columns);
    // An index; without a name one is made from the table and column names.
    TableDef &index(const QStringList &columns, const QString &name = {});
    TableDef &uniqueIndex(const QStringList &columns, const QString &name = {});

    const QString &name() const { return m_name; }
    const QList<Column> &columns() const { return m_columns; }
    const QStringList &primaryKeyColumns() const { return m_primaryKey; }
    const QList<Index> &indexes() const { return m_indexes; }
    // The column of that name (any letter case), or nullptr.
    const Column *findColumn(const QString &name) const;
    // The identity column's name, or an empty text.
    QString identityColumn() const;

    bool operator==(const TableDef &) const = default;

private:
    TableDef &addIndex(const QStringList &columns, const QString &name, bool unique);

    QString m_name;
    QList<Column> m_columns;
    QStringList m_primaryKey;
    QList<Index> m_indexes;
};

// The tables of every area, declared once in C++ (each area's schema.cpp has
// a registerSchema() that declares its tables; calling it again changes
// nothing). The catalogue is the one source of the DDL of both engines, of
// text widths and of the column lists.
//
// Text columns (Varchar, Memo) are declared with the Polish collation on
// both engines (POLISH on SQLite, "pl-x-icu" on PostgreSQL), so every ORDER
// BY, comparison and index of them sorts in Polish, and UPPER/LOWER of a
// column handle Polish letters on PostgreSQL even in a cluster with locale C.
// FixedChar codes are CHAR(n): COLLATE RTRIM on SQLite (trailing blanks do
// not count; CHAR does that itself on PostgreSQL, where the Polish collation
// applies too).
//
// Declare tables at start-up, before connections are used; lookups are
// then safe from any thread.
class SchemaCatalogue
{
public:
    static SchemaCatalogue &instance();

    // Declares a table; a later declaration of the same table replaces it.
    // Throws tmr::Error for a malformed declaration.
    void declare(const TableDef &table);

    // Every declared table, sorted by name.
    QList<TableDef> tables() const;
    std::optional<TableDef> table(const QString &name) const;
    bool hasTable(const QString &table) const;
    bool hasColumn(const QString &table, const QString &column) const;
    std::optional<Column> column(const QString &table, const QString &column) const;
    // Column names of a table in declared order (empty for an unknown table).
    QStringList columnNames(const QString &table) const;
    // Width of a Varchar or FixedChar column; 0 for other or unknown columns.
    int width(const QString &table, const QString &column) const;
    // The text cut to the column's width (unchanged where the column has none).
    QString cutToWidth(const QString &table, const QString &column, const QString &text) const;

private:
    SchemaCatalogue() = default;

    mutable QMutex m_mutex;
    QMap<QString, TableDef> m_tables;
};

// Shorthand for SchemaCatalogue::instance().
inline SchemaCatalogue &catalogue()
{
    return SchemaCatalogue::instance();
}

} // namespace tmr::db
