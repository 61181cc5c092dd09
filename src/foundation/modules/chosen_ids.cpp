#include "foundation/modules/chosen_ids.h"

namespace tmr {

TypID &ChosenIdList()
{
    static TypID list;
    return list;
}

} // namespace tmr
