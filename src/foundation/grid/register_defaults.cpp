/*
 * Fills a register row in the record buffer at two moments: when it is new, with fixed values and
 * a looked-up company, and before a post, when a blank name and nulls are filled. Both go through
 * setValue, so change hooks run unless blocked.
 */
#include "foundation/grid/register_defaults.h"

#include "db/query.h"
#include "foundation/grid/default_null_fields.h"
#include "foundation/grid/record_buffer.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr {

void ApplyNewRegisterDefaults(RecordBuffer &reg, RegisterCard card)
{
    const QSqlDatabase db = reg.database();
    const bool trade = card == RegisterCard::Trade;
    const int company = NewRegisterCompanyId(db, card);
    reg.setValue(u"REJ_FIR_ID"_s, company);
    reg.setValue(u"REJ_MAG"_s, 0);
    reg.setValue(u"REJ_PAR1"_s, 2);
    reg.setValue(u"REJ_PAR2"_s, 1);
    reg.setValue(u"REJ_PAR3"_s, 1);
    reg.setValue(u"REJ_PAR4"_s, 3);
    if (trade) {
        reg.setValue(u"REJ_WALUTA"_s,
                     db::selectValue(db, u"SELECT KON_WALUTA FROM hkontrah WHERE (KON_ID = :KON_ID)"_s,
                                     {{u":KON_ID"_s, company}})
                         .toString());
    } else {
        reg.setValue(u"REJ_PAR5"_s, 0);
    }
}

void PrepareRegisterPost(RecordBuffer &reg)
{
    // With nothing pending, the setValue below would itself start an edit on a row nobody changed.
    if (!reg.isEditing())
        return;
    if (RemoveSpaces(reg.text(u"REJ_NAZWA"_s)).isEmpty())
        reg.setValue(u"REJ_NAZWA"_s, DefaultRegisterName(reg.text(u"REJ_OZN"_s)));
    DefaultNullFields(reg);
}

} // namespace tmr
