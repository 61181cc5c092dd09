#pragma once

namespace tmr {

class RecordBuffer;

// Fills the empty fields of a row about to be posted, as the program does
// before every post: for each NULL field of the base table whose name holds
// "_", numbers and flags become 0 and texts an empty text; identities,
// dates, date-times, memos, blobs and GLO_NAD_ID stay NULL. Does nothing
// unless the buffer is in edit or insert state. No change hooks run.
void DefaultNullFields(RecordBuffer &buffer);

} // namespace tmr
