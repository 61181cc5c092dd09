// The actions of the monthly time card: the buttons that transform the
// shown month (copying and generating the schedule, approving, posting
// absences, booking reader events and work cards) and the column pop-up.

#include "timerecords/time_card/time_card.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "db/transaction.h"
#include "foundation/data/system_parameters.h"
#include "foundation/records/records.h"
#include "foundation/text/rounding.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/absences/absence_posting.h"
#include "timerecords/batch/booking.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/batch/stale_events.h"
#include "timerecords/rows/held_messages.h"
#include "timerecords/rows/time_row_repository.h"
#include "timerecords/work_cards/work_card_booking.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// A time of a planned text ("6", "6:30", "24") on a date.
QDateTime timeOnDay(const QDate &date, const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    const int hours = (colon < 0 ? text : text.left(colon)).trimmed().toInt();
    const int minutes = colon < 0 ? 0 : text.mid(colon + 1).trimmed().toInt();
    // On the clock, as typed: "24" is midnight of the next day even when the
    // clocks change that night.
    const int total = hours * 60 + minutes;
    return QDateTime(date.addDays(total / (24 * 60)), QTime(0, 0).addSecs((total % (24 * 60)) * 60));
}

struct Interval
{
    QDateTime start;
    QDateTime end;
};

// The day's first planned range, when the planned text has one; an end
// before the start lies on the next day.
std::optional<Interval> plannedInterval(const QDate &date, const QString &planned)
{
    const QString first = planned.section(u'+', 0, 0);
    const qsizetype dash = first.indexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    Interval interval{timeOnDay(date, first.left(dash)), timeOnDay(date, first.mid(dash + 1))};
    if (interval.end < interval.start)
        interval.end = interval.end.addDays(1);
    return interval;
}

// Hours of an interval: its whole minutes, to a multiple of 0.1.
double intervalHours(const Interval &interval)
{
    const qint64 minutes = ClockSecondsBetween(interval.start, interval.end) / 60;
    return RoundToStep(double(minutes) / 60.0, 0.1);
}

} // namespace

void TimeCard::copyScheduleToActual()
{
    requireLoaded();
    const int year = m_shownYear;
    const int month = m_shownMonth;
    ScheduleWindow window = EmployeeContractWindow(database(), KON_ID, year, month);
    if (window.isEmpty())
        window = {1, DaysPerRow};
    HeldMessages messages;
    const CoveredDays covered = AbsenceCoveredDays(database(), KON_ID, year, month, messages);
    const int days = daysInMonth();
    for (int d = window.first; d <= std::min(window.last, days); ++d) {
        TimeDay &day = m_month.day(d);
        // Days of absence hours, and days an absence labels without hours,
        // keep what the absence posting wrote.
        if (day.U + day.Z != 0 || covered[d])
            continue;
        BookDayAsPlanned(day, actualNightWindow(d));
    }
    m_monthDirty = true;
    recalc();
    messages.show();
}

bool TimeCard::generateSchedule()
{
    requireLoaded();
    if (!m_month.isStored()) {
        // The row is written with the scheme chosen (and whatever else is
        // pending) and read again.
        m_monthDirty = true;
        reopen();
    }
    if (isApproved()) {
        warning(QString::fromUtf16(ApprovedScheduleText));
        return false;
    }
    const TimeRow before = m_month;
    // "Nie" to replacing planned days typed here keeps the month as it is.
    if (!GenerateEmployeeSchedule(database(), m_month, m_calendar))
        return false;
    // A plan generated under hours already evaluated leaves them as they
    // are, on this save and on a save onto a month changed meanwhile.
    for (int day = 1; day <= DaysPerRow; ++day) {
        if (m_month.day(day).HG != before.day(day).HG || m_month.day(day).H != before.day(day).H)
            m_derived[std::size_t(day - 1)].reset();
    }
    m_monthDirty = true;
    recalc();
    return true;
}

void TimeCard::toggleApproval()
{
    requireLoaded();
    post();
    if (isApproved() || m_month.TMR_DATA_ZATW.isValid()) {
        m_month.TMR_DATA_ZATW = QDateTime();
        m_month.TMR_NICK_ZATW.clear();
        m_monthDirty = true;
        reopen();
        TRYB = 2;
    } else {
        // The workstation's time, to the second; the change stamp takes the
        // server's.
        const QDateTime now = workstationNow();
        m_month.TMR_DATA_ZATW = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        m_month.TMR_NICK_ZATW = wSYSTEM.get(SystemSlot::Nick);
        m_monthDirty = true;
        post();
        TRYB = 1;
    }
    runChecks();
}

void TimeCard::postAbsences()
{
    requireLoaded();
    post();
    HeldMessages messages;
    {
        // The posting writes the yearly row at once.
        db::Transaction transaction(database());
        TimeRow month = m_month;
        month.TMR_IDN = KON_ID;
        month.TMR_ROK = m_shownYear;
        month.TMR_MC = m_shownMonth;
        if (PostAbsencesToMonth(database(), month, messages)) {
            m_month = month;
            m_monthDirty = true;
        }
        std::optional<TimeRow> year = repository().find(KON_ID, m_shownYear, 0);
        transaction.commit();
        if (year)
            m_year = *year;
    }
    recalc();
    messages.show();
}

