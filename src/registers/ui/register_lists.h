#pragma once

// What the registers' configurations of the list window TSYSF share (the
// letter and order lists, the template lists, the standard texts).

#include <functional>

class QVariant;

namespace tmr {
class RecordBuffer;
class TSYSF;
}

namespace tmr::registers {

// Runs a command of the list; what it throws is shown to the user.
void RunListCommand(TSYSF &list, const std::function<void(TSYSF &)> &command);

// Opens the row whose key is `id` in `row`, on the data module's
// connection; whether the row exists.
bool OpenListRow(RecordBuffer &row, const QVariant &id);

} // namespace tmr::registers
