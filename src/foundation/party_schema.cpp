#include "foundation/party_schema.h"

#include "db/schema_catalogue.h"

using namespace Qt::StringLiterals;

namespace tmr::foundation {

void registerPartyTableIfMissing()
{
    db::SchemaCatalogue &c = db::catalogue();
    if (c.hasTable(u"hkontrah"_s))
        return;
    // People and organisations of the suite: 'F' own company, 'J' unit, 'P' employee.
    db::TableDef t(u"hkontrah"_s);
    t.identity(u"KON_ID"_s)
        .fixedChar(u"KON_TYP"_s, 1)
        .varchar(u"KON_SKROT"_s, 100)
        .varchar(u"KON_NAZWA1"_s, 200)
        .varchar(u"KON_NAZWA2"_s, 200)
        .varchar(u"KON_ULICA"_s, 100)
        .varchar(u"KON_KOD"_s, 20)
        .varchar(u"KON_POCZTA"_s, 100)
        .varchar(u"KON_MIEJSC"_s, 100)
        .varchar(u"KON_NIP"_s, 30)
        .varchar(u"KON_TEL"_s, 50)
        .varchar(u"KON_EMAIL"_s, 100)
        .varchar(u"KON_WALUTA"_s, 10)
        .varchar(u"KON_PROG"_s, 50)
        .varchar(u"KON_STAN"_s, 100)
        .integer(u"KON_FIRMA"_s)
        .dateTime(u"KON_DATA_ZMI"_s)
        .varchar(u"KON_NICK_ZMI"_s, 50)
        .index({u"KON_TYP"_s, u"KON_SKROT"_s});
    c.declare(t);
}

} // namespace tmr::foundation
