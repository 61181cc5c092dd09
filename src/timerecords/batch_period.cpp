#include "timerecords/batch_period.h"

#include "db/query.h"
#include "foundation/records.h"
#include "platform/messages.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

std::optional<int> ReadPeriodMonth(const QString &monthText)
{
    QString text = monthText;
    text.remove(u' ');
    bool ok = false;
    const int month = text.toInt(&ok);
    if (!ok) {
        warning(QString::fromUtf16(PeriodMonthErrorText));
        return std::nullopt;
    }
    return month;
}

QStringList UnitChoices(const QSqlDatabase &db)
{
    QStringList choices{QString::fromUtf16(AllUnits)};
    db::Query query(db, u"SELECT KON_SKROT FROM hkontrah WHERE KON_TYP = :TYP ORDER BY KON_ID"_s);
    query.bind(u":TYP"_s, u"J"_s).exec();
    while (query.next())
        choices.append(query.value(0).toString());
    return choices;
}

int OwnCompanyId()
{
    return wSYSTEM.get(9).toInt();
}

} // namespace tmr::timerecords