void TimeCard::bookReaderEvents()
{
    requireLoaded();
    const QDate first(m_shownYear, m_shownMonth, 1);
    const QDate last = first.addMonths(1).addDays(-1);

    std::vector<ReaderEvent> events;
    {
        db::Query query(database(), u"SELECT ZCZ_ID, ZCZ_KON_ID, ZCZ_IDN, ZCZ_TYP, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_BLAD"
                              " FROM zczytnik WHERE (ZCZ_KON_ID = :ID) AND (ZCZ_TYP = 1)"
                              " AND (ZCZ_CZASOD >= :DATAOD) AND (ZCZ_CZASOD < :DATADO)"
                              " ORDER BY ZCZ_CZASOD, ZCZ_ID"_s);
        query.bind(u":ID"_s, KON_ID).bind(u":DATAOD"_s, first).bind(u":DATADO"_s, last.addDays(1)).exec();
        while (query.next())
            events.push_back(ReaderEventFromRow(query));
    }

    HeldMessages messages;
    std::vector<ReaderEvent> closed;
    for (const ReaderEvent &event : events) {
        if (!event.isReadable()) {
            messages.add(MessageKind::Warning, UnreadableReaderEventText(event));
            continue;
        }
        if (event.isOpen())
            continue;
        // As in the import: an impossible exit books nothing.
        if (const QString implausible = ImplausibleReaderEventText(event); !implausible.isEmpty())
            messages.add(MessageKind::Warning, implausible);
        else
            closed.push_back(event);
    }

    // The days are joined as the import joins them; the card's own handler
    // then evaluates each written day.
    TimeRow joined = m_month;
    joined.TMR_ROK = m_shownYear;
    joined.TMR_MC = m_shownMonth;
    for (const int d : JoinReaderEvents(joined, closed, m_employee.night)) {
        TimeDay &day = m_month.day(d);
        day.C1 = joined.day(d).C1;
        day.TYP = joined.day(d).TYP;
        writeActual(d, joined.day(d).CG);
    }
    recalc();
    post();
    messages.show();
}

void TimeCard::bookWorkCards()
{
    requireLoaded();
    if (wSYSTEM.get(SystemSlot::SiteVariant) == QStringView(TaskHoursVariant)) {
        bookTaskHours();
        return;
    }
    HeldMessages messages;
    m_month.TMR_IDN = KON_ID;
    BookWorkCards(database(), m_month, m_employee.number, ReaderModuleInUse(), messages);
    m_monthDirty = true;
    recalc();
    messages.show();
}

void TimeCard::bookTaskHours()
{
    const QDate first(m_shownYear, m_shownMonth, 1);
    const int days = daysInMonth();
    HeldMessages messages;
    const CoveredDays covered = AbsenceCoveredDays(database(), KON_ID, m_shownYear, m_shownMonth, messages);

    // The month's task rows by day of their start.
    std::vector<std::vector<Interval>> tasks(std::size_t(days) + 1);
    {
        db::Query query(database(), u"SELECT UPR_OD, UPR_DO FROM zprze"
                              " WHERE UPR_TYP = 2 AND UPR_KON_ID = :KON_ID AND NOT (UPR_OD = UPR_DO)"
                              " AND UPR_OD >= :DATAOD AND UPR_OD < :DATADO ORDER BY UPR_OD"_s);
        query.bind(u":KON_ID"_s, KON_ID).bind(u":DATAOD"_s, first).bind(u":DATADO"_s, first.addMonths(1)).exec();
        while (query.next()) {
            const Interval task{query.dateTimeValue(u"UPR_OD"_s), query.dateTimeValue(u"UPR_DO"_s)};
            if (task.start.isValid() && task.end.isValid())
                tasks[std::size_t(task.start.date().day())].push_back(task);
        }
    }

    m_month.TMR_AD = false;
    m_month.TMR_AG = 0;
    m_month.TMR_AW = Money();
    m_month.TMR_DG = 0;
    m_month.TMR_DW = Money();
    for (int d = 1; d <= days; ++d) {
        // A day of an absence keeps what the absence posting wrote.
        if (covered[d])
            continue;
        TimeDay &day = m_month.day(d);
        day.C1 = day.C2 = day.C3 = day.C4 = day.C5 = 0;
        if (!day.CG.isEmpty() && day.CG.at(0).isDigit())
            day.CG.clear();

        const QDate date = first.addDays(d - 1);
        std::optional<Interval> current = plannedInterval(date, day.HG);
        for (const Interval &task : tasks[std::size_t(d)]) {
            if (current && task.start <= current->end && task.end >= current->start) {
                current->start = std::min(current->start, task.start);
                current->end = std::max(current->end, task.end);
                continue;
            }
            if (current)
                day.C1 += intervalHours(*current);
            current = task;
        }
        if (current) {
            m_month.TMR_AD = true;
            day.C1 += intervalHours(*current);
            day.CG = current->start.toString(u"hh:mm"_s) + u'-' + current->end.toString(u"hh:mm"_s);
            day.C2 = std::max(day.C1 - day.H, 0.0);
        }
    }
    m_monthDirty = true;
    recalc();
    messages.show();
}

void TimeCard::copyIntoColumn(DayField column, DayField source)
{
    requireLoaded();
    if (column != DayField::C4 && column != DayField::C5 && column != DayField::C6)
        return;
    for (int d = 1; d <= DaysPerRow; ++d) {
        TimeDay &day = m_month.day(d);
        const double value = source == DayField::H ? day.H : day.C1;
        (column == DayField::C4 ? day.C4 : column == DayField::C5 ? day.C5 : day.C6) = value;
    }
    m_monthDirty = true;
    recalc();
}

void TimeCard::reopen()
{
    requireLoaded();
    post();
    load(KON_ID, m_shownYear, m_shownMonth, false);
}

} // namespace tmr::timerecords
