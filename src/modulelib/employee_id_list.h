#pragma once

// The employee-id list a caller of the group schedules export hands over in
// wPARAM: in any of the slots 0 to 50 a run of items, each an employee id
// followed by ";" ("12;7;153;"); empty slots are skipped.

#include "foundation/modules/chosen_ids.h"
#include "foundation/records/records.h"

namespace tmr::modulelib {

// The ids of the record's slots 0 to 50 in order. An empty item, a
// non-integer or a number outside 32 bits gives 0; text after a slot's last
// ";" is dropped.
TypID ReadEmployeeIdList(const Record &param);

// Replaces the whole ChosenIdList with the ids of the record.
void RebuildChosenIdList(const Record &param);

} // namespace tmr::modulelib
