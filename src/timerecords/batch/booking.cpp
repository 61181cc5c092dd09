#include "timerecords/batch/booking.h"

#include "db/batch_commits.h"
#include "db/query.h"
#include "db/transaction.h"
#include "employees/card/employee_codes.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/text/time_ranges.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/night_window.h"
#include "timerecords/rows/time_row_repository.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

struct BookedEmployee
{
    int id = 0;
    double nightStart = 0;
    double nightEnd = 0;
};

// A day whose typed actual time the booking replaces: not covered by a
// posted absence, its actual time not empty and not the planned one.
bool replacesTypedTime(const TimeDay &day)
{
    return !day.CG.trimmed().isEmpty() && day.CG.trimmed() != day.HG.trimmed();
}

// The typed days the booking would replace in the employees' months, read
// before anything is written: the months as stored, less the days their
// absences span. A month that cannot be read is left to the booking,
// which skips it with its message.
ReplacedTypedDays countReplacedDays(const QSqlDatabase &db, TimeRowRepository &repository,
                                    const std::vector<BookedEmployee> &employees, int year, int month)
{
    ReplacedTypedDays replaced;
    for (const BookedEmployee &employee : employees) {
        std::optional<TimeRow> row;
        try {
            row = repository.find(employee.id, year, month);
        } catch (const UnreadableTimeRow &) {
            continue;
        }
        if (!row)
            continue;
        HeldMessages unread; // the booking itself tells them
        const CoveredDays covered = AbsenceCoveredDays(db, employee.id, year, month, unread);
        int days = 0;
        for (int d = 1; d <= DaysPerRow; ++d)
            if (!covered[d] && replacesTypedTime(row->day(d)))
                ++days;
        replaced.add(days);
    }
    return replaced;
}

} // namespace

QString ReplaceTypedDaysQuestion(const ReplacedTypedDays &replaced)
{
    return ReplacedDaysQuestion(u"Przeniesienie"_s, u"wpisany czas pracy"_s, replaced);
}

QString MonthNotEndedQuestion(int year, int month)
{
    return u"Miesiąc "_s + QString::number(month).rightJustified(2, u'0') + u'.' + QString::number(year)
        + u" jeszcze się nie skończył.\rCzy przenieść harmonogram na wykonanie ?"_s;
}

bool MonthNotEnded(int year, int month, const QDate &today)
{
    const QDate first(year, month, 1);
    return first.isValid() && first.addMonths(1) > today;
}

void BookDayAsPlanned(TimeDay &day, const NightWindow &window)
{
    day.CG = day.HG;
    day.C1 = day.H;
    day.C4 = SumTimeRanges(day.CG, window.start, window.end).inWindow;
}

bool BookScheduleAsExecuted(const QSqlDatabase &db, int year, int month, const QString &unit, BatchSummary *summary)
{
    BatchSummary counted;
    const NightWindow programWindow = ProgramNightWindow(NightHoursReading::TimeToHours);
    if (!IsPeriodMonth(month)) {
        warning(QString::fromUtf16(PeriodMonthErrorText));
        return false;
    }
    TimeRowRepository repository(db);
    if (!repository.find(CurrentCompanyId(), year, month)) {
        warning(QString::fromUtf16(NoCalendarText));
        return false;
    }

    const bool allUnits = unit == QStringView(AllUnits);
    std::vector<BookedEmployee> employees;
    {
        QString sql = u"SELECT KON_ID, KON_CRM3, KON_CRM4 FROM hkontrah WHERE (KON_TYP = :TYP) AND "_s
            + employees::SettledByScheduleCondition();
        if (!allUnits)
            sql += u" AND (KON_STAN = :STAN)"_s;
        db::Query query(db, sql + u" ORDER BY KON_ID"_s);
        query.bind(u":TYP"_s, u"P"_s);
        if (!allUnits)
            query.bind(u":STAN"_s, unit);
        query.exec();
        while (query.next())
            employees.push_back({query.value(0).toInt(), query.value(1).toDouble(), query.value(2).toDouble()});
    }

    // Asked before anything is written, "Nie" the default: a month still
    // running, and typed days the booking would replace.
    if (MonthNotEnded(year, month, workstationToday())
        && !askDestructive(MonthNotEndedQuestion(year, month)))
        return false;
    const ReplacedTypedDays replaced = countReplacedDays(db, repository, employees, year, month);
    if (replaced.days > 0 && !askDestructive(ReplaceTypedDaysQuestion(replaced)))
        return false;

    // Each month commits on its own; the batch syncs the disk once at its end.
    db::BatchCommits batch(db);
    ProgressRun progress(QString::fromUtf16(BookingProgressTitle), int(employees.size()), false);
    for (const BookedEmployee &employee : employees) {
        progress.step();
        const NightWindow window = EmployeeNightWindow(employee.nightStart, employee.nightEnd, programWindow);
        HeldMessages messages;
        try {
            db::Transaction transaction(db);
            // Locked until the commit: a time card saved meanwhile would
            // otherwise be overwritten with totals of the row as read here.
            std::optional<TimeRow> row = repository.findForWrite(employee.id, year, month);
            if (!row) {
                ++counted.skippedEmployees;
                continue;
            }
            // The days the posted absences span keep what the posting wrote,
            // whatever it is (a label may well begin with a digit).
            CoveredDays covered;
            PostAbsencesToMonth(db, *row, messages, &covered);
            for (int d = 1; d <= DaysPerRow; ++d) {
                if (covered[d])
                    continue;
                TimeDay &day = row->day(d);
                if (replacesTypedTime(day))
                    ++counted.replacedDays;
                BookDayAsPlanned(day, window);
            }
            RecalcMonthTotals(db, *row);
            repository.save(*row);
            transaction.commit();
            ++counted.employees;
        } catch (const UnreadableTimeRow &e) {
            // The month is left as stored; the others go on.
            messages.add(MessageKind::Warning, SkippedUnreadableMonthText(e));
        }
        messages.show();
    }
    batch.finish();
    if (summary)
        *summary = counted;
    return true;
}

} // namespace tmr::timerecords
