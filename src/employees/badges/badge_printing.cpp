/*
 * Turns a list of marked employee ids into what badge printing needs: shared lists for an outside
 * module, or a bound query for the report, plus the card's bar-code text.
 */
#include "employees/badges/badge_printing.h"

#include "foundation/modules/chosen_ids.h"
#include "foundation/modules/module_calls.h"
#include "foundation/records/records.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

int CallBadgePrintModule(const QList<int> &employeeIds)
{
    ChosenIdList().clear();
    wPARAM.clear();
    for (qsizetype i = 0; i < employeeIds.size(); ++i) {
        ChosenIdList().append(employeeIds[i]);
        // wPARAM takes ids only up to Record::Slots; later ones reach the module through
        // ChosenIdList alone.
        if (i < Record::Slots)
            wPARAM.set(int(i), QString::number(employeeIds[i]));
    }
    return CallModule(QString(), u"WYDRUKIDENT"_s);
}

BadgeQuery badgeReportQuery(const QList<int> &employeeIds)
{
    BadgeQuery query;
    query.sql = u"SELECT * FROM hkontrah "_s;
    for (qsizetype i = 0; i < employeeIds.size(); ++i) {
        const QString name = u"K"_s + QString::number(i);
        // Ids 7 and 9 give WHERE ((KON_ID=:K0) OR(KON_ID=:K1) ) with 7 and 9 bound.
        query.sql += (i == 0 ? u"\nWHERE ((KON_ID=:"_s : u"\nOR(KON_ID=:"_s) + name + u')';
        query.values.append({u':' + name, employeeIds[i]});
    }
    if (!employeeIds.isEmpty())
        query.sql += u"\n)"_s;
    return query;
}

QString badgeBarcodeData(const QString &cardNumber, const QString &parameter142)
{
    return (parameter142 == u"1"_s ? u"T3"_s : QString()) + cardNumber;
}

} // namespace tmr::employees
