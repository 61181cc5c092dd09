#pragma once

namespace tmr::foundation {

// Declares the tables of the foundation in the schema catalogue: the users
// (snick), the dictionary rows (slownik, also the store of per-user
// settings and window placement), the program parameters (sparametry) and
// the grid layouts (sgrid), the attribute definitions and values of the
// attribute grid (satrdef, satrwar), the attachments (slinki, slinkid,
// slinkih) and the object kinds with their attributes (sobiekty, satrybuty).
// Calling it again changes nothing.
void registerSchema();

} // namespace tmr::foundation
