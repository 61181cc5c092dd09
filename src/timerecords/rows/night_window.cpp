/*
 * Gives the night hours that worked time is measured against, from the program's parameters or an
 * employee's own pair. Both sources pass through fromHours, so callers get a window past midnight
 * in one form, whichever pair applied.
 */
#include "timerecords/rows/night_window.h"

#include "db/query.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/time_ranges.h"
#include "timerecords/rows/hours_text.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr int nightStartParameter = 48;
constexpr int nightEndParameter = 49;

} // namespace

NightWindow NightWindow::fromHours(double start, double end)
{
    // 22 to 6 becomes 22 to 30; a window within one day, such as 1 to 5, stays as given.
    if (end > 0 && end < start)
        end += 24;
    return {start, end};
}

NightWindow ProgramNightWindow(NightHoursReading reading)
{
    const auto read = [reading](int parameter) {
        const QString text = SystemParameter(parameter);
        return reading == NightHoursReading::TimeToHours ? TimeToHours(text) : HoursTextToDecimal(text);
    };
    return NightWindow::fromHours(read(nightStartParameter), read(nightEndParameter));
}

NightWindow EmployeeNightWindow(double ownStart, double ownEnd, const NightWindow &programWindow)
{
    if (ownStart != 0 && ownEnd != 0)
        return NightWindow::fromHours(ownStart, ownEnd);
    return programWindow;
}

NightWindow EmployeeNightWindow(const QSqlDatabase &db, int employeeId, const NightWindow &programWindow)
{
    db::Query query(db, u"SELECT KON_CRM3, KON_CRM4 FROM hkontrah WHERE KON_ID = :ID"_s);
    query.bind(u":ID"_s, employeeId).exec();
    if (!query.next())
        return programWindow;
    // NULL columns read as 0, so an employee without an own pair gets the program's window here
    // too.
    return EmployeeNightWindow(query.value(0).toDouble(), query.value(1).toDouble(), programWindow);
}

} // namespace tmr::timerecords
