#pragma once

// The column specifications most grids are built from, so that a window
// lists its columns instead of writing its own factory.

#include "foundation/grid/grid_columns.h"

#include <QString>

namespace tmr {

// A column of the query's `field` titled `caption`, `width` pixels wide,
// read-only unless `readOnly` is false.
inline GridColumnSpec ColumnSpec(const QString &field, const QString &caption, int width, bool readOnly = true)
{
    GridColumnSpec spec;
    spec.field = field;
    spec.caption = caption;
    spec.width = width;
    spec.readOnly = readOnly;
    return spec;
}

// A column the window reads but does not show: titled by its field, 40
// pixels wide, read-only.
inline GridColumnSpec HiddenColumnSpec(const QString &field)
{
    GridColumnSpec spec = ColumnSpec(field, field, 40);
    spec.visible = false;
    return spec;
}

// The column under the group header `group`.
inline GridColumnSpec Grouped(GridColumnSpec spec, const QString &group)
{
    spec.group = group;
    return spec;
}

// The column not shown (until the user shows it).
inline GridColumnSpec Hidden(GridColumnSpec spec)
{
    spec.visible = false;
    return spec;
}

// The column shown as a check box.
inline GridColumnSpec AsCheckBox(GridColumnSpec spec)
{
    spec.checkBox = true;
    return spec;
}

// The column whose title does not sort the list.
inline GridColumnSpec Unsorted(GridColumnSpec spec)
{
    spec.sortable = false;
    return spec;
}

} // namespace tmr
