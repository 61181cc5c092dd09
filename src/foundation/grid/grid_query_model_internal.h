#pragma once

// Names shared by the grid query model's sources (grid_query_model*.cpp)
// and by no other file.

#include <QString>

namespace tmr::grid_query_model_internal {

// The list's query as a derived table in the statements built over it.
inline const QString derivedTable = QStringLiteral("tmr_q");

} // namespace tmr::grid_query_model_internal
