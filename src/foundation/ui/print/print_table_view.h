#pragma once

// A table view's contents as the printouts take them (foundation/print_table.h).

#include "foundation/print/print_table.h"

#include <functional>

class QTableView;

namespace tmr {

// The view's visible columns in display order (caption from the header,
// field name from the header's Qt::UserRole text or else the caption, the
// width on the screen, the alignment of the column's cells) and all its
// rows (fetched to the end), with the selected rows in selection order.
// groupOf gives a column's group header by field name (none when empty).
PrintTable printTableFromView(const QTableView *view,
                              const std::function<QString(const QString &field)> &groupOf = {});

} // namespace tmr
