#pragma once

// The working-time side of the sample database "demo.bak": the own
// company's calendars of 2025 and 2026 with their public holidays, the
// register numbering work cards ('PKP') and a few production-base operations.

#include <QSqlDatabase>

namespace tmr::timerecords {

// Writes the sample rows on db, whose own company ('F') is written already.
// Runs inside the caller's transaction. Throws DbError.
void WriteSampleTimeRecords(const QSqlDatabase &db);

} // namespace tmr::timerecords
