#include "timerecords/calendar/shift_schemes.h"

#include "db/query.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/data/named_dictionary_kinds.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

ShiftSchemes ShiftSchemes::load(const QSqlDatabase &db)
{
    QList<ShiftScheme> rows;
    for (const QVariantList &row :
         DictionaryEntries(db, ShiftSchemeKind, {u"SLO_KOD"_s, u"SLO_PAR1"_s, u"SLO_PAR2"_s}))
        rows.append({row.at(0).toString(), row.at(1).toString(), row.at(2).toString()});
    return ShiftSchemes(std::move(rows));
}

const ShiftScheme *ShiftSchemes::find(const QString &code) const
{
    for (const ShiftScheme &scheme : m_rows)
        if (scheme.code == code)
            return &scheme;
    return nullptr;
}

int ShiftSchemes::count(const QString &code) const
{
    int n = 0;
    for (const ShiftScheme &scheme : m_rows)
        if (scheme.code == code)
            ++n;
    return n;
}

} // namespace tmr::timerecords
