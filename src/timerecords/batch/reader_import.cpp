#include "timerecords/batch/reader_import.h"

#include "db/batch_commits.h"
#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/progress.h"
#include "foundation/data/server_now.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/time_ranges.h"
#include "platform/messages.h"
#include "timerecords/presence/event_ranges.h"
#include "timerecords/rows/held_messages.h"
#include "timerecords/rows/month_totals.h"
#include "timerecords/rows/night_window.h"
#include "timerecords/batch/stale_events.h"
#include "timerecords/rows/time_row_repository.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

double zoneHours(int parameter)
{
    return TimeToHours(u"0:"_s + SystemParameter(parameter));
}

// What the import reads once per run.
struct ImportSettings
{
    NightWindow programWindow;
    int mode = 0;
    SnapZones zones;
};

QString timeText(const QDateTime &moment)
{
    return moment.time().toString(u"hh:mm"_s);
}

// The events of the range, read whole before anything is written.
std::vector<ReaderEvent> readEvents(const QSqlDatabase &db, const QDate &from, const QDate &to)
{
    db::Query query(db, u"SELECT ZCZ_ID, ZCZ_KON_ID, ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD"
                        " FROM zczytnik WHERE (ZCZ_CZASOD >= :DATAOD) AND (ZCZ_CZASOD < :DATADO) AND (ZCZ_TYP = 1)"
                        " ORDER BY ZCZ_KON_ID, ZCZ_CZASOD, ZCZ_ID"_s);
    query.bind(u":DATAOD"_s, from).bind(u":DATADO"_s, to.addDays(1)).exec();
    std::vector<ReaderEvent> events;
    while (query.next())
        events.push_back(ReaderEventFromRow(query));
    return events;
}

// The own night windows of the employees (KON_CRM3, KON_CRM4), read once.
QHash<int, std::pair<double, double>> readOwnNightWindows(const QSqlDatabase &db)
{
    db::Query query(db, u"SELECT KON_ID, KON_CRM3, KON_CRM4 FROM hkontrah WHERE KON_TYP = :TYP"_s);
    query.bind(u":TYP"_s, u"P"_s).exec();
    QHash<int, std::pair<double, double>> windows;
    while (query.next()) {
        // Whole hours.
        const double start = std::trunc(query.value(1).toDouble());
        const double end = std::trunc(query.value(2).toDouble());
        if (start > 0 || end > 0)
            windows.insert(query.value(0).toInt(), {start, end});
    }
    return windows;
}

// Writes one employee's events into the month row.
class EmployeeImport
{
public:
    EmployeeImport(TimeRow &row, const ImportSettings &settings, const NightWindow &window, const QDate &monthEnd)
        : m_row(row)
        , m_settings(settings)
        , m_window(window)
        , m_monthEnd(monthEnd)
    {
    }

    void add(const ReaderEvent &event)
    {
        const QDate entryDate = event.ZCZ_CZASOD.date();
        const QDate exitDate = event.ZCZ_CZASDO.date();
        const int d = entryDate.day();
        if (d != m_currentDay) {
            m_currentDay = d;
            m_row.day(d).CG.clear();
        }

        QString entryText = timeText(event.ZCZ_CZASOD);
        QString exitText = timeText(event.ZCZ_CZASDO);
        SnapToPlanned(m_row.day(d).HG, m_settings.zones, &TimeToHours, entryText, exitText);
        if (entryDate == exitDate && TimeToHours(exitText) < TimeToHours(entryText))
            exitText = entryText;

        // An exit at midnight (as read, or snapped to a planned end of 0)
        // would count nothing after the entry: it is the entry day's end.
        const bool exitAtMidnight = TimeToHours(exitText) == 0;

        // A whole day or more, or an exit late on the next day: split by
        // days; days past the month are not ours.
        if (IsLongEvent(event.ZCZ_CZASOD, event.ZCZ_CZASDO)) {
            for (const EventDayRange &part :
                 SplitEventByDays(entryDate, entryText, exitDate, exitText, m_monthEnd, &TimeToHours)) {
                TimeDay &day = m_row.day(part.date.day());
                // An earlier range of the entry's day stays beside this one,
                // so its hours are not lost.
                if (part.date == entryDate && !day.CG.isEmpty())
                    day.CG += u'+' + part.range;
                else
                    day.CG = part.range;
                m_changed[part.date.day()] = true;
                m_currentDay = part.date.day();
            }
        } else {
            // Only an event that crossed midnight ends at 24: on one day an
            // exit snapped to 0 leaves the range empty.
            if (exitAtMidnight && exitDate > entryDate)
                exitText = u"24:00"_s;
            TimeDay &day = m_row.day(d);
            if (!day.CG.isEmpty())
                day.CG += u'+';
            day.CG += entryText + u'-' + exitText;
            m_changed[d] = true;
        }

        QString flags = u"  "_s;
        if (event.ZCZ_BLAD == 11 || event.ZCZ_BLAD == 111)
            flags[1] = u'1';
        if (event.ZCZ_BLAD > 99)
            flags[0] = u'1';
        m_row.day(m_currentDay).TYP = flags;
    }

