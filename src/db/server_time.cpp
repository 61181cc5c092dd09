#include "db/server_time.h"

#include "db/db_error.h"
#include "db/query.h"
#include "db/sql_dialect.h"

using namespace Qt::StringLiterals;

namespace tmr::db {

QDateTime serverNow(const QSqlDatabase &db)
{
    const QString sql = u"SELECT "_s + dialectOf(db).currentTimestamp();
    const QDateTime now = toDateTime(selectValue(db, sql));
    if (!now.isValid())
        throw DbError(u"czas serwera"_s, u"Serwer nie podał czasu."_s, sql);
    return now;
}

} // namespace tmr::db
