#pragma once

// The first column of a statement's rows as texts: the pick lists the
// register rules fill (persons, cases, companies).

#include "db/query.h"

#include <QStringList>

namespace tmr::registers {

// Runs one statement and returns the first column of every row as text, in
// the order the rows come. Throws DbError.
inline QStringList FirstColumnTexts(const QSqlDatabase &db, const QString &sql, const db::Bindings &values = {})
{
    db::Query query(db, sql);
    query.bind(values).exec();
    QStringList texts;
    while (query.next())
        texts.append(query.value(0).toString());
    return texts;
}

} // namespace tmr::registers