    // Evaluates each day the events changed, once: a day's figures follow
    // from its final ranges, so the work stays linear in the events.
    void finish()
    {
        for (int d = 1; d <= DaysPerRow; ++d) {
            if (m_changed[d])
                evaluate(m_row.day(d));
            m_changed[d] = false;
        }
    }

private:
    void evaluate(TimeDay &day) const
    {
        const TimeRangeSum sum = SumTimeRanges(day.CG, m_window.start, m_window.end);
        day.C1 = sum.total;
        day.C4 = sum.inWindow;
        const int mode = m_settings.mode;
        if (mode >= settlement::InDay && mode <= settlement::EveryFourMonths) {
            day.C2 = 0;
            day.C3 = 0;
            if (mode == settlement::InDay && day.C1 > day.H) {
                const double excess = day.C1 - day.H;
                // Work on a day without a schedule is paid at 100 %.
                if (day.H != 0)
                    day.C2 = excess;
                else
                    day.C3 = excess;
            }
        }
    }

    TimeRow &m_row;
    const ImportSettings &m_settings;
    NightWindow m_window;
    QDate m_monthEnd;
    int m_currentDay = 0;
    std::array<bool, DaysPerRow + 1> m_changed{};
};

// The night window of an employee: his own when both hours are set.
NightWindow importNightWindow(const QHash<int, std::pair<double, double>> &ownWindows, int employee,
                           const ImportSettings &settings)
{
    const auto own = ownWindows.value(employee, {0.0, 0.0});
    return own.first > 0 && own.second > 0 ? NightWindow::fromHours(own.first, own.second) : settings.programWindow;
}

// The days of a month whose stored actual time the import would replace:
// not empty before, and not the ranges the events write.
int importReplacedDays(const TimeRow &stored, const TimeRow &imported)
{
    int days = 0;
    for (int d = 1; d <= DaysPerRow; ++d) {
        const QString before = stored.day(d).CG.trimmed();
        if (!before.isEmpty() && before != imported.day(d).CG.trimmed())
            ++days;
    }
    return days;
}

