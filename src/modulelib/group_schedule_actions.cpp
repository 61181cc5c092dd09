/*
 * Carries out the edits and bulk actions of a schedule grid on month rows of ztmr.
 * GroupScheduleListQuery builds the grid's SELECT; the TMR_ID it returns comes back to
 * WriteGroupScheduleCell, which turns it into owner, year and month because the repository works
 * by that key. The bulk actions walk the grid's lines in order with a progress display, and a
 * transaction spans each save of a month row. Writers call RequireWriteRight first, and a cell
 * edit's warning about an approved row waits until the transaction's block has closed.
 */
#include "modulelib/group_schedule_actions.h"

#include "db/transaction.h"
#include "foundation/data/rights.h"
#include "foundation/grid/grid_query_model.h"
#include "foundation/text/progress.h"
#include "modulelib/group_schedules.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/rows/held_messages.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

// Month columns a cell edit may set as typed, with no recalculation of totals. TMR_H and TMR_C1
// without a day number are not listed, so an edit of them throws.
const QStringList monthFields{u"TMR_UD"_s, u"TMR_UG"_s, u"TMR_ZD"_s, u"TMR_ZG"_s, u"TMR_ZMIANA"_s};

QStringList employeeFields()
{
    QStringList fields{u"KON_SD"_s, u"KON_CENA"_s};
    for (int i = 1; i <= 6; ++i)
        fields.append(u"KON_NAZ"_s + QString::number(i));
    return fields;
}

// The key of a month row: owner, year, month; nothing when it is gone.
struct RowKey
{
    int owner = 0;
    int year = 0;
    int month = 0;
};

