#pragma once

// Names shared by the list window's sources (list_window*.cpp) and by no
// other file: the grid's name in stored layouts and filters, the list's key
// field and the grid's own columns.

#include "foundation/grid/grid_columns.h"

#include <QString>

namespace tmr::list_window_internal {

inline const QString gridName = QStringLiteral("DS");
inline const QString keyField = QStringLiteral("ID");

inline bool isOwnColumn(const QString &field)
{
    return field.compare(QString::fromUtf16(MarkField), Qt::CaseInsensitive) == 0
        || field.compare(QString::fromUtf16(RowNumberField), Qt::CaseInsensitive) == 0;
}

} // namespace tmr::list_window_internal
