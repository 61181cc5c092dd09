/*
 * Plans a month's working hours: each day of a month row gets a time-range text (HG) and its hours
 * (H). BuildSchedule does this on a row in memory, either from a fixed weekly table or by letting
 * a Rotation walk day by day through the entries of the scheme and the dictionary. The contract
 * window bounds the days planned, and the previous month tells where the rotation resumes.
 * GenerateEmployeeSchedule and GenerateSchedules first build on copies, so they can ask before
 * typed days are replaced; the former leaves saving to its caller, the latter saves month by
 * month.
 */
#include "timerecords/batch/schedule_generation.h"

#include "db/batch_commits.h"
#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "employees/card/contract_validity.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/time_ranges.h"
#include "platform/messages.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/time_row_repository.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The weekday digit of a date: '1' Monday to '7' Sunday.
QChar weekdayDigit(const QDate &date)
{
    return QChar(u'0' + date.dayOfWeek());
}

// A pattern cut to begin at a weekday (unchanged without that digit).
QString cutAt(const QString &pattern, QChar digit)
{
    // Cutting "12345" at '3' gives "345". At '6' the digit is missing and the whole "12345" comes
    // back, so a caller still has to test whether the weekday is in the result.
    const qsizetype at = pattern.indexOf(digit);
    return at < 0 ? pattern : pattern.mid(at);
}

double plannedHours(const QString &text)
{
    // Only the total is wanted, so the window arguments are both 0.
    return SumTimeRanges(text, 0, 0).total;
}

// One entry of the working list of a rotation.
struct Entry
{
    // The code is what a day's typed text is compared with to force this entry; the text is what
    // is written into the day's HG.
    QString code;
    QString text;
    // An entry outside the rotation is planned only on a day whose typed code forces it.
    bool inRotation = false;
    // workingList leaves the weekday digits here, with a leading "d" or "r" already read off.
    QString pattern;
    bool skipDaysOff = false;
};

// A rotation over the working list: the current member and its working
// pattern for the current week.
class Rotation
{
public:
    Rotation(QList<Entry> entries, bool daily)
        : m_entries(std::move(entries))
        , m_daily(daily)
    {
        // When entry 0 is itself a member this loads no pattern, since only next() does.
        // setCurrent or startAtFirstMember must therefore run before the first day is planned.
        toRotation();
    }

    const Entry &current() const { return m_entries[m_current]; }
    bool daily() const { return m_daily; }
    const QString &working() const { return m_working; }

    // The first rotation member whose text is the day's and whose pattern
    // holds its weekday; -1 when none.
    int memberPlanning(const QString &planned, QChar digit) const
    {
        // Members may share a text; the weekday then decides between them, and of two that both
        // fit the earlier one is taken.
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].inRotation && m_entries[i].text == planned && m_entries[i].pattern.contains(digit))
                return i;
        return -1;
    }
    // The first entry with the code; -1 when none.
    int entryWithCode(const QString &code) const
    {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].code == code)
                return i;
        return -1;
    }

    // Makes an entry current from a weekday on.
    void setCurrent(int index, QChar digit)
    {
        // The index is used unchecked, so callers rule out -1 first.
        m_current = index;
        m_working = cutAt(m_entries[index].pattern, digit);
    }
    void cutWorking(QChar digit) { m_working = cutAt(m_working, digit); }
    // The first rotation member from the top of the list, with its full pattern.
    void startAtFirstMember()
    {
        m_current = 0;
        // Loaded here because toRotation does nothing when entry 0 is a member; otherwise next()
        // overwrites it.
        m_working = m_entries[0].pattern;
        toRotation();
    }

    // The move at the end of a day.
    void move(const QDate &date)
    {
        // A weekly rotation changes its member after Sunday, a daily one after each day. On the
        // other days of a weekly rotation the weekday just passed is dropped from the front: after
        // Monday "12345" becomes "2345".
        if (date.dayOfWeek() == 7 || m_daily) {
            next();
        } else if (!m_working.isEmpty() && m_working.front() == weekdayDigit(date)) {
            m_working.remove(0, 1);
        }
        // A forced entry outside the rotation lasts one day, as this goes on to the next member.
        // In a scheme A/B a typed free day is entry 1, so the day after it starts with A (entry 2)
        // and its full pattern.
        toRotation();
    }