// The typed days the import would replace, found by importing the events
// into copies of the months as stored, before anything is written: an open
// event counts as the closer would close it, the events the import skips
// count nothing. A month that cannot be read is left to the import, which
// reports it.
ReplacedTypedDays countImportReplacedDays(const QSqlDatabase &db, TimeRowRepository &repository,
                                    const std::vector<ReaderEvent> &events, const ImportSettings &settings,
                                    const QHash<int, std::pair<double, double>> &ownWindows,
                                    const QSet<int> &withRows, int year, int month, const QDate &monthEnd,
                                    const QDateTime &now)
{
    ReplacedTypedDays replaced;
    std::size_t i = 0;
    while (i < events.size()) {
        const int employee = events[i].ZCZ_KON_ID;
        std::size_t end = i;
        while (end < events.size() && events[end].ZCZ_KON_ID == employee)
            ++end;
        if (const std::optional<TimeRow> stored = StoredMonthToCount(repository, withRows, employee, year, month)) {
            TimeRow imported = *stored;
            EmployeeImport import(imported, settings, importNightWindow(ownWindows, employee, settings), monthEnd);
            for (std::size_t k = i; k < end; ++k) {
                ReaderEvent event = events[k];
                if (!event.isReadable())
                    continue;
                if (event.isOpen()) {
                    const std::optional<QDateTime> exit = StaleEventClosingExit(db, event, now);
                    if (!exit)
                        continue;
                    event.ZCZ_CZASDO = *exit;
                    event.ZCZ_BLAD += ClosedByProgram;
                }
                if (ImplausibleReaderEvent(event) == ImplausibleExit::None)
                    import.add(event);
            }
            import.finish();
            replaced.add(importReplacedDays(*stored, imported));
        }
        i = end;
    }
    return replaced;
}

} // namespace

QString ImportReplacesTypedDaysQuestion(const ReplacedTypedDays &replaced)
{
    return ReplacedDaysQuestion(u"Import"_s, u"wpisany czas pracy"_s, replaced);
}

ImplausibleExit ImplausibleReaderEvent(const ReaderEvent &event)
{
    if (!event.isReadable() || event.isOpen())
        return ImplausibleExit::None;
    const qint64 seconds = ClockSecondsBetween(event.ZCZ_CZASOD, event.ZCZ_CZASDO);
    if (seconds < 0)
        return ImplausibleExit::BeforeEntry;
    if (seconds > qint64(MaxReaderEventHours) * 3600)
        return ImplausibleExit::TooLong;
    return ImplausibleExit::None;
}

QString ImplausibleReaderEventText(const ReaderEvent &event)
{
    const ImplausibleExit implausible = ImplausibleReaderEvent(event);
    if (implausible == ImplausibleExit::None)
        return {};
    const QString start = u"Pominięto zdarzenie czytnika nr "_s + QString::number(event.ZCZ_ID) + u": wyjście "_s
        + event.ZCZ_CZASDO.toString(u"yyyy-MM-dd hh:mm"_s);
    const QString entry = u"wejście "_s + event.ZCZ_CZASOD.toString(u"yyyy-MM-dd hh:mm"_s) + u'.';
    if (implausible == ImplausibleExit::BeforeEntry)
        return start + u" jest wcześniejsze niż "_s + entry;
    return start + u" jest o ponad "_s + QString::number(MaxReaderEventHours) + u" godzin późniejsze niż "_s + entry;
}

QString UnreadableReaderEventText(const ReaderEvent &event)
{
    return u"Pominięto zdarzenie czytnika nr "_s + QString::number(event.ZCZ_ID) + u" ("_s + event.unreadableColumn
        + u"): "_s + invalidDateText(event.unreadableValue);
}

