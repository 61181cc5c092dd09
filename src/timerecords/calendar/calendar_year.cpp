#include "timerecords/calendar/calendar_year.h"

#include "db/transaction.h"
#include "foundation/data/rights.h"
#include "foundation/records/records.h"
#include "platform/clock.h"
#include "timerecords/rows/time_row_repository.h"

#include <QDate>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

ChangeStamp ChangeStamp::workstation()
{
    return {workstationNow(), wSYSTEM.get(SystemSlot::Nick)};
}

void FillCalendarMonth(TimeRow &row, int year, int month)
{
    for (int d = 1; d <= DaysPerRow; ++d) {
        const QDate date(year, month, 1);
        TimeDay &day = row.day(d);
        if (d > date.daysInMonth())
            day.HG = QString::fromUtf16(day_type::NoSuchDay);
        else if (date.addDays(d - 1).dayOfWeek() >= Qt::Saturday)
            day.HG = QString::fromUtf16(day_type::DayOff);
        else
            day.HG = QString::fromUtf16(day_type::Working);
    }
    RecountCalendarMonth(row);
}

void RecountCalendarMonth(TimeRow &row)
{
    int workingDays = 0;
    for (int d = 1; d <= DaysPerRow; ++d) {
        TimeDay &day = row.day(d);
        const bool working = day.HG == QStringView(day_type::Working);
        day.H = working ? CalendarDayHours : 0.0;
        if (working)
            ++workingDays;
    }
    row.TMR_C1 = workingDays;
    row.TMR_H = CalendarDayHours * workingDays;
}

int CreateCalendarYear(const QSqlDatabase &db, int companyId, int year, bool production, const ChangeStamp &stamp)
{
    if (!MayWriteData())
        return 0;
    const int storedYear = production ? year - ProductionYearOffset : year;
    db::Transaction transaction(db);
    // Another workstation creating the same year waits here and then finds the rows.
    transaction.lock(u"calendar:"_s + QString::number(companyId) + u':' + QString::number(storedYear));
    TimeRowRepository repository(db);
    QSet<int> existing;
    for (const TimeRow &row : repository.findYear(companyId, storedYear))
        existing.insert(row.TMR_MC);

    int created = 0;
    for (int month = 1; month <= 12; ++month) {
        if (existing.contains(month))
            continue;
        TimeRow row = TimeRow::create(companyId, storedYear, month);
        FillCalendarMonth(row, year, month);
        row.TMR_DATA_ZMI = stamp.when;
        row.TMR_NICK_ZMI = stamp.nick;
        repository.save(row);
        ++created;
    }
    transaction.commit();
    return created;
}

} // namespace tmr::timerecords