private:
    void next()
    {
        // The wrap also serves a scheme with a single member at entry 0: after Sunday the index
        // goes to 1, and toRotation carries it round to 0 again with the pattern renewed for the
        // new week.
        m_current = (m_current + 1) % int(m_entries.size());
        m_working = m_entries[m_current].pattern;
    }
    // Skips the entries outside the rotation (there is always a member).
    void toRotation()
    {
        // The guard ends the search after one round of the list, so it cannot loop forever.
        for (int guard = 0; !m_entries[m_current].inRotation && guard < m_entries.size(); ++guard)
            next();
    }

    QList<Entry> m_entries;
    bool m_daily = false;
    int m_current = 0;
    QString m_working;
};

// The working list of a scheme (entry 0 the scheme, entry 1 the free day,
// the members, the rest of the dictionary).
QList<Entry> workingList(const ShiftScheme &scheme, const ShiftSchemes &schemes, bool daily)
{
    QList<Entry> entries;
    entries.append({scheme.code, scheme.plannedText, false, daily ? scheme.pattern.mid(1) : scheme.pattern, false});
    entries.append({QString::fromUtf16(FreeDayCode), QString(), false, QString(), false});
    if (scheme.plannedText.contains(u'/')) {
        // A part is at first both code and text. One that the dictionary does not know is thus
        // planned as it is written in the scheme, for example "7-15".
        for (const QString &part : scheme.plannedText.split(u'/'))
            entries.append({part, part, true, QString(), false});
    } else {
        entries[0].inRotation = true;
    }
    // Dictionary rows complete an entry already listed; the others are appended outside the
    // rotation, so that a day's typed code can still force them.
    for (const ShiftScheme &row : schemes.rows()) {
        int last = -1;
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].code == row.code)
                last = i;
        if (last >= 0) {
            entries[last].text = row.plannedText;
            entries[last].pattern = row.pattern;
        } else {
            entries.append({row.code, row.plannedText, false, row.pattern, false});
        }
    }
    for (Entry &e : entries) {
        // Eight characters hold one letter and seven weekdays. An empty pattern becomes "1234567";
        // "r" becomes "r12345" and ends as "12345" with skipDaysOff set; "dr" loses its "d" and
        // then goes the same way.
        QString p = e.pattern.left(8);
        // A "d" kept by a scheme's own row is the scheme's daily move, not
        // a weekday: it is read past, so an "r" after it still counts.
        if (p.startsWith(u'd'))
            p.remove(0, 1);
        if (p.isEmpty())
            p = u"1234567"_s;
        else if (p == u"r"_s)
            p = u"r12345"_s;
        if (p.startsWith(u'r')) {
            e.skipDaysOff = true;
            p.remove(0, 1);
        }
        e.pattern = p;
    }
    return entries;
}

