#pragma once

// The binding table's rows as the parameter tests look them up.

#include "admin/parameters/program_parameters.h"

#include <QString>

#include <optional>

namespace tmr::test {

// The row of parameter `id` in `store`; a test naming an unbound one stops.
inline const admin::ParameterBinding &binding(int id, admin::ParameterStore store = admin::ParameterStore::Parameter)
{
    for (const admin::ParameterBinding &row : admin::ParameterBindings())
        if (row.id == id && row.store == store)
            return row;
    qFatal("%d is not bound", id);
}

// What saving a row writes: nothing when it writes no value.
using Written = std::optional<QString>;

} // namespace tmr::test
