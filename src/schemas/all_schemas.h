#pragma once

namespace tmr {

// Declares the tables of every area in the schema catalogue, so a database
// opened by the program, the module library, the sample writer or a test
// holds them all. Calling it again changes nothing.
void registerAllSchemas();

} // namespace tmr
