/*
 * Creates missing month rows and recalculates a single day of a month row after its text was
 * edited. The two clause builders turn an id list into SQL fragments with their bindings; the
 * filter is reused here for two tables. WriteGroupScheduleDay loads the month, sets the new text
 * on the day, lets RecalcPlannedDay or RecalcActualDay derive the hours from it, then renews the
 * totals and saves, in one transaction. The two recalculations touch only the day passed to them,
 * so totals and saving are left to the caller.
 */
#include "modulelib/group_schedules.h"

#include "db/in_list.h"
#include "db/transaction.h"
#include "foundation/data/rights.h"
#include "foundation/text/progress.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/time_ranges.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

IdClause EmployeeIdClause(const TypID &ids)
{
    IdClause clause;
    if (ids.isEmpty())
        return clause;
    clause.sql = u" AND "_s + db::inList(u"TMR_IDN"_s, ids, u"ID"_s, clause.bindings);
    return clause;
}

// For ids 12 and 7 the text is CASE TMR_IDN WHEN :P0 THEN 0 WHEN :P1 THEN 1 END, with :P0 bound to
// 12 and :P1 to 7. A repeated id takes its first position.
IdClause ListPositionExpression(const TypID &ids)
{
    IdClause position;
    if (ids.isEmpty())
        return position;
    position.sql = u"CASE TMR_IDN"_s;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QString name = u":P"_s + QString::number(i);
        position.sql += u" WHEN "_s + name + u" THEN "_s + QString::number(i);
        position.bindings.append({name, ids.at(i)});
    }
    position.sql += u" END"_s;
    return position;
}

int EnsureMonthRows(const QSqlDatabase &db, const TypID &ids, int year, int month)
{
    // A user who may only view sees the rows there are and creates none.
    if (!MayWriteData())
        return 0;
    ProgressRun run(u"Weryfikacja Harmonogramów"_s, int(ids.size()));
    // Without this return the empty clause would put no filter on the queries below.
    if (ids.isEmpty())
        return 0;
    // The listed employees, and those of them that have the month's row.
    const IdClause clause = EmployeeIdClause(ids);
    QSet<int> employees;
    {
        QString sql = u"SELECT KON_ID FROM hkontrah WHERE KON_TYP = 'P'"_s + clause.sql;
        // The clause names the owner column of ztmr; in hkontrah the same id is KON_ID.
        sql.replace(u"TMR_IDN"_s, u"KON_ID"_s);
        db::Query q(db, sql);
        q.bind(clause.bindings).exec();
        while (q.next())
            employees.insert(q.value(0).toInt());
    }
    QSet<int> existing;
    {
        db::Query q(db, u"SELECT TMR_IDN FROM ztmr WHERE TMR_ROK = :ROK AND TMR_MC = :MC"_s + clause.sql);
        q.bind(clause.bindings).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
        while (q.next())
            existing.insert(q.value(0).toInt());
    }
    int created = 0;
    db::Transaction transaction(db);
    timerecords::TimeRowRepository repository(db);
    for (const int id : ids) {
        run.step();
        if (id == 0 || !employees.contains(id) || existing.contains(id))
            continue;
        // One INSERT of the whole row; a row another workstation created
        // meanwhile is taken instead, so the key keeps one row.
        timerecords::TimeRow row = timerecords::TimeRow::create(id, year, month);
        repository.save(row);
        ++created;
        // An id listed twice is then skipped the second time.
        existing.insert(id);
    }
    transaction.commit();
    return created;
}

void RecalcPlannedDay(timerecords::TimeDay &day, const timerecords::NightWindow &window)
{
    if (RemoveSpaces(day.HG).isEmpty()) {
        day.H = 0;
        return;
    }
    const TimeRangeSum sum = SumTimeRanges(day.HG, window.start, window.end);
    // Text that sums to 0 leaves H as it was; only blank text sets it to 0.
    if (sum.total != 0)
        day.H = sum.total;
}

void RecalcActualDay(timerecords::TimeDay &day, const timerecords::NightWindow &window, int mode)
{
    if (RemoveSpaces(day.CG).isEmpty()) {
        day.C1 = day.C2 = day.C3 = day.C4 = day.C5 = 0;
        return;
    }
    const TimeRangeSum sum = SumTimeRanges(day.CG, window.start, window.end);
    if (sum.total != 0)
        day.C1 = sum.total;
    day.C4 = sum.inWindow;
    // Modes other than these four keep the stored C2 and C3; modes 1 and 2 only clear them.
    if (mode != 0 && mode != 1 && mode != 2 && mode != 4)
        return;
    day.C2 = 0;
    day.C3 = 0;
    if (mode != 0 && mode != 4)
        return;
    // With H 8 and C1 11 the overtime is 3 and goes to C2; with H 0 the whole C1 goes to C3.
    const double overtime = day.C1 > day.H ? day.C1 - day.H : 0;
    if (day.H != 0)
        day.C2 = overtime;
    else
        day.C3 = overtime;
    // Mode 0 caps C2 at 2: an overtime of 3 becomes C2 2 and C3 1, while mode 4 keeps C2 at 3.
    if (mode == 0 && day.C2 > 2) {
        day.C3 = day.C2 - 2;
        day.C2 = 2;
    }
}

bool WriteGroupScheduleDay(const QSqlDatabase &db, int employeeId, int year, int month, int day, DayText column,
                           const QString &text, const timerecords::NightWindow &programWindow, int mode,
                           const QString &nick)
{
    bool approved = false;
    {
        db::Transaction transaction(db);
        timerecords::TimeRowRepository repository(db);
        std::optional<timerecords::TimeRow> row = repository.findForWrite(employeeId, year, month);
        if (!row || day < 1 || day > 31)
            return false;
        approved = row->isApproved();
        if (!approved) {
            const timerecords::NightWindow window = timerecords::EmployeeNightWindow(db, employeeId, programWindow);
            timerecords::TimeDay &d = row->day(day);
            if (column == DayText::Planned) {
                // The text is set first because the recalculation reads it from the day.
                d.HG = text;
                RecalcPlannedDay(d, window);
            } else {
                d.CG = text;
                RecalcActualDay(d, window, mode);
            }
            // Once, after the whole day is set, so the stored totals are the day's.
            timerecords::RecalcMonthTotals(db, *row);
            row->TMR_DATA_ZMI = workstationNow();
            row->TMR_NICK_ZMI = nick;
            repository.save(*row);
            transaction.commit();
        }
    }
    if (approved)
        warning(u"Harmonogram zatwierdzony , brak możliwości poprawy."_s);
    return !approved;
}

} // namespace tmr::modulelib
