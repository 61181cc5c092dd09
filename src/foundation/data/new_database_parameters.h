#pragma once

// The program parameters a database this program creates starts with.

#include <QSqlDatabase>

namespace tmr {

// Writes the values a database this program creates starts with, where
// they differ from the built-in defaults (which stand for a database of the
// suite that never wrote the parameter): parameter 70 ("TMR - czy modół
// występuje") is "1", as this program is that module. A parameter that
// already has a row keeps it. Runs on the connection given (the sample's
// writer has its own), in one transaction; throws DbError.
void WriteNewDatabaseParameters(const QSqlDatabase &db);

} // namespace tmr
