#pragma once

// Saving a register row of hrejestry, as both register cards do it.

#include <QSqlDatabase>

namespace tmr {
class RecordBuffer;
}

namespace tmr::registers {

// Saves the register the buffer holds (in edit or insert state) in one
// transaction: an empty name takes the kind's name, null fields their
// defaults, the row is posted and, for a cash register "RK ", its missing
// companions are added (AddCashCompanions). False when a before-post hook
// refused; on a failure (DbError thrown) nothing is written and the buffer
// keeps what was typed.
bool SaveRegister(RecordBuffer &reg);

// The companions of the cash register `parentId` ("RK "): for each of
// "RKP", "RKW", "RKZ", in this order, that has no row with REJ_PAR1 = the
// parent's id, a row named "KP - " ("KW - ", "KZ - ") + the parent's name,
// with the mask "KP " ("KW ", "KZ ") + the parent's mask, REJ_PAR1 the
// parent's id and the parent's numbering kind and company; other columns
// get the null-field defaults. Texts are cut to their columns. Nothing for
// a register of another kind. Runs in the caller's transaction; throws
// DbError.
void AddCashCompanions(const QSqlDatabase &db, int parentId);

} // namespace tmr::registers
