/*
 * Writes two attendance reports through a line printer. One takes a single moment, picks the
 * employees whose schedule has them at work and sorts them into vacation, sickness, present and
 * absent, naming the absent; the other prints a month table of planned and worked hours, overtime
 * and breaks. Both collect the clock records in one query beforehand and look each employee up in
 * the resulting set or hash. The first report leaves the printer to EndPresenceAtMoment, whereas
 * the monthly one stops it itself.
 */
#include "modulelib/presence_reports.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/number_mask.h"
#include "foundation/print/line_printer.h"
#include "foundation/print/table_printer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/progress.h"
#include "foundation/text/rounding.h"
#include "foundation/text/text_helpers.h"
#include "foundation/text/time_ranges.h"
#include "platform/messages.h"
#include "timerecords/schema.h"

#include <QHash>
#include <QSet>

#include <optional>

#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::modulelib {

namespace {

using timerecords::DayColumn;
using timerecords::DayField;

// Start and end hours of a schedule read from its first "-".
struct ScheduleHours
{
    double start = 0;
    double end = 0;
};

// Splits at the first dash: "6:00-14:00" gives the hours of "6:00" and "14:00". A text without a
// dash, such as a code, gives no range.
std::optional<ScheduleHours> FirstRange(const QString &schedule)
{
    const qsizetype dash = schedule.indexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    return ScheduleHours{TimeToHours(schedule.left(dash)), TimeToHours(schedule.mid(dash + 1, 20))};
}

// Decimal hours of a moment's "hh:nn", rounded to a multiple of 0.05.
double BreakClock(const QDateTime &time)
{
    // 0.05 hours are 3 minutes, so a break's length comes out in steps of 3 minutes.
    return RoundToStep(TimeToHours(formatShortTime(time.time())), 0.05);
}

// The month table: every line 140 characters.
constexpr int TableWidth = 140;
constexpr int NameWidth = 35;
// The number and name columns with their borders take 1 + 4 + 1 + 35 + 1 = 42 characters and seven
// cells of 13 + 1 take 98, together 140. A changed width also moves the fixed positions used in
// PrintMonthlyPresence.
constexpr int CellWidth = 13;
constexpr int CellCount = 7;
const QString HoursMask = u"##9,99"_s;

// Filled with '-' it is a ruling line, filled with blanks the empty row that the values are laid
// over.
QString TableRow(QChar fill)
{
    QString line = u"|"_s + RepeatChar(fill, 4) + u"|"_s + RepeatChar(fill, NameWidth) + u"|"_s;
    for (int i = 0; i < CellCount; ++i)
        line += RepeatChar(fill, CellWidth) + u"|"_s;
    return line;
}

// The service ("0") and private (any other kind, none included) break hours
// of one employee.
struct BreakTotals
{
    double service = 0;
    double personal = 0;
};

// The breaks (type 2) of every employee that started in the month.
QHash<int, BreakTotals> MonthBreaks(const QSqlDatabase &db, int year, int month)
{
    QHash<int, BreakTotals> totals;
    if (month < 1 || month > 12)
        return totals;   // no such month: no breaks (the table is empty too)
    // The upper bound is exclusive and only the start is tested, so a break running past the
    // month's end counts wholly in the month it began.
    const db::DateRange range = db::monthRange(year, month);
    db::Query query(db, u"SELECT ZCZ_KON_ID, ZCZ_CZASOD, ZCZ_CZASDO, ZCZ_ZMIANA FROM zczytnik"
                        " WHERE (ZCZ_TYP = 2) AND (ZCZ_CZASOD >= :OD) AND (ZCZ_CZASOD < :DO)"_s);
    query.bind(u":OD"_s, QDateTime(range.from, QTime(0, 0))).bind(u":DO"_s, QDateTime(range.to, QTime(0, 0))).exec();
    while (query.next()) {
        const double hours = BreakHours(query.dateTimeValue(u"ZCZ_CZASOD"_s), query.dateTimeValue(u"ZCZ_CZASDO"_s));
        const QVariant kind = query.value(u"ZCZ_ZMIANA"_s);
        BreakTotals &employee = totals[query.value(u"ZCZ_KON_ID"_s).toInt()];
        // The null test is needed because a null kind would convert to 0 and be counted as
        // service.
        if (!kind.isNull() && kind.toInt() == 0)
            employee.service += hours;
        else
            employee.personal += hours;
    }
    return totals;
}

} // namespace

// Times are decimal hours and both ends of a shift are inclusive. With "22:00-6:00" yesterday, a
// moment of 5 or exactly 6 is due whatever today's text says; 6.5 depends on today's range alone.
bool DueAtWork(const QString &previousDaySchedule, const QString &todaySchedule, double moment)
{
    // Yesterday's shift carries over only when it runs past midnight; its
    // end is then above 0:00, so a moment of 0:00 alone makes nobody due.
    double carryOver = 0;
    if (const std::optional<ScheduleHours> previous = FirstRange(previousDaySchedule))
        if (previous->end < previous->start)
            carryOver = previous->end;
    if (carryOver > 0 && moment <= carryOver)
        return true;
    const std::optional<ScheduleHours> today = FirstRange(todaySchedule);
    if (!today)
        return false;
    // A shift past midnight counts up to 24 here. Its remaining hours are found when the next day
    // is asked for, with this schedule as the previous one.
    const double end = today->end < today->start ? 24.0 : today->end;
    return today->start <= moment && moment <= end;
}

