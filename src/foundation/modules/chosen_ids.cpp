/*
 * Keeps one id list that callers share by reference; a key not convertible to int adds 0.
 */
#include "foundation/modules/chosen_ids.h"

namespace tmr {

TypID &ChosenIdList()
{
    static TypID list;
    return list;
}

void ChooseIds(const QVariantList &keys)
{
    TypID &chosen = ChosenIdList();
    chosen.clear();
    for (const QVariant &key : keys)
        chosen.append(key.toInt());
}

} // namespace tmr
