/*
 * Derives the monthly figures of a time row from its days and decides how much overtime the month
 * carries. RecalcMonthTotals first sums the days and assigns the totals, then branches on the
 * settlement mode, which may hand the closing month of a longer period to settlePeriod. That step
 * reads the row's fresh planned and worked totals, so their assignments must stay ahead of the
 * switch. Earlier months count as they are stored in ztmr, so they have to be saved before the
 * closing month is recalculated.
 */
#include "timerecords/rows/month_totals.h"

#include "db/in_list.h"
#include "db/query.h"
#include "foundation/data/system_parameters.h"
#include "foundation/text/text_helpers.h"
#include "platform/money.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

constexpr int settlementModeParameter = 51;

double rounded2(Fixed4 sum)
{
    return sum.roundedTo2().toDouble();
}

// The overtime of a period (a quarter or four months) ending in the row's
// month: the stored totals of the earlier months of the same employee and
// year added to the row's own. The whole excess goes into the last month.
void settlePeriod(const QSqlDatabase &db, TimeRow &row, int earlierMonths)
{
    db::Bindings bindings{{u":IDN"_s, row.TMR_IDN}, {u":ROK"_s, row.TMR_ROK}};
    QList<int> months;
    // For June with two earlier months this gives 5 and 4; the callers pass only closing months,
    // so the numbers stay above 0.
    for (int i = 1; i <= earlierMonths; ++i)
        months.append(row.TMR_MC - i);
    db::Query query(db, u"SELECT SUM(TMR_HG) AS HG, SUM(TMR_C1) AS C1 FROM ztmr"
                        " WHERE TMR_IDN = :IDN AND TMR_ROK = :ROK AND "_s
                            + db::inList(u"TMR_MC"_s, months, u"MC"_s, bindings));
    query.bind(bindings).exec();
    double plannedBefore = 0;
    double workedBefore = 0;
    // The sums come back as one row even when no month matches; their NULLs then read as 0.
    if (query.next()) {
        plannedBefore = query.value(0).toDouble();
        workedBefore = query.value(1).toDouble();
    }
    const double planned = plannedBefore + row.TMR_HG;
    const double worked = workedBefore + row.TMR_C1;
    // With 328 planned and 330 worked before, and 176 and 180 in this row, the excess is 510 - 504
    // = 6; without one the caller's 0 stays.
    if (worked > planned)
        row.TMR_C2 = worked - planned;
}

} // namespace

int OvertimeSettlementMode()
{
    return ReadInteger(SystemParameter(settlementModeParameter)).value_or(settlement::InDay);
}

bool CountsAsWorkedDay(const TimeDay &day)
{
    if (day.C1 <= 0)
        return false;
    const QString &text = day.CG;
    return RemoveSpaces(text).isEmpty() || text == QStringView(WorkCardMark) || text == QStringView(WorkedMark)
        || HoldsTimeRanges(text);
}

void RecalcMonthTotals(const QSqlDatabase &db, TimeRow &row)
{
    const int mode = OvertimeSettlementMode();

    int workedDays = 0;
    int plannedDays = 0;
    int presentDays = 0;
    Fixed4 planned, worked, overtime50, overtime100, night, harmful, present;
    for (int d = 1; d <= DaysPerRow; ++d) {
        const TimeDay &day = row.day(d);
        if (CountsAsWorkedDay(day))
            ++workedDays;
        if (day.H > 0)
            ++plannedDays;
        planned += day.H;
        worked += day.C1;
        overtime50 += day.C2;
        overtime100 += day.C3;
        night += day.C4;
        harmful += day.C5;
        // The day's parts are added in fixed point, so binary noise in the doubles does not make a
        // day count as present.
        Fixed4 dayTotal;
        dayTotal += day.C1 + day.U + day.Z;
        if (dayTotal > Fixed4()) {
            ++presentDays;
            present += dayTotal;
        }
    }

    row.TMR_HG = rounded2(planned);
    row.TMR_H = plannedDays;
    row.TMR_WG = rounded2(present);
    row.TMR_WD = presentDays;
    row.TMR_C = workedDays;
    row.TMR_C1 = rounded2(worked);
    row.TMR_C4 = rounded2(night);
    row.TMR_C5 = rounded2(harmful);

    switch (mode) {
    case settlement::InDay:
    case settlement::ByHand:
        row.TMR_C2 = rounded2(overtime50);
        row.TMR_C3 = rounded2(overtime100);
        break;
    case settlement::InMonth:
        row.TMR_C3 = 0;
        // Fixed4 strips the binary noise of the subtraction: 168.1 - 160 gives 8.1, not 8.0999.
        row.TMR_C2 = row.TMR_C1 > row.TMR_HG ? Fixed4::fromDouble(row.TMR_C1 - row.TMR_HG).toDouble() : 0;
        break;
    case settlement::InQuarter:
        row.TMR_C2 = 0;
        row.TMR_C3 = 0;
        if (row.TMR_MC == 3 || row.TMR_MC == 6 || row.TMR_MC == 9 || row.TMR_MC == 12)
            settlePeriod(db, row, 2);
        break;
    case settlement::EveryFourMonths:
        row.TMR_C2 = 0;
        row.TMR_C3 = 0;
        if (row.TMR_MC == 4 || row.TMR_MC == 8 || row.TMR_MC == 12)
            settlePeriod(db, row, 3);
        break;
    default:
        // Any other mode leaves the month's overtime as it is.
        break;
    }
}

} // namespace tmr::timerecords
