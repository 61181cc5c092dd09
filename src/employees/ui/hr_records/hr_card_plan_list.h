#pragma once

// The plan (due dates) and the statement (entry dates) of one HR-card
// schema over a period, in the generic list window TSYSF: the employees'
// entries of the schema, opened from the catalogue's "Plan" and
// "Zestawienie" menus.

#include "foundation/ui/shell/openers.h"

namespace tmr {
class TSYSF;
}

namespace tmr::employees {

// ShowHrCardPlan(schema id, plan flag), modal.
inline constexpr OpenerKey<void(int schemaId, bool plan)> HrCardPlanOpener{u"ShowHrCardPlan"};

// The list of the schema, titled and placed, ready to be shown
// (ShowHrCardPlan shows it modally). Throws DbError.
TSYSF &PrepareHrCardPlan(int schemaId, bool plan);
void ShowHrCardPlan(int schemaId, bool plan);

} // namespace tmr::employees
