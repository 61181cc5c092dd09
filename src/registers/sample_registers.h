#pragma once

// The registers and documents of the sample database.

#include <QSqlDatabase>

namespace tmr::registers {

// Writes, for the sample's own company, a company-letter register "PF "
// (yearly numbering, mask "PF/[NUMER]/[ROK]") with two numbered letters,
// an incoming-correspondence journal "HDO", an internal-order register
// "ZZ " and a cash register "RK " with its companions. Runs on the sample's
// connection inside the transaction that writes the sample. Throws
// tmr::Error.
void WriteSampleRegisters(const QSqlDatabase &db);

} // namespace tmr::registers
