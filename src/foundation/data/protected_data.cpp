/*
 * Builds the list of columns and parameter rows that a restricted reading connection is given to
 * hide.
 */
#include "foundation/data/protected_data.h"

using namespace Qt::StringLiterals;

namespace tmr {

const QList<int> &PasswordParameterIds()
{
    static const QList<int> ids{67, 131, 132, 144};
    return ids;
}

const db::ProtectedData &ProtectedData()
{
    // The lambda runs at the first call only; later calls return the same object.
    static const db::ProtectedData data = [] {
        db::ProtectedData d;
        d.columns.append({u"snick"_s, u"UZY_HASLO"_s});
        // The previous passwords kept for the repetition rule.
        for (int i = 1; i <= 5; ++i)
            d.columns.append({u"snick"_s, u"UZY_HASLO"_s + QString::number(i)});
        d.columns.append({u"hkontrah"_s, u"KON_HASLO"_s});
        // Names rows by their PAR_ID, so other parameters are not listed.
        d.rows.append({u"sparametry"_s, u"PAR_ID"_s, PasswordParameterIds()});
        return d;
    }();
    return data;
}

std::unique_ptr<db::RestrictedReading> OpenRestrictedReading(const db::ConnectionSettings &settings)
{
    return std::make_unique<db::RestrictedReading>(settings, ProtectedData());
}

} // namespace tmr
