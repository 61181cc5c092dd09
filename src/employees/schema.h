#pragma once

namespace tmr::employees {

// Declares the tables of the employee side in the schema catalogue: the
// suite's party table (hkontrah: employees 'P', organisational units 'J',
// own companies 'F' with their footer rows 'Z', tax offices 'U'), the
// contracts (zumowy), the absences (zprze), the payroll components with the
// absence kinds (zsklad) and the columns of the payroll tables that the
// absence and benefit rules read (zlista, zlistag, zlistas). Calling it
// again changes nothing.
void registerSchema();

} // namespace tmr::employees
