#include "timerecords/shift_schemes.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

ShiftSchemes ShiftSchemes::load(const QSqlDatabase &db)
{
    db::Query query(db, u"SELECT SLO_KOD, SLO_PAR1, SLO_PAR2 FROM slownik WHERE SLO_SLOWNIK = :KIND ORDER BY SLO_ID"_s);
    query.bind(u":KIND"_s, ShiftSchemeDictionary).exec();
    QList<ShiftScheme> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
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
