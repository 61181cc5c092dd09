/*
 * Works out where a party stands in the capital plan by replaying its events. GetPpkStateAtDate
 * reads the rows of ppk, oldest first, into PpkEvent values and passes them to FoldPpkEvents,
 * which needs no database. Later events overwrite what earlier ones set, so the order decides the
 * result.
 */
#include "employees/hr_records/ppk_state.h"

#include "db/query.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

// A value and its text share a position in the two lists, and the value is the number of the
// PpkEventKind. A new kind goes to the same place in both.
QStringList PpkEventKindValues()
{
    return {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
}

QStringList PpkEventKindTexts()
{
    return {u"REJESTRACJA"_s,
            u"REZYGNACJA"_s,
            u"WZNOWIENIE"_s,
            u"WZNOWIENIE CO 4 LATA"_s,
            u"ZMIANA SKŁADKI PODSTAWOWEJ"_s,
            u"ZMIANA SKŁADKI DODATKOWEJ"_s,
            u"WYPŁATA TRANSFEROWA"_s,
            u"ZWOLNIENIE"_s};
}

TPPK FoldPpkEvents(const QList<PpkEvent> &events)
{
    TPPK state;
    for (const PpkEvent &e : events) {
        // The enum is based on int, so a stored number without an enumerator can be cast too; it
        // falls to default, as a transfer payment does.
        switch (PpkEventKind(e.kind)) {
        case PpkEventKind::Registration:
            state.DATA_OD = e.date;
            state.SPP = e.employeeBasic;
            state.SPD = e.employeeAdditional;
            state.SZD = e.employerAdditional;
            state.NUMER = e.number;
            state.RACHUNEK = e.account;
            break;
        case PpkEventKind::Resignation:
        case PpkEventKind::Dismissal:
            state.DATA_DO = e.date;
            break;
        case PpkEventKind::Resumption:
        case PpkEventKind::FourYearResumption:
            // The rates are left alone, so those set before the party left apply again.
            state.DATA_OD = e.date;
            state.DATA_DO = QDate();
            break;
        case PpkEventKind::BasicRateChange:
            state.SPP = e.employeeBasic;
            break;
        case PpkEventKind::AdditionalRateChange:
            // The employer's additional rate is not touched: SZD is taken from a registration
            // alone.
            state.SPD = e.employeeAdditional;
            break;
        default:
            break;
        }
    }
    // Zeroing waits until all events are read. After a registration at 2.00 and a resignation SPP
    // reads 0, but a later resumption clears DATA_DO and SPP reads 2.00 again. The number and the
    // account are kept either way.
    if (state.DATA_DO.isValid()) {
        state.SPP = Money();
        state.SPD = Money();
        state.SZD = Money();
    }
    return state;
}

TPPK GetPpkStateAtDate(const QSqlDatabase &db, int partyId, const QDate &date)
{
    QString sql = u"SELECT PPK_DATA, PPK_RODZAJ, PPK_SPP, PPK_SPD, PPK_SZD, PPK_NUMER, PPK_RACH\n"
                  u"  FROM ppk\n"
                  u" WHERE PPK_KON_ID = :ID"_s;
    // The same test guards the bind below; the placeholder and its value must be present or absent
    // together.
    if (date.isValid())
        sql += u"\n   AND PPK_DATA <= :PPK_DATA"_s;
    // The events of one day in the order they were stored, the same on both engines.
    sql += u"\n ORDER BY PPK_DATA, PPK_ID"_s;
    db::Query q(db, sql);
    q.bind(u":ID"_s, partyId);
    if (date.isValid())
        q.bind(u":PPK_DATA"_s, date);
    q.exec();
    QList<PpkEvent> events;
    while (q.next()) {
        PpkEvent e;
        e.date = q.dateValue(u"PPK_DATA"_s);
        e.kind = q.value(u"PPK_RODZAJ"_s).toInt();
        e.employeeBasic = Money::fromVariant(q.value(u"PPK_SPP"_s));
        e.employeeAdditional = Money::fromVariant(q.value(u"PPK_SPD"_s));
        e.employerAdditional = Money::fromVariant(q.value(u"PPK_SZD"_s));
        e.number = q.value(u"PPK_NUMER"_s).toString();
        e.account = q.value(u"PPK_RACH"_s).toString();
        events.append(e);
    }
    // A party without events gets a default TPPK, with both dates invalid.
    return FoldPpkEvents(events);
}

} // namespace tmr::employees
