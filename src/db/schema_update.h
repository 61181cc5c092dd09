#pragma once

#include "db/connection.h"
#include "db/schema_catalogue.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

namespace tmr::db {

// The table that records which catalogue the database was last brought up to.
inline constexpr char16_t schemaTableName[] = u"tmr_schema";

// Brings the database up to the catalogue: creates missing tables, adds
// missing columns to existing tables and creates missing indexes, all in one
// transaction, and keeps the schema-version row. Nothing is dropped or
// narrowed. When the database was last brought up to this very catalogue and
// really holds every table, column and index of it, it only reads the version
// row and the list of columns. A database without the version row that holds
// tables but no users' table (snick) belongs to another program: it is
// refused and nothing is written. Returns true when it changed the database.
// Throws DbError on failure (the database is then left as it was).
bool ensureSchema(const QSqlDatabase &db);

// A conversion of an earlier layout of a table that adding columns cannot
// reach (a key column that must come first, a new primary key). It looks at
// the database itself and does nothing when there is nothing to convert;
// it answers whether it changed the database.
using SchemaConversion = std::function<bool(const QSqlDatabase &db)>;
// Registers a conversion by name (registering a name again replaces it).
// ensureSchema runs every conversion inside its transaction, before it
// compares the tables with the catalogue, so a failed conversion leaves the
// database as it was. A conversion may throw tmr::Error with a message of its
// own in place of the engine's answer; ensureSchema passes it on.
void registerSchemaConversion(const QString &name, SchemaConversion conversion);

// The version kept in the schema-version row (0 before the first ensureSchema):
// it grows by one with every ensureSchema that changed the database.
int schemaVersion(const QSqlDatabase &db);

// Whether the database holds the table (a lower-case name, looked up in the
// connection's schema): one catalogue lookup, not the list of every table.
bool tableExists(const QSqlDatabase &db, const QString &table);

// The DDL that creates the whole catalogue on an engine (tables, then indexes).
QStringList createStatements(Engine engine);
// The DDL of one table and its indexes.
QStringList createTableStatements(const TableDef &table, Engine engine);
// A fingerprint of the catalogue's DDL on an engine: equal fingerprints, equal schemas.
QString catalogueFingerprint(Engine engine);

} // namespace tmr::db