double BreakHours(const QDateTime &start, const QDateTime &end)
{
    const double in = BreakClock(start);
    double out = BreakClock(end);
    // Only clock times are compared, not dates. From 23:30 to 0:15 the end lies 23.25 below the
    // start, so it becomes 24.25 and the break 0.75 hours. An end at most 5 hours below the start,
    // as from 12:00 to 11:00, gives 0 instead of 23.
    if (out < in)
        out = in - out <= 5 ? in : out + 24;
    return out - in;
}

QString PresenceAtMomentTitle(const QString &dateText, const QString &hourText)
{
    return u"Raport obecności w pracy w dniu : "_s + dateText + u" o godzinie : "_s + hourText;
}

// The moment selects the clock records and the month row, while hourText is what the schedules are
// tested against, so the caller must pass the same time in both. The date text is only printed.
PresenceCounts WritePresenceAtMoment(const QSqlDatabase &db, TDRUK &printer, const QDateTime &moment,
                                     const QString &dateText, const QString &hourText)
{
    printer.START(PresenceAtMomentTitle(dateText, hourText), false, 1, 0, true);
    const double hour = TimeToHours(hourText);
    const QDate date = moment.date();
    const int day = date.day();

    // The employees present at the moment, read once for all.
    QSet<int> present;
    {
        // A record without an end counts as present however long ago it started; one ending
        // exactly at the moment counts too.
        db::Query query(db, u"SELECT DISTINCT ZCZ_KON_ID FROM zczytnik WHERE (ZCZ_TYP = 1) AND (ZCZ_CZASOD <= :CZAS1)"
                            " AND ((ZCZ_CZASDO IS NULL) OR (ZCZ_CZASDO >= :CZAS2))"_s);
        query.bind(u":CZAS1"_s, moment).bind(u":CZAS2"_s, moment).exec();
        while (query.next())
            present.insert(query.value(0).toInt());
    }

    // The previous day of day 1 lies in another month row: no carry-over.
    const QString previousDay = day > 1 ? DayColumn(day - 1, DayField::HG) + u" AS HGP"_s : u"'0' AS HGP"_s;
    // The day's columns have a different name each day, so they get fixed aliases for the reading
    // loop. The '0' selected on day 1 has no dash, so FirstRange finds no shift in it.
    db::Query rows(db, u"SELECT KON_NAZWA1, KON_NAZWA2, TMR_IDN, "_s + DayColumn(day, DayField::HG) + u" AS HG, "_s
                           + DayColumn(day, DayField::U) + u" AS U, "_s + DayColumn(day, DayField::Z) + u" AS Z, "_s
                           + previousDay
                           + u" FROM ztmr INNER JOIN hkontrah ON TMR_IDN = KON_ID AND KON_TYP = :TYP"
                             " WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC)"
                             " ORDER BY KON_NAZWA1, KON_NAZWA2, TMR_IDN"_s);
    rows.bind(u":TYP"_s, u"P"_s).bind(u":ROK"_s, date.year()).bind(u":MC"_s, date.month()).exec();

    struct Row
    {
        int employee = 0;
        QString name, today, previous;
        double vacation = 0, sickness = 0;
    };
    std::vector<Row> employees;
    // The values fill Row by position, so their order must follow its members.
    while (rows.next())
        employees.push_back({rows.value(u"TMR_IDN"_s).toInt(),
                             rows.value(u"KON_NAZWA1"_s).toString() + u' ' + rows.value(u"KON_NAZWA2"_s).toString(),
                             rows.value(u"HG"_s).toString(), rows.value(u"HGP"_s).toString(),
                             rows.value(u"U"_s).toDouble(), rows.value(u"Z"_s).toDouble()});

    PresenceCounts counts;
    {
        ProgressRun progress(u"Analiza danych ..."_s, int(employees.size()));
        printer.PISZ(QString());
        for (const Row &row : employees) {
            // Steps before the test, so employees who are not due advance the progress as well.
            progress.step();
            if (!DueAtWork(row.previous, row.today, hour))
                continue;
            // The order decides: vacation comes before sickness, and both before the clock
            // records. Someone on vacation who clocked in counts as vacation, and each due
            // employee lands in exactly one count.
            if (row.vacation > 0)
                ++counts.vacation;
            else if (row.sickness > 0)
                ++counts.sick;
            else if (present.contains(row.employee))
                ++counts.present;
            else {
                ++counts.absent;
                printer.PISZ(row.name + u" - pracownik nieobecny"_s);
            }
        }
    }

    printer.PISZ(QString());
    printer.PISZ(QString());
    // The leading blanks below bring each label to 38 characters, which lines up the colons in a
    // fixed-width font.
    printer.PISZ(u"Na zmianie powinno być wg harmonogramu : "_s + QString::number(counts.due()));
    printer.PISZ(u"                  Pracowników obecnych : "_s + QString::number(counts.present));
    printer.PISZ(u"                Pracowników na urlopie : "_s + QString::number(counts.vacation));
    printer.PISZ(u"             Pracowników na zwolnieniu : "_s + QString::number(counts.sick));
    printer.PISZ(u"               Pracowników nieobecnych : "_s + QString::number(counts.absent));
    printer.services().progressStop();
    return counts;
}