// Fills the month from a table with one entry per weekday. Neither the calendar nor the previous
// month plays a part, and days outside the month or the window are left empty with 0 hours.
void buildWeeklyTable(TimeRow &row, const ShiftScheme &scheme, const ShiftSchemes &schemes,
                      const ScheduleWindow &window, int year, int month)
{
    std::array<QString, 7> texts;
    const QStringList parts = scheme.plannedText.split(u'/');
    // At most seven entries, Monday to Sunday; further ones are ignored.
    for (int i = 0; i < 7 && i < parts.size(); ++i) {
        const QString &e = parts[i];
        // A free or blank entry leaves its weekday empty, as does a table that is too short:
        // "7-15/7-15/7-15" plans Monday to Wednesday only.
        if (e == QStringView(FreeDayCode) || e.trimmed().isEmpty())
            continue;
        // An entry is replaced by a scheme's text only when the count is exactly 1; otherwise it
        // is taken literally as the day's text.
        texts[std::size_t(i)] = schemes.count(e) == 1 ? schemes.find(e)->plannedText : e;
    }
    const int days = QDate(year, month, 1).daysInMonth();
    for (int d = 1; d <= DaysPerRow; ++d) {
        TimeDay &day = row.day(d);
        day.HG.clear();
        day.H = 0;
        if (d > days || !window.contains(d))
            continue;
        day.HG = texts[std::size_t(QDate(year, month, d).dayOfWeek() - 1)];
        day.H = plannedHours(day.HG);
    }
}

} // namespace

// Reduces the contracts to one span of days covering all those that touch the month. A contract
// from the 1st to the 10th and another from the 20th to the 25th give 1 to 25. Without such a
// contract the result is the default window.
ScheduleWindow ContractWindow(const QList<ContractPeriod> &contracts, int year, int month)
{
    const QDate first(year, month, 1);
    const QDate last(year, month, first.daysInMonth());
    ScheduleWindow window;
    bool fromFirst = false, toLast = false;
    int minStart = 99, maxEnd = 0;
    for (const ContractPeriod &c : contracts) {
        // An invalid end date means an open-ended contract, which is never dropped for ending too
        // early and counts as reaching the last day.
        if (c.from > last || (c.to.isValid() && c.to < first))
            continue;
        if (c.from <= first)
            fromFirst = true;
        else
            minStart = qMin(minStart, c.from.day());
        if (!c.to.isValid() || c.to >= last)
            toLast = true;
        else
            maxEnd = qMax(maxEnd, c.to.day());
        window.first = 1; // marks a contract found
    }
    if (window.first == 0)
        return {};
    // The starting values 99 and 0 cannot get out: a contract found here has set either fromFirst
    // or minStart, and either toLast or maxEnd.
    window.first = fromFirst ? 1 : minStart;
    window.last = toLast ? first.daysInMonth() : maxEnd;
    return window;
}

// Asks only when the window does not cover the whole month, which includes an employee without a
// contract. "Yes" widens it to all days; "no" keeps it as it is, even when empty.
ScheduleWindow ConfirmScheduleWindow(const ScheduleWindow &window, int year, int month)
{
    const int days = QDate(year, month, 1).daysInMonth();
    if (!window.isEmpty() && window.first <= 1 && window.last >= days)
        return window;
    if (ask(QString::fromUtf16(ContractWindowQuestion)))
        return {1, days};
    return window;
}

