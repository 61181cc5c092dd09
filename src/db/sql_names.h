#pragma once

// Names of tables and columns written into a statement's text.

#include <QRegularExpression>
#include <QString>

namespace tmr::db {

// Whether a name is plain (ASCII letters, digits and "_", not starting with
// a digit), so it may stand unquoted in a statement.
inline bool isPlainSqlName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

} // namespace tmr::db
