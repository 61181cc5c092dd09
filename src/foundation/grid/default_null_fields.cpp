/*
 * Walks the buffer's fields and gives each null one the default that nullFieldDefault picks for
 * its column. Fields without a column description, or whose default is itself null, are left
 * alone.
 */
#include "foundation/grid/default_null_fields.h"

#include "foundation/data/row_insert.h"
#include "foundation/grid/record_buffer.h"

using namespace Qt::StringLiterals;

namespace tmr {

void DefaultNullFields(RecordBuffer &buffer)
{
    if (!buffer.isEditing())
        return;
    // Lives to the end of the function, so it covers every setValue in the loop.
    const FieldHookBlocker blocker(buffer);
    for (const QString &field : buffer.fieldNames()) {
        if (!buffer.isNull(field))
            continue;
        const std::optional<db::Column> column = buffer.column(field);
        if (!column)
            continue;
        const QVariant fallback = nullFieldDefault(*column);
        if (!fallback.isNull())
            buffer.setValue(field, fallback);
    }
}

} // namespace tmr