// Rewrites the days of the row in place and saves nothing. The calendar must be that of the same
// month; previous may be null, and the rotation then starts at its first member. A month outside 1
// to 12 leaves the row untouched.
void BuildSchedule(TimeRow &row, const TimeRow &calendar, const ShiftSchemes &schemes,
                   const PreviousMonthSchedule *previous, const ScheduleWindow &window)
{
    const int year = row.TMR_ROK;
    const int month = row.effectiveMonth();
    if (month < 1 || month > 12)
        return;
    const QDate firstDay(year, month, 1);
    const int days = firstDay.daysInMonth();

    // The inherited code is written into the row itself, so it is saved with it and the next month
    // can inherit it in turn.
    if (row.TMR_ZMIANA.isEmpty() && previous && !previous->scheme.isEmpty())
        row.TMR_ZMIANA = previous->scheme;

    ShiftScheme scheme{row.TMR_ZMIANA, {}, {}};
    if (const ShiftScheme *found = schemes.find(row.TMR_ZMIANA))
        scheme = *found;
    // The fallback is only for a row without any scheme code, and it is not written into the row.
    // A code missing from the dictionary stays in use with an empty text.
    if (scheme.plannedText.isEmpty() && row.TMR_ZMIANA.isEmpty()) {
        const ShiftScheme *fallback = schemes.find(QString::fromUtf16(FallbackSchemeCode));
        scheme = fallback ? *fallback : ShiftScheme{};
    }

    // Decided before the rotation is built, because a weekly table's text lists weekdays and not
    // members to rotate.
    if (scheme.pattern.startsWith(u't')) {
        buildWeeklyTable(row, scheme, schemes, window, year, month);
        return;
    }

    const bool daily = scheme.pattern.startsWith(u'd');
    Rotation rotation(workingList(scheme, schemes, daily), daily);

    // The member the previous month ended with, moved on over the days it
    // still ran after its last planned day.
    const QDate previousMonth = firstDay.addMonths(-1);
    const int previousDays = previousMonth.daysInMonth();
    bool found = false;
    if (previous) {
        // Looks back from the last day to the 24th for a planned text that a member explains, then
        // replays the moves up to the month's end. Take members A and B, both "12345", with A last
        // planned on Friday 29 March 2024: Friday uses up the "5", Saturday changes nothing,
        // Sunday the 31st moves on to B, and so 1 April starts with B.
        for (int k = previousDays; k >= 24 && !found; --k) {
            const QString &planned = previous->planned[std::size_t(k - 1)];
            if (planned.trimmed().isEmpty())
                continue;
            const QDate date(previousMonth.year(), previousMonth.month(), k);
            const int member = rotation.memberPlanning(planned, weekdayDigit(date));
            if (member < 0)
                continue;
            found = true;
            rotation.setCurrent(member, weekdayDigit(date));
            for (int j = k; j <= previousDays; ++j)
                rotation.move(QDate(previousMonth.year(), previousMonth.month(), j));
        }
    }
    if (!found)
        rotation.startAtFirstMember();
    // Lines the pattern up with the first weekday, so that move() finds the day's digit at the
    // front: in a month starting on Wednesday "12345" becomes "345".
    rotation.cutWorking(weekdayDigit(firstDay));

    for (int d = 1; d <= DaysPerRow; ++d) {
        TimeDay &day = row.day(d);
        if (d > days || !window.contains(d)) {
            day.HG.clear();
            day.H = 0;
            continue;
        }
        const QDate date(year, month, d);
        const QChar digit = weekdayDigit(date);
        if (!day.HG.trimmed().isEmpty()) {
            // A code typed into the day overrides the rotation from this day on. A member's code
            // shifts the rotation to that member, while an entry outside it holds for this day
            // alone.
            const int forced = rotation.entryWithCode(day.HG);
            if (forced >= 0)
                rotation.setCurrent(forced, digit);
        }
        // Cleared only now, since the typed code had to be read first. A day that fails the
        // conditions below stays empty.
        day.HG.clear();
        day.H = 0;
        // In the calendar row HG holds the day's type, not a time range.
        const QString &dayType = calendar.day(d).HG;
        const Entry &member = rotation.current();
        // Types "100" and "0" are never planned, and "2" and "3" are left out only for patterns
        // with "r". A daily rotation ignores the weekday digits, because its members follow each
        // other day by day whatever the weekday.
        if (dayType != u"100"_s && dayType != u"0"_s && member.code != QStringView(FreeDayCode)
            && (rotation.working().contains(digit) || rotation.daily())
            && !(member.skipDaysOff && (dayType == u"2"_s || dayType == u"3"_s))) {
            day.HG = member.text;
            day.H = plannedHours(member.text);
        }
        // Runs for unplanned days too: a free day inside a daily rotation takes up its turn like
        // any other member.
        rotation.move(date);
    }
}

