#pragma once

// The change stamp of a buffer's row, as the edit windows show it under
// "Ostatnia zmiana :" and "Zatwierdził :".

#include "foundation/grid/record_buffer.h"
#include "foundation/records/polish_formats.h"

#include <QString>

namespace tmr {

// "date time nick" (ChangeStampText) of the current row's date-time and
// nick fields; empty when the buffer is closed or has no row.
inline QString ChangeStampOf(const RecordBuffer &buffer, const QString &dateField, const QString &nickField)
{
    if (!buffer.isOpen() || buffer.isEmpty())
        return {};
    return ChangeStampText(buffer.dateTime(dateField), buffer.text(nickField));
}

} // namespace tmr
