#pragma once

#include "db/schema_catalogue.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace tmr {

// The value a column left empty gets before a row is posted, as the
// program's null-field defaulting does it: numbers and flags 0, texts other
// than memos an empty text; identities, dates, date-times, memos and blobs
// stay NULL, and so does GLO_NAD_ID. Only columns whose name holds "_" are
// defaulted.
QVariant nullFieldDefault(const db::Column &column);

// Inserts one row into a catalogued table: the given values (keyed by
// column name, any letter case; texts cut to the column's width) and, for
// every other column, its null-field default. Returns the new identity, or
// an invalid QVariant for a table without one. Throws DbError.
QVariant insertRow(const QSqlDatabase &db, const QString &table, const QVariantMap &values);

} // namespace tmr
