#pragma once

// The employee side of the sample database "demo.bak": absence kinds,
// employees of two units with their contracts, and a few absences.

#include <QSqlDatabase>

namespace tmr::employees {

// Writes the sample rows on db, whose own company ('F') and units
// "Produkcja" and "Magazyn" are written already (WriteSampleDatabase).
// Runs inside the caller's transaction. Throws DbError.
void WriteSampleEmployees(const QSqlDatabase &db);

} // namespace tmr::employees
