#include "employees/card/card_number.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "platform/messages.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

int CardNumberHolder(const QSqlDatabase &db, const QString &cardNumber, int employeeId)
{
    // Compared without regard to letter case and surrounding blanks, as the
    // suite's server compares them (other programs may store padded numbers).
    const db::SqlDialect &d = db::dialectOf(db);
    const QString sql = u"SELECT KON_ID FROM hkontrah WHERE (KON_TYP = :TYP) AND ("_s
        + d.equalsIgnoreCase(u"TRIM(KON_EAN)"_s, u":EAN"_s) + u") AND (KON_ID <> :ID) ORDER BY KON_ID"_s
        + d.limitClause(1);
    return db::selectValue(db, sql,
                           {{u":TYP"_s, u"P"_s}, {u":EAN"_s, cardNumber.trimmed()}, {u":ID"_s, employeeId}})
        .toInt();
}

bool MayRegisterCardNumber(const QSqlDatabase &db, int employeeId, const QString &cardNumber)
{
    // A number of blanks only clears the card as an empty one does.
    const QString number = cardNumber.trimmed();
    if (number.isEmpty())
        return true;
    if (CardNumberHolder(db, number, employeeId) == 0)
        return true;
    warning(QString::fromUtf16(CardNumberTakenText));
    return false;
}

} // namespace tmr::employees
