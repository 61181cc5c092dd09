#include "timerecords/reader_import.h"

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
#include "timerecords/held_messages.h"
#include "timerecords/month_totals.h"
#include "timerecords/night_window.h"
#include "timerecords/stale_events.h"
#include "timerecords/time_row_repository.h"

#include <QHash>

#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The snapping zones of parameters 52 to 55, in hours.
struct SnapZones
{
    double entryBefore = 0;
    double entryAfter = 0;
    double exitBefore = 0;
    double exitAfter = 0;
};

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
        const QString &planned = m_row.day(d).HG;
        if (!planned.isEmpty()) {
            const qsizetype dash = planned.indexOf(u'-');
            const QString startText = dash < 0 ? QString() : planned.left(dash);
            const QString endText = planned.mid(dash + 1, 20);
            const double plannedStart = TimeToHours(startText);
            const double plannedEnd = TimeToHours(endText);
            const double entry = TimeToHours(entryText);
            const double exit = TimeToHours(exitText);
            const SnapZones &z = m_settings.zones;
            if (plannedStart - z.entryBefore < entry && entry < plannedStart + z.entryAfter)
                entryText = startText;
            if (plannedEnd - z.exitBefore < exit && exit < plannedEnd + z.exitAfter)
                exitText = endText;
        }
        if (entryDate == exitDate && TimeToHours(exitText) < TimeToHours(entryText))
            exitText = entryText;

        // An exit at midnight (as read, or snapped to a planned end of 0)
        // would count nothing after the entry: it is the entry day's end.
        const bool exitAtMidnight = TimeToHours(exitText) == 0;

        // A whole day or more, or an exit late on the next day: split by
        // days. The length is counted on the clock, as the ranges are, so an
        // event over the night the clocks change is split like any other.
        const bool longEvent = event.ZCZ_CZASDO > QDateTime(entryDate.addDays(1), QTime(23, 0))
            || ClockSecondsBetween(event.ZCZ_CZASOD, event.ZCZ_CZASDO) >= 24 * 3600;
        if (longEvent) {
            // Day by day, the exit's day closing it; an exit at midnight
            // ends the day before at 24. Days past the month are not ours.
            const QDate lastDate = exitAtMidnight ? exitDate.addDays(-1) : exitDate;
            for (QDate date = entryDate; date <= lastDate && date <= m_monthEnd; date = date.addDays(1)) {
                const QString range = (date == entryDate ? entryText : u"0"_s)
                    + (date == exitDate ? u"-"_s + exitText : u"-24"_s);
                TimeDay &day = m_row.day(date.day());
                // An earlier range of the entry's day stays beside this one,
                // so its hours are not lost.
                if (date == entryDate && !day.CG.isEmpty())
                    day.CG += u'+' + range;
                else
                    day.CG = range;
                evaluate(day);
                m_currentDay = date.day();
            }
        } else {
            // Only an event that crossed midnight ends at 24: on one day an
            // exit snapped to 0 leaves the range empty.
            if (exitAtMidnight && exitDate > entryDate)
                exitText = u"24:00"_s;
            TimeDay &day = m_row.day(d);
            const QString range = entryText + u'-' + exitText;
            day.CG = day.CG.isEmpty() ? range : day.CG + u'+' + range;
            evaluate(day);
        }

        QString flags = u"  "_s;
        if (event.ZCZ_BLAD == 11 || event.ZCZ_BLAD == 111)
            flags[1] = u'1';
        if (event.ZCZ_BLAD > 99)
            flags[0] = u'1';
        m_row.day(m_currentDay).TYP = flags;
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
};

} // namespace

QString UnreadableReaderEventText(const ReaderEvent &event)
{
    return u"Pominięto zdarzenie czytnika nr "_s + QString::number(event.ZCZ_ID) + u" ("_s + event.unreadableColumn
        + u"): "_s + invalidDateText(event.unreadableValue);
}

bool ImportReaderEvents(const QSqlDatabase &db, const QDate &from, const QDate &to)
{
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
        {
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
                    continue;
                }
                if (event.isOpen() && !CloseStalePresenceEvent(db, event, now))
                    continue;
                if (!row) {
                    row = repository.find(employee, year, month);
                    if (!row)
                        row = TimeRow::create(employee, year, month);
                    const auto own = ownWindows.value(employee, {0.0, 0.0});
                    const NightWindow window = own.first > 0 && own.second > 0
                        ? NightWindow::fromHours(own.first, own.second)
                        : settings.programWindow;
                    import.emplace(*row, settings, window, monthEnd);
                }
                import->add(event);
            }
            if (row) {
                RecalcMonthTotals(db, *row);
                repository.save(*row);
            }
            transaction.commit();
        }
        messages.show();
    }
    batch.finish();
    return true;
}

} // namespace tmr::timerecords