bool ImportReaderEvents(const QSqlDatabase &db, const QDate &from, const QDate &to, BatchSummary *summary)
{
    BatchSummary counted;
    if (from.year() != to.year() || from.month() != to.month()) {
        warning(QString::fromUtf16(ImportOneMonthText));
        return false;
    }

    const QDateTime now = ServerNow();
    ImportSettings settings;
    settings.programWindow = ProgramNightWindow(NightHoursReading::TimeToHours);
    settings.mode = OvertimeSettlementMode();
    settings.zones = {zoneHours(52), zoneHours(53), zoneHours(54), zoneHours(55)};
    const int year = from.year();
    const int month = from.month();
    const QDate monthEnd = db::monthRange(year, month).to.addDays(-1);

    std::vector<ReaderEvent> events = readEvents(db, from, to);
    const QHash<int, std::pair<double, double>> ownWindows = readOwnNightWindows(db);
    TimeRowRepository repository(db);
    const QSet<int> withRows = repository.ownersWithRows(year, month);

    // Asked before anything is written (the closer too), "Nie" the default.
    const ReplacedTypedDays replaced =
        countImportReplacedDays(db, repository, events, settings, ownWindows, withRows, year, month, monthEnd, now);
    if (replaced.days > 0 && !askDestructive(ImportReplacesTypedDaysQuestion(replaced)))
        return false;

    // Each month commits on its own; the batch syncs the disk once at its end.
    db::BatchCommits batch(db);
    ProgressRun progress(QString::fromUtf16(ImportProgressTitle), int(events.size()), false);
    std::size_t i = 0;
    while (i < events.size()) {
        const int employee = events[i].ZCZ_KON_ID;
        std::size_t end = i;
        while (end < events.size() && events[end].ZCZ_KON_ID == employee)
            ++end;

        HeldMessages messages;
        const BatchSummary before = counted;
        try {
            db::Transaction transaction(db);
            std::optional<TimeRow> row;
            std::optional<EmployeeImport> import;
            for (; i < end; ++i) {
                progress.step();
                ReaderEvent &event = events[i];
                // An entry or exit that cannot be read is neither open nor
                // closed: the event is left as stored and reported.
                if (!event.isReadable()) {
                    messages.add(MessageKind::Warning, UnreadableReaderEventText(event));
                    ++counted.skippedEvents.unreadable;
                    continue;
                }
                if (event.isOpen() && !CloseStalePresenceEvent(db, event, now)) {
                    ++counted.skippedEvents.open;
                    continue;
                }
                // An exit before the entry, or implausibly long after it,
                // books nothing.
                if (const ImplausibleExit implausible = ImplausibleReaderEvent(event);
                    implausible != ImplausibleExit::None) {
                    messages.add(MessageKind::Warning, ImplausibleReaderEventText(event));
                    ++(implausible == ImplausibleExit::BeforeEntry ? counted.skippedEvents.exitBeforeEntry
                                                                   : counted.skippedEvents.tooLong);
                    continue;
                }
                if (!row) {
                    row = repository.findForWrite(employee, year, month,
                                                  withRows.contains(employee)
                                                      ? TimeRowRepository::RowExpected::Unknown
                                                      : TimeRowRepository::RowExpected::None);
                    if (!row)
                        row = TimeRow::create(employee, year, month);
                    import.emplace(*row, settings, importNightWindow(ownWindows, employee, settings), monthEnd);
                }
                import->add(event);
                ++counted.events;
            }
            if (row) {
                import->finish();
                RecalcMonthTotals(db, *row);
                repository.save(*row);
            }
            transaction.commit();
            if (row)
                ++counted.employees;
        } catch (const UnreadableTimeRow &e) {
            // The month and its events are left as stored; the others go on.
            counted = before;
            messages = HeldMessages();
            messages.add(MessageKind::Warning, SkippedUnreadableMonthText(e));
            i = end;
        }
        messages.show();
    }
    batch.finish();
    if (summary)
        *summary = counted;
    return true;
}

QList<int> JoinReaderEvents(TimeRow &row, const std::vector<ReaderEvent> &events, const NightWindow &window)
{
    ImportSettings settings;
    settings.programWindow = window;
    settings.mode = OvertimeSettlementMode();
    settings.zones = {zoneHours(52), zoneHours(53), zoneHours(54), zoneHours(55)};
    const QDate monthEnd = db::monthRange(row.TMR_ROK, row.TMR_MC).to.addDays(-1);
    EmployeeImport import(row, settings, window, monthEnd);
    QList<int> days;
    for (const ReaderEvent &event : events) {
        import.add(event);
        const QDate last = IsLongEvent(event.ZCZ_CZASOD, event.ZCZ_CZASDO)
            ? std::min(event.ZCZ_CZASDO.date(), monthEnd)
            : event.ZCZ_CZASOD.date();
        for (QDate date = event.ZCZ_CZASOD.date(); date <= last; date = date.addDays(1))
            if (!days.contains(date.day()))
                days.append(date.day());
    }
    import.finish();
    std::sort(days.begin(), days.end());
    return days;
}

} // namespace tmr::timerecords
