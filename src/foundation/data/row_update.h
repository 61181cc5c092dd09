#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace tmr {

// Updates the row of a catalogued table whose identity is `id`: the given
// values (keyed by column name, any letter case; texts cut to the column's
// width) and, for every other column that is NULL, its null-field default
// (nullFieldDefault, row_insert.h), as a post of the edited row does.
// Returns the number of rows changed (0 when no row has that id). Throws
// DbError.
int updateRow(const QSqlDatabase &db, const QString &table, const QVariant &id, const QVariantMap &values);

} // namespace tmr