// With Bufor unset it leaves the printer alone and returns true; otherwise it calls KoniecWydruku
// and returns false. The result tells the caller which of the two happened.
bool EndPresenceAtMoment(TDRUK &printer)
{
    if (!printer.Bufor)
        return true;
    printer.KoniecWydruku();
    return false;
}

bool PrintMonthlyPresence(const QSqlDatabase &db, TDRUK &printer, const QString &yearText, const QString &monthText)
{
    // Checked before the report starts, so a refused period leaves no
    // output open and no progress window behind.
    const int year = ReadInteger(yearText).value_or(0);
    const int month = ReadInteger(monthText).value_or(0);
    if (year == 0 || month == 0) {
        warning(u"Błądnie wybrany okres analizy."_s);
        return false;
    }

    const QString title = u"Raport obecności w pracy."_s;
    printer.START(title, false, 1, 0, true);
    const QHash<int, BreakTotals> breaks = MonthBreaks(db, year, month);

    struct Row
    {
        int employee = 0;
        QString surname, firstName;
        double planned = 0, worked = 0, overtime50 = 0, overtime100 = 0;
    };
    // Collected before printing because the progress run needs the number of rows.
    std::vector<Row> rows;
    {
        db::Query query(db, u"SELECT TMR_IDN, KON_NAZWA1, KON_NAZWA2, TMR_HG, TMR_C1, TMR_C2, TMR_C3"
                            " FROM ztmr INNER JOIN hkontrah ON ztmr.TMR_IDN = hkontrah.KON_ID"
                            " WHERE (TMR_ROK = :ROK) AND (TMR_MC = :MC) AND (KON_TYP = :TYP)"
                            " ORDER BY KON_NAZWA1, KON_NAZWA2, TMR_IDN"_s);
        query.bind(u":ROK"_s, year).bind(u":MC"_s, month).bind(u":TYP"_s, u"P"_s).exec();
        while (query.next())
            rows.push_back({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toDouble(), query.value(4).toDouble(), query.value(5).toDouble(),
                            query.value(6).toDouble()});
    }

    {
        ProgressRun progress(title, int(rows.size()));
        printer.PISZ(RepeatChar(u'=', TableWidth));
        printer.PISZ(u"| Lp | Nazwisko i Imię                   | Harmonogram | Czas pracy  | Godz. 50    | Godz. 100   "
                     "| Przerwy słu.| Przerwy pry.| Rzeczywisty |"_s);
        printer.PISZ(TableRow(u'-'));
        const QString blank = TableRow(u' ');
        int number = 0;
        for (const Row &row : rows) {
            progress.step();
            // An employee without breaks is not in the hash and gets a default BreakTotals with
            // both sums 0.
            const BreakTotals taken = breaks.value(row.employee);
            ++number;
            QString line = blank;
            // Positions count from 1: the number fills 2 to 5, the name 7 to 41, and the seven
            // cells begin at 43, 57, 71, 85, 99, 113 and 127. Each value starts two or three
            // characters inside its cell.
            line = OverlayText(line, 2, FormatByMask(u"9999"_s, number));
            // Brought to exactly the column's width, so a long name cannot overwrite the border at
            // 42.
            line = OverlayText(line, 7, PadRight(RemoveSpaces(row.surname) + u' ' + RemoveSpaces(row.firstName),
                                                 NameWidth));
            line = OverlayText(line, 46, formatPlainNumber(row.planned));
            line = OverlayText(line, 60, FormatByMask(HoursMask, row.worked));
            line = OverlayText(line, 74, FormatByMask(HoursMask, row.overtime50));
            line = OverlayText(line, 88, FormatByMask(HoursMask, row.overtime100));
            line = OverlayText(line, 101, FormatByMask(HoursMask, taken.service));
            line = OverlayText(line, 115, FormatByMask(HoursMask, taken.personal));
            // Only private breaks are deducted: 160 hours worked with 2.5 private and 4 service
            // hours give 157.5.
            line = OverlayText(line, 129, FormatByMask(HoursMask, row.worked - taken.personal));
            printer.PISZ(line);
        }
        printer.PISZ(RepeatChar(u'=', TableWidth));
    }
    printer.STOP(false);
    return true;
}

} // namespace tmr::modulelib
