#pragma once

#include <QSqlDatabase>

namespace tmr::timerecords {

// The hours of the night: from `start` to `end`, in hours of the day; a
// window past midnight keeps its end 24 hours later (21 to 31 for 21:00 to
// 7:00), as SumTimeRanges takes it.
struct NightWindow
{
    double start = 0;
    double end = 0;

    // The window of two hours of the day: the end is moved 24 hours later
    // when it lies between 0 and the start (both exclusive).
    static NightWindow fromHours(double start, double end);

    bool operator==(const NightWindow &) const = default;
};

// How the program's window is read from parameters 48 and 49: the reader
// import and the batch procedures read them as times (TimeToHours), the time
// card with HoursTextToDecimal.
enum class NightHoursReading { TimeToHours, HoursTextToDecimal };

// The program's night window: parameters 48 ("Początek godzin nocnych",
// default 21) and 49 ("Koniec godzin nocnych", default 7).
NightWindow ProgramNightWindow(NightHoursReading reading = NightHoursReading::TimeToHours);

// An employee's night window: the own pair KON_CRM3, KON_CRM4 when both
// are non-zero, otherwise the program's window.
NightWindow EmployeeNightWindow(double ownStart, double ownEnd, const NightWindow &programWindow);
// The same with the pair read from hkontrah (an unknown employee gets the
// program's window). Throws DbError.
NightWindow EmployeeNightWindow(const QSqlDatabase &db, int employeeId, const NightWindow &programWindow);

} // namespace tmr::timerecords
