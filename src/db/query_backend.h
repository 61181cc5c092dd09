#pragma once

#include "db/parameter_markers.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>

namespace tmr::db::detail {

// The engine's side of a db::Query, one implementation per engine, chosen
// once when the Query is made. The Query keeps the parameters and their
// values (by number, from 1, as numberParameters() numbers them with "?"
// markers positional); the back end writes the markers as its engine takes
// them and runs the statement with those values. Nothing reaches the
// engine before the first exec(), so an error of the statement's text
// shows there on both engines.
class QueryBackend
{
public:
    virtual ~QueryBackend() = default;

    // Runs the statement with `values` (parameter n at n - 1); throws DbError.
    virtual void exec(const QVariantList &values) = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // The columns of the last execution, with the values of the current
    // row when the back end stands on one.
    virtual QSqlRecord record() const = 0;
    virtual int numRowsAffected() const = 0;
    // Ends the reading of rows, so nothing of the result stays behind.
    virtual void finish() = 0;
};

// SQLite: Qt's prepared QSqlQuery, each marker written "?" and bound by position.
std::unique_ptr<QueryBackend> sqliteQueryBackend(const QSqlDatabase &db, const QString &sql,
                                                 const NumberedParameters &parameters);
// PostgreSQL: libpq, the statement sent with its values at each exec() as
// the session's unnamed statement (one round trip, nothing kept on the server).
std::unique_ptr<QueryBackend> postgresQueryBackend(const QSqlDatabase &db, const QString &sql,
                                                   const NumberedParameters &parameters);

} // namespace tmr::db::detail
