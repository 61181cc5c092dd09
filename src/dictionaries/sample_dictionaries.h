#pragma once

// The dictionary rows of the sample database: the shift schemes the
// schedule generation reads (kind 90) and the code lists the sample's
// employees, absences and amounts in words use.

#include <QSqlDatabase>

namespace tmr::dictionaries {

// Writes the sample's dictionary rows on the sample's connection (inside
// the transaction that writes the sample). Throws DbError.
void WriteSampleDictionaries(const QSqlDatabase &db);

} // namespace tmr::dictionaries
