#pragma once

// The statements of report templates: a template's data set is one SELECT
// whose ":NAME" parameters are the template's variables. The statement is
// split around its parameters so the renderer binds every value (a list
// becomes one bound value per item) and never writes one into the text.

#include "db/connection.h"

#include <QString>
#include <QStringList>

namespace tmr {

// A name of the template format: letters, digits and "_", not starting
// with a digit.
bool isTemplateName(const QString &name);

struct TemplateSql
{
    // The text around the parameters: pieces.size() == parameters.size() + 1.
    QStringList pieces;
    // The parameters' names in the order they occur (a name may repeat).
    QStringList parameters;
    // Polish cause when the text is not a single SELECT; empty otherwise.
    QString error;
};

// Splits the statement around its parameters as the database layer finds
// them for `engine` (db::parameterMarkers: quoted texts and names and
// comments hold none, nor on PostgreSQL E'...' and $tag$ texts and "::"
// casts; comments nest on PostgreSQL only). Refused
// (error set): anything but one SELECT statement, a second statement after
// ";", SELECT ... INTO, which creates a table on PostgreSQL, and a NUL
// character. A convenience for the template's author: what a statement may
// do is enforced where it runs (db::RestrictedReading).
TemplateSql splitTemplateSql(const QString &sql, db::Engine engine);

} // namespace tmr