ScheduleWindow EmployeeContractWindow(const QSqlDatabase &db, int employeeId, int year, int month)
{
    const employees::ContractQuery cq =
        employees::BuildContractQuery(db, employees::ContractForm::ValidOverPeriod,
                                      employees::ContractArgs::month(employeeId, year, month),
                                      u"UMO_DATA_OD, UMO_DATA_DO"_s);
    db::Query contracts(db, cq.sql);
    contracts.bind(cq.bindings).exec();
    QList<ContractPeriod> periods;
    while (contracts.next())
        periods.append({contracts.dateValue(u"UMO_DATA_OD"_s), contracts.dateValue(u"UMO_DATA_DO"_s)});
    contracts.finish();
    return ContractWindow(periods, year, month);
}

// Counts the days whose typed plan would be lost. A stored "7-15" counts when the new plan is
// "14-22" or empty; a blank day or an equal text, spaces around it aside, does not.
int ReplacedPlannedDays(const TimeRow &stored, const TimeRow &generated, const ShiftSchemes &schemes)
{
    int days = 0;
    for (int d = 1; d <= DaysPerRow; ++d) {
        const QString before = stored.day(d).HG.trimmed();
        if (before.isEmpty() || before == generated.day(d).HG.trimmed())
            continue;
        // A code typed to force a member is read by the generation, not replaced.
        if (before == QStringView(FreeDayCode) || schemes.find(stored.day(d).HG))
            continue;
        ++days;
    }
    return days;
}

QString ReplacePlannedDaysQuestion(const ReplacedTypedDays &replaced)
{
    return ReplacedDaysQuestion(u"Generowanie"_s, u"wpisany harmonogram"_s, replaced);
}

QString PlanChangedMeanwhileText(const QString &who)
{
    return u"Harmonogram pracownika "_s + who
        + u" zmieniono w trakcie generowania na innym stanowisku: miesiąc pozostawiono bez zmian."_s;
}

// Gathers what BuildSchedule needs for one employee. It may also open the contract window
// question, so it has to be called where a dialog is acceptable. For a month outside 1 to 12 it
// returns defaults without reading or asking.
EmployeeScheduleInputs ReadEmployeeScheduleInputs(const QSqlDatabase &db, const TimeRow &row)
{
    EmployeeScheduleInputs inputs;
    const int year = row.TMR_ROK;
    const int month = row.effectiveMonth();
    if (month < 1 || month > 12)
        return inputs;

    inputs.window = ConfirmScheduleWindow(EmployeeContractWindow(db, row.TMR_IDN, year, month), year, month);

    const QDate previousMonth = QDate(year, month, 1).addMonths(-1);
    if (std::optional<TimeRow> prev =
            TimeRowRepository(db).find(row.TMR_IDN, previousMonth.year(), previousMonth.month())) {
        // Left unset when the employee has no row for that month, which BuildEmployeeSchedule
        // passes on as a null pointer.
        inputs.previous.emplace();
        inputs.previous->scheme = prev->TMR_ZMIANA;
        for (int d = 1; d <= DaysPerRow; ++d)
            inputs.previous->planned[std::size_t(d - 1)] = prev->day(d).HG;
    }
    inputs.schemes = ShiftSchemes::load(db);
    return inputs;
}

void BuildEmployeeSchedule(TimeRow &row, const TimeRow &calendar, const EmployeeScheduleInputs &inputs)
{
    BuildSchedule(row, calendar, inputs.schemes, inputs.previous ? &*inputs.previous : nullptr, inputs.window);
}

// Can ask twice: about the contract window, then about replaced days. The schedule is built on a
// copy, so a refusal (false) leaves the row as it was. The row is not saved here, and an invalid
// month returns true with nothing done.
bool GenerateEmployeeSchedule(const QSqlDatabase &db, TimeRow &row, const TimeRow &calendar)
{
    const int month = row.effectiveMonth();
    if (month < 1 || month > 12)
        return true;
    const EmployeeScheduleInputs inputs = ReadEmployeeScheduleInputs(db, row);
    TimeRow generated = row;
    BuildEmployeeSchedule(generated, calendar, inputs);
    ReplacedTypedDays replaced;
    replaced.add(ReplacedPlannedDays(row, generated, inputs.schemes));
    if (replaced.days > 0 && !askDestructive(ReplacePlannedDaysQuestion(replaced)))
        return false;
    row = std::move(generated);
    return true;
}

