#pragma once

// Renders a report template (foundation/print/report_template.h) into a
// report document: the variables are bound to the data sets' statements,
// the statements run on the given connection, and the bands are laid out
// by the report layer (title, then the data bands row by row, then the
// summary; page header and footer on every page).

#include "db/connection.h"
#include "foundation/print/report_document.h"
#include "foundation/print/report_template.h"

#include <QSqlDatabase>

namespace tmr::db {
class RestrictedReading;
}

namespace tmr {

// The template's report with the variables' current values. Every value is
// checked before any statement runs. Throws ReportTemplateError (a bad
// value of a whole-number variable, a failing statement, an unknown field,
// a missing picture file); then nothing is rendered. The report has at
// least one page.
ReportDocument renderReportTemplate(const ReportTemplate &reportTemplate, const QSqlDatabase &db,
                                    const TextMeasure &measure);
// The same with the statements run on a restricted reading connection
// (db/restricted_reading.h) to a database of `engine`, whose rules read the
// statements: for templates typed by a user.
ReportDocument renderReportTemplate(const ReportTemplate &reportTemplate, db::RestrictedReading &restricted,
                                    db::Engine engine, const TextMeasure &measure);

} // namespace tmr
