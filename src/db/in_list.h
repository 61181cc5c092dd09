#pragma once

#include "db/query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tmr::db {

// "( expression IN ( :STEM0, :STEM1, ... ) )" over the values, each bound
// by name and appended to bindings, never written into the SQL text;
// "( 1 = 0 )" for no values, which no row meets. The stem keeps the names of
// several lists of one statement apart.
QString inList(const QString &expression, const QVariantList &values, const QString &stem, Bindings &bindings);
QString inList(const QString &expression, const QList<int> &values, const QString &stem, Bindings &bindings);
QString inList(const QString &expression, const QStringList &values, const QString &stem, Bindings &bindings);

} // namespace tmr::db
