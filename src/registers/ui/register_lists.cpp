/*
 * Helpers shared by the list windows: one turns an exception from a list command into a message,
 * the other loads a row by key and tells whether it exists.
 */
#include "registers/ui/register_lists.h"

#include "foundation/data/data_module.h"
#include "foundation/grid/record_buffer.h"
#include "platform/messages.h"

#include <QVariant>

namespace tmr::registers {

void RunListCommand(TSYSF &list, const std::function<void(TSYSF &)> &command)
{
    try {
        command(list);
    } catch (...) {
        reportCurrentException();
    }
}

bool OpenListRow(RecordBuffer &row, const QVariant &id)
{
    row.setDatabase(dataModule().POLACZENIE());
    row.openKey(id);
    return !row.isEmpty();
}

} // namespace tmr::registers