// Runs in two passes over the employees: the first asks all questions and works on copies, the
// second writes. A return of false therefore means that nothing was written.
bool GenerateSchedules(const QSqlDatabase &db, int year, int month, const QString &unit, BatchSummary *summary)
{
    if (!IsPeriodMonth(month)) {
        warning(QString::fromUtf16(PeriodMonthErrorText));
        return false;
    }
    const bool allUnits = unit == QStringView(AllUnits);
    if (allUnits && !askDestructive(QString::fromUtf16(AllUnitsScheduleQuestion)))
        return false;

    TimeRowRepository repository(db);
    // The calendar is itself a month row, stored under the company's id in place of an employee's.
    const std::optional<TimeRow> calendar = repository.find(CurrentCompanyId(), year, month);
    if (!calendar) {
        warning(QString::fromUtf16(NoCalendarText));
        return false;
    }

    const db::DateRange range = db::monthRange(year, month);
    const QDate lastDay = range.to.addDays(-1);

    // The employees, each taken once.
    QString sql;
    // With this setting the employees come from contracts valid during the month, otherwise from
    // the register. Both queries use :TYP, but on different columns; :DOD and :DDO exist only in
    // the first, hence the test before binding them.
    if (SystemParameter(74) == u"1"_s) {
        sql = u"SELECT hkontrah.KON_ID FROM zumowy INNER JOIN hkontrah ON zumowy.UMO_KON_ID = hkontrah.KON_ID"
              " WHERE (zumowy.UMO_TYP = :TYP) AND ((zumowy.UMO_DATA_DO IS NULL) OR (zumowy.UMO_DATA_DO >= :DOD))"
              " AND (zumowy.UMO_DATA_OD <= :DDO)"_s;
        if (!allUnits)
            sql += u" AND (hkontrah.KON_STAN = :STAN)"_s;
    } else {
        sql = u"SELECT KON_ID FROM hkontrah WHERE (KON_TYP = :TYP)"_s;
        if (!allUnits)
            sql += u" AND (KON_STAN = :STAN)"_s;
    }
    QList<int> employees;
    {
        db::Query query(db, sql + u" ORDER BY 1"_s);
        query.bind(u":TYP"_s, u"P"_s);
        if (sql.contains(u":DOD"_s))
            query.bind(u":DOD"_s, range.from).bind(u":DDO"_s, lastDay);
        if (!allUnits)
            query.bind(u":STAN"_s, unit);
        query.exec();
        QSet<int> seen;
        while (query.next()) {
            const int id = query.value(0).toInt();
            // The join gives one row per contract, so an employee with two contracts in the month
            // would otherwise be generated twice.
            if (!seen.contains(id)) {
                seen.insert(id);
                employees.append(id);
            }
        }
    }

    // The month's employment contracts of every employee, read once.
    QHash<int, QList<ContractPeriod>> contracts;
    {
        const employees::ContractQuery cq =
            employees::BuildContractQuery(db, employees::ContractForm::ValidOverPeriod,
                                          employees::ContractArgs::month(0, year, month),
                                          u"UMO_KON_ID, UMO_DATA_OD, UMO_DATA_DO"_s);
        db::Query query(db, cq.sql);
        query.bind(cq.bindings).exec();
        while (query.next())
            contracts[query.value(0).toInt()].append(
                {query.dateValue(u"UMO_DATA_OD"_s), query.dateValue(u"UMO_DATA_DO"_s)});
    }

    // The previous month's scheme and planned days of every employee, read once.
    QHash<int, PreviousMonthSchedule> previous;
    {
        const QDate prevMonth = range.from.addMonths(-1);
        QString columns = u"TMR_IDN, TMR_ZMIANA"_s;
        for (int d = 1; d <= DaysPerRow; ++d)
            columns += u", "_s + DayColumn(d, DayField::HG);
        db::Query query(db, u"SELECT "_s + columns + u" FROM ztmr WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC)"_s);
        query.bind(u":ROK"_s, prevMonth.year()).bind(u":MC"_s, prevMonth.month()).exec();
        while (query.next()) {
            PreviousMonthSchedule &p = previous[query.value(0).toInt()];
            p.scheme = query.value(1).toString();
            // Columns 0 and 1 are the id and the scheme, so day 1 is read from column 2.
            for (int d = 1; d <= DaysPerRow; ++d)
                p.planned[std::size_t(d - 1)] = query.value(1 + d).toString();
        }
    }

    const ShiftSchemes schemes = ShiftSchemes::load(db);

    const QSet<int> withRows = repository.ownersWithRows(year, month);

    // Every question comes before anything is written: the contract windows
    // first, then the planned days the schedules would replace, found on
    // copies of the months as stored.
    QList<ScheduleWindow> windows;
    ReplacedTypedDays replaced;
    for (const int employee : std::as_const(employees)) {
        const ScheduleWindow window =
            ConfirmScheduleWindow(ContractWindow(contracts.value(employee), year, month), year, month);
        // One window is appended per employee, before anything that depends on a stored row,
        // because the writing loop finds it by the employee's index.
        windows.append(window);
        if (const std::optional<TimeRow> stored = StoredMonthToCount(repository, withRows, employee, year, month)) {
            TimeRow generated = *stored;
            const auto p = previous.constFind(employee);
            BuildSchedule(generated, *calendar, schemes, p == previous.cend() ? nullptr : &*p, window);
            replaced.add(ReplacedPlannedDays(*stored, generated, schemes));
        }
    }
    // Past the question below, true means that the user agreed to replace typed days, and false
    // that there were none to ask about.
    const bool replaceAgreed = replaced.days > 0;
    if (replaceAgreed && !askDestructive(ReplacePlannedDaysQuestion(replaced)))
        return false;

    // Each month commits on its own; the batch syncs the disk once at its end.
    db::BatchCommits batch(db);
    ProgressRun progress(QString::fromUtf16(ScheduleProgressTitle), int(employees.size()), false);
    for (qsizetype i = 0; i < employees.size(); ++i) {
        const int employee = employees[i];
        progress.step();
        try {
            db::Transaction transaction(db);
            std::optional<TimeRow> row =
                repository.findForWrite(employee, year, month,
                                        withRows.contains(employee) ? TimeRowRepository::RowExpected::Unknown
                                                                    : TimeRowRepository::RowExpected::None);
            if (!row)
                row = TimeRow::create(employee, year, month);
            // Copied because BuildSchedule overwrites the days in place, and the comparison below
            // needs them as just read from the database.
            const TimeRow before = *row;
            const auto p = previous.constFind(employee);
            BuildSchedule(*row, *calendar, schemes, p == previous.cend() ? nullptr : &*p, windows[i]);
            if (!replaceAgreed && ReplacedPlannedDays(before, *row, schemes) > 0) {
                // Typed on another workstation since the question.
                transaction.rollback();
                // The rollback comes first, so that no transaction stays open while the user reads
                // the message.
                warning(PlanChangedMeanwhileText(u"nr "_s + QString::number(employee)));
                continue;
            }
            // The totals depend on the planned days, so they are computed after the schedule is
            // built and before the row is saved.
            RecalcMonthTotals(db, *row);
            repository.save(*row);
            transaction.commit();
            // Counted after the commit, so skipped months are left out. The count is added to what
            // the caller's summary already holds.
            if (summary)
                ++summary->employees;
        } catch (const UnreadableTimeRow &e) {
            // Told once the month's transaction has ended; the others go on.
            warning(SkippedUnreadableMonthText(e));
        }
    }
    batch.finish();
    return true;
}

} // namespace tmr::timerecords