// Translates the grid's TMR_ID into the key the repository searches by. The read happens before
// the write transaction, so the caller must still cope with findForWrite returning nothing.
std::optional<RowKey> rowKey(const QSqlDatabase &db, int rowId)
{
    db::Query q(db, u"SELECT TMR_IDN, TMR_ROK, TMR_MC FROM ztmr WHERE TMR_ID = :ID"_s);
    q.bind(u":ID"_s, rowId).exec();
    if (!q.next())
        return std::nullopt;
    return RowKey{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
}

void refuseApproved()
{
    warning(u"Harmonogram zatwierdzony , brak możliwości poprawy."_s);
}

void stamp(timerecords::TimeRow &row, const QString &nick)
{
    row.TMR_DATA_ZMI = workstationNow();
    row.TMR_NICK_ZMI = nick;
}

// The workstation's time to the second, as approvals are stamped.
QDateTime approvalTime()
{
    const QDateTime now = workstationNow();
    // Rebuilding the time from three parts drops the milliseconds: 14:05:09.730 becomes 14:05:09.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

QString fullName(const GroupScheduleRow &row)
{
    return row.surname + u' ' + row.firstName;
}

} // namespace

GroupScheduleQuery GroupScheduleListQuery(const TypID &ids, int year, int month)
{
    QStringList columns{u"KON_ID"_s,  u"KON_KONTO"_s, u"KON_NAZWA1"_s, u"KON_NAZWA2"_s, u"TMR_HG"_s,
                        u"TMR_H"_s,   u"TMR_C1"_s,    u"TMR_C"_s,      u"TMR_UD"_s,     u"TMR_UG"_s,
                        u"TMR_ZD"_s,  u"TMR_ZG"_s,    u"KON_STAN"_s,   u"KON_SD"_s,     u"KON_CENA"_s,
                        u"TMR_ZMIANA"_s};
    for (int i = 1; i <= 6; ++i)
        columns.append(u"KON_NAZ"_s + QString::number(i));
    for (int d = 1; d <= timerecords::DaysPerRow; ++d)
        for (const char16_t *suffix : {u"HG", u"H", u"CG", u"C1", u"TYP"})
            columns.append(u"TMR_"_s + QString::number(d) + QString::fromUtf16(suffix));
    columns << u"TMR_ID"_s << u"TMR_IDN"_s << u"TMR_NICK_ZATW"_s << u"TMR_DATA_ZATW"_s << u"KON_CRM3"_s
            << u"KON_CRM4"_s;

    GroupScheduleQuery query;
    const IdClause clause = EmployeeIdClause(ids);
    const IdClause position = ListPositionExpression(ids);
    query.bindings.append(position.bindings);
    // Without a list the column is the constant 0, so LISTPOS still exists for the default order
    // to name.
    query.select = u"SELECT "_s + columns.join(u", "_s) + u", "_s + (position.sql.isEmpty() ? u"0"_s : position.sql)
        + u" AS LISTPOS FROM ztmr INNER JOIN hkontrah ON TMR_IDN = KON_ID"
          " WHERE TMR_ROK = :ROK AND TMR_MC = :MC AND KON_TYP = 'P'"_s
        + clause.sql;
    query.bindings.append(clause.bindings);
    query.bindings.append({u":ROK"_s, year});
    query.bindings.append({u":MC"_s, month});
    return query;
}

bool IsGroupScheduleEmployeeField(const QString &field)
{
    return employeeFields().contains(field.toUpper());
}

std::optional<DayField> ParseDayField(const QString &field)
{
    const QString upper = field.toUpper();
    if (!upper.startsWith(u"TMR_"_s))
        return std::nullopt;
    // Index 4 is the first character after "TMR_", and at most two digits are taken. "TMR_12C1"
    // stops at 6 and gives day 12 with "C1"; "TMR_5HG" stops at 5; "TMR_123H" gives day 12 with
    // "3H", which WriteGroupScheduleCell refuses.
    qsizetype end = 4;
    while (end < upper.size() && end < 6 && upper.at(end).isDigit())
        ++end;
    if (end == 4)
        return std::nullopt;
    const int day = upper.mid(4, end - 4).toInt();
    if (day < 1 || day > timerecords::DaysPerRow || end == upper.size())
        return std::nullopt;
    return DayField{day, upper.mid(end)};
}

// Picks a route by field: HG and CG texts go to WriteGroupScheduleDay, employee fields to
// hkontrah, the rest to the month row. The approval of the month blocks an employee field too,
// although that field is stored with the employee.
bool WriteGroupScheduleCell(const QSqlDatabase &db, int rowId, const QString &field, const QVariant &value,
                            const GroupScheduleEdit &edit)
{
    RequireWriteRight();
    const QString upper = field.toUpper();
    const std::optional<DayField> dayField = ParseDayField(upper);
    const bool employeeField = IsGroupScheduleEmployeeField(upper);
    static const QStringList dayFields{u"HG"_s, u"CG"_s, u"H"_s, u"C1"_s};
    // The check must precede any write, since the name is later passed on as a column name. A
    // day's TYP parses as a day field but is refused here.
    if (!employeeField && !monthFields.contains(upper) && !(dayField && dayFields.contains(dayField->suffix)))
        throw Error(u"Tej kolumny nie można zmienić."_s, u"ztmr."_s + upper);

    const std::optional<RowKey> key = rowKey(db, rowId);
    if (!key)
        return false;
    // Taken before the transaction below because WriteGroupScheduleDay opens its own and also
    // shows its own warning for an approved row.
    if (dayField && (dayField->suffix == u"HG"_s || dayField->suffix == u"CG"_s))
        return WriteGroupScheduleDay(db, key->owner, key->year, key->month, dayField->day,
                                     dayField->suffix == u"HG"_s ? DayText::Planned : DayText::Actual,
                                     value.toString(), edit.programWindow, edit.mode, edit.nick);

    // Declared outside the block so that the warning can be shown after the transaction object is
    // gone, not while it waits for the user.
    bool approved = false;
    {
        db::Transaction transaction(db);
        timerecords::TimeRowRepository repository(db);
        std::optional<timerecords::TimeRow> row = repository.findForWrite(key->owner, key->year, key->month);
        if (!row)
            return false;
        approved = row->isApproved();
        if (!approved) {
            if (employeeField) {
                // The employee is reached through the month row's owner, so the new value shows in
                // each of his months; the month row itself gets no stamp.
                GridQueryModel::tableWriter(db, u"hkontrah"_s, u"KON_ID"_s)(key->owner, upper, value);
            } else {
                row->setValue(upper, value);
                // A day's hours change the month's totals.
                if (dayField)
                    timerecords::RecalcMonthTotals(db, *row);
                stamp(*row, edit.nick);
                repository.save(*row);
            }
            transaction.commit();
        }
    }
    if (approved)
        refuseApproved();
    return !approved;
}

// Works in two passes. The first reads and generates onto copies without writing, collecting what
// would be replaced; after one question the second stores each month in its own transaction,
// checking whether the stored row still equals the copy read earlier. Returns the number of saved
// months, which is 0 when the question is declined.
int GenerateGroupSchedules(const QSqlDatabase &db, const QList<GroupScheduleRow> &rows, int year, int month,
                           const timerecords::TimeRow &calendar, const QString &nick)
{
    RequireWriteRight();
    // Every question comes before any transaction: the contract questions
    // while the schedules are generated onto copies of the months as read,
    // then one question for the planned days they would replace.
    struct Pending
    {
        // Points into the caller's list, which has to stay unchanged until the second pass ends.
        const GroupScheduleRow *line = nullptr;
        timerecords::TimeRow read;
        timerecords::TimeRow generated;
        timerecords::EmployeeScheduleInputs inputs;
    };
    std::vector<Pending> pending;
    timerecords::ReplacedTypedDays replaced;
    timerecords::TimeRowRepository repository(db);
    {
        ProgressRun run(QString::fromUtf16(timerecords::ScheduleProgressTitle), int(rows.size()));
        for (const GroupScheduleRow &line : rows) {
            run.step();
            std::optional<timerecords::TimeRow> row;
            try {
                row = repository.find(line.employeeId, year, month);
            } catch (const timerecords::UnreadableTimeRow &e) {
                warning(timerecords::SkippedUnreadableMonthText(e));
                continue;
            }
            if (!row)
                continue;
            if (row->isApproved()) {
                warning(u"Harmonogram dla pracownika: "_s + fullName(line) + u" jest ZATWIERDZONY"_s);
                continue;
            }
            Pending p{&line, *row, *row, timerecords::ReadEmployeeScheduleInputs(db, *row)};
            timerecords::BuildEmployeeSchedule(p.generated, calendar, p.inputs);
            replaced.add(timerecords::ReplacedPlannedDays(p.read, p.generated, p.inputs.schemes));
            pending.push_back(std::move(p));
        }
    }
    // Past the question, true means the user agreed to replace planned days and false means there
    // were none to ask about. The second pass relies on this.
    const bool replaceAgreed = replaced.days > 0;
    if (replaceAgreed && !askDestructive(timerecords::ReplacePlannedDaysQuestion(replaced)))
        return 0;

    int generated = 0;
    for (Pending &p : pending) {
        const GroupScheduleRow &line = *p.line;
        db::Transaction transaction(db);
        std::optional<timerecords::TimeRow> stored = repository.findForWrite(line.employeeId, year, month);
        if (!stored)
            continue;
        if (static_cast<const timerecords::TimeRowValues &>(*stored) != p.read.storedValues()) {
            // Another workstation wrote the month meanwhile: the schedule is
            // generated again onto the month as stored now, unless that
            // replaces planned days nobody was asked about.
            if (stored->isApproved()) {
                transaction.rollback();
                warning(u"Harmonogram dla pracownika: "_s + fullName(line) + u" jest ZATWIERDZONY"_s);
                continue;
            }
            // Kept because BuildEmployeeSchedule changes the stored row in place, and the replaced
            // days are counted against its state before that.
            const timerecords::TimeRow before = *stored;
            timerecords::BuildEmployeeSchedule(*stored, calendar, p.inputs);
            if (!replaceAgreed && timerecords::ReplacedPlannedDays(before, *stored, p.inputs.schemes) > 0) {
                transaction.rollback();
                warning(timerecords::PlanChangedMeanwhileText(fullName(line)));
                continue;
            }
        } else {
            // The stored month equals the one read, so the result of the first pass still holds
            // and only the columns it changed are copied.
            for (const QString &column : p.generated.changedColumns())
                stored->setValue(column, p.generated.value(column));
        }
        // Totals have to reflect the finished days, so this follows both branches and precedes the
        // save.
        timerecords::RecalcMonthTotals(db, *stored);
        stamp(*stored, nick);
        repository.save(*stored);
        transaction.commit();
        ++generated;
    }
    return generated;
}

// Approving again replaces the earlier time and nick. Only the two approval fields are set here;
// the change stamps and totals are left alone.
void SetGroupScheduleApproval(const QSqlDatabase &db, const QList<GroupScheduleRow> &rows, int year, int month,
                              bool approve, const QString &nick)
{
    RequireWriteRight();
    ProgressRun run(approve ? u"Zatwierdzenie harmonogramu"_s : u"Odtwierdzenie harmonogramu"_s,
                    int(rows.size()));
    timerecords::TimeRowRepository repository(db);
    for (const GroupScheduleRow &line : rows) {
        run.step();
        db::Transaction transaction(db);
        std::optional<timerecords::TimeRow> row;
        try {
            row = repository.findForWrite(line.employeeId, year, month);
        } catch (const timerecords::UnreadableTimeRow &e) {
            transaction.rollback();
            warning(timerecords::SkippedUnreadableMonthText(e));
            continue;
        }
        if (!row)
            continue;
        if (approve) {
            row->TMR_DATA_ZATW = approvalTime();
            row->TMR_NICK_ZATW = nick;
        } else {
            row->TMR_DATA_ZATW = QDateTime();
            row->TMR_NICK_ZATW.clear();
        }
        repository.save(*row);
        transaction.commit();
    }
}

void VerifyGroupSchedules(const QSqlDatabase &db, const QList<GroupScheduleRow> &rows, int year)
{
    RequireWriteRight();
    ProgressRun run(u"Weryfikacja harmonogramu"_s, int(rows.size()));
    timerecords::TimeRowRepository repository(db);
    for (const GroupScheduleRow &line : rows) {
        run.step();
        Progress &progress = run.progress();
        progress.Start2(fullName(line), 12);
        for (int month = 1; month <= 12; ++month) {
            progress.Postep2();
            // Fresh for each month; it collects the posting's messages so that they appear only
            // after the try block, and with it the transaction, has ended.
            timerecords::HeldMessages messages;
            try {
                db::Transaction transaction(db);
                std::optional<timerecords::TimeRow> row = repository.findForWrite(line.employeeId, year, month);
                if (!row)
                    continue;
                // Posting comes first because the totals have to include the posted absences.
                timerecords::PostAbsencesToMonth(db, *row, messages);
                timerecords::RecalcMonthTotals(db, *row);
                repository.save(*row);
                transaction.commit();
            } catch (const timerecords::UnreadableTimeRow &e) {
                messages.add(MessageKind::Warning, timerecords::SkippedUnreadableMonthText(e));
            }
            messages.show();
        }
        progress.Stop2();
    }
}

void DeleteGroupScheduleRow(const QSqlDatabase &db, int rowId)
{
    RequireWriteRight();
    db::execute(db, u"DELETE FROM ztmr WHERE TMR_ID = :ID"_s, {{u":ID"_s, rowId}});
}

// The company's id stands in the owner field where an employee's id would be. A missing row is
// only built in memory, not saved, so callers need no check for an absent calendar.
timerecords::TimeRow CompanyCalendarMonth(const QSqlDatabase &db, int companyId, int year, int month)
{
    timerecords::TimeRowRepository repository(db);
    if (std::optional<timerecords::TimeRow> row = repository.find(companyId, year, month))
        return *row;
    return timerecords::TimeRow::create(companyId, year, month);
}

} // namespace tmr::modulelib
