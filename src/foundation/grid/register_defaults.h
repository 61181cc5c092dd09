#pragma once

// A register row of hrejestry in a card's record buffer: the defaults of a
// new one and what every post of it does first.

#include "foundation/data/register_settings.h"

namespace tmr {

class RecordBuffer;

// The defaults of a new register row in insert state: REJ_FIR_ID the
// current own company (slot 9; the trade card takes the smallest company
// id when the slot holds 0), REJ_MAG false, REJ_PAR1 2, REJ_PAR2 1,
// REJ_PAR3 1, REJ_PAR4 3; the trade card also REJ_WALUTA the company's
// currency, the production card REJ_PAR5 0. Reads the buffer's database;
// throws DbError.
void ApplyNewRegisterDefaults(RecordBuffer &reg, RegisterCard card);

// What every post of a register row does first: an empty name gets the
// kind's name, then the null fields their defaults (DefaultNullFields).
void PrepareRegisterPost(RecordBuffer &reg);

} // namespace tmr
