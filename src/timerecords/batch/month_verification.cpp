/*
 * Checks one month of every employee's time records against the company calendar and the planned
 * hours, and prints each discrepancy. It reads the calendar's working days, lists the employees by
 * name, loads their figures through the repository and only then runs the checks. The month's
 * contract fraction and the daily norm give the hours each plan should hold. Nothing is written to
 * the database. Unreadable employee months are told to the user and dropped, while an unreadable
 * calendar row ends the run before printing starts.
 */
#include "timerecords/batch/month_verification.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/print/line_printer.h"
#include "foundation/data/number_mask.h"
#include "foundation/records/records.h"
#include "foundation/text/progress.h"
#include "platform/messages.h"
#include "timerecords/batch/batch_period.h"
#include "timerecords/schema.h"
#include "timerecords/rows/time_row_repository.h"

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// What the verification reads of one day.
struct VerifiedDay
{
    // A shortfall is judged by C1 + U + Z against H, an excess by C1 - H against C2 + C3.
    double H = 0, C1 = 0, C2 = 0, C3 = 0, U = 0, Z = 0;
};

// One employee's month row as the verification reads it.
struct VerifiedRow
{
    int employee = 0;
    double dailyNorm = 0;
    QString name;
    double plannedHours = 0; // TMR_HG
    double plannedDays = 0;  // TMR_H
    double workedDays = 0;   // TMR_WD
    double vacationToUse = 0; // the yearly row's TMR_1C6
    // Filled with DaysPerRow entries, day d at index d - 1.
    std::vector<VerifiedDay> days;
};

// Whole hours of working days x numerator / denominator x daily norm,
// truncated. The product is exact in decimals but not always in binary
// (23 x 5/7 x 7 comes out as 114.999...), so it is nudged by far less than
// a ten-thousandth of an hour before the fraction is cut off.
double NominalHours(double workingDays, double numerator, double denominator, double norm)
{
    // The nudge takes the sign of the product, so it moves away from zero on either side.
    // 114.999... becomes 115, while a true 114.99 stays 114.
    const double product = workingDays * numerator / denominator * norm;
    return std::trunc(product + std::copysign(1e-9, product));
}

} // namespace

QString VerificationTitle(int year, int month)
{
    return u"Weryfikacja kartotek czasu pracy za miesiąc : "_s + FormatByMask(u"99"_s, month) + u"-"_s
        + QString::number(year);
}

bool VerifyMonthRecords(const QSqlDatabase &db, const QDate &from, const QDate &to, TDRUK &printer)
{
    // The calendar, the rows and the title belong to a single month. Within it the two dates limit
    // only the daily checks; the monthly ones cover the whole month.
    if (from.year() != to.year() || from.month() != to.month()) {
        warning(QString::fromUtf16(VerificationOneMonthText));
        return false;
    }
    const int year = from.year();
    const int month = from.month();
    const db::DateRange range = db::monthRange(year, month);
    // The range ends on the first day of the next month, so the last day is one earlier.
    const QDate lastDay = range.to.addDays(-1);
    const QString title = VerificationTitle(year, month);

    // The month rows are read through the repository, so a stored value
    // that cannot be read is named (employee, month, column), not taken as 0.
    TimeRowRepository repository(db);
    // Stays 0 without a calendar row. The run goes on, and every plan with hours or days is then
    // reported as not matching.
    double calendarDays = 0;
    try {
        if (const std::optional<TimeRow> calendar = repository.find(CurrentCompanyId(), year, month))
            calendarDays = std::trunc(calendar->TMR_C1);
    } catch (const UnreadableTimeRow &e) {
        warning(e.message());
        return false;
    }

    printer.START(title, false, 0, 0, true);

    std::vector<VerifiedRow> rows;
    {
        // Gives only the employees and their printing order; the month's figures come from the
        // repository in the next loop.
        db::Query query(db, u"SELECT KON_ID, KON_CRM1, KON_NAZWA1, KON_NAZWA2"
                            " FROM ztmr INNER JOIN hkontrah ON (ztmr.TMR_IDN = KON_ID AND KON_TYP = :TYP)"
                            " WHERE (ztmr.TMR_ROK = :ROK) AND (ztmr.TMR_MC = :MC)"
                            " ORDER BY KON_NAZWA1, KON_NAZWA2, KON_ID"_s);
        query.bind(u":TYP"_s, u"P"_s).bind(u":ROK"_s, year).bind(u":MC"_s, month).exec();
        while (query.next()) {
            VerifiedRow row;
            row.employee = query.value(0).toInt();
            row.dailyNorm = query.value(1).toDouble();
            row.name = query.value(2).toString() + u' ' + query.value(3).toString();
            rows.push_back(std::move(row));
        }
    }
    // The iterator moves on only after a successful load, because erase already returns the next
    // element.
    for (auto it = rows.begin(); it != rows.end();) {
        VerifiedRow &row = *it;
        try {
            const std::optional<TimeRow> stored = repository.find(row.employee, year, month);
            if (!stored) {
                it = rows.erase(it);
                continue;
            }
            const std::optional<TimeRow> yearly = repository.find(row.employee, year, 0);
            row.plannedHours = stored->TMR_HG;
            row.plannedDays = stored->TMR_H;
            row.workedDays = stored->TMR_WD;
            // The yearly row is stored as month 0. An employee without one counts as 0, which
            // raises no message.
            row.vacationToUse = yearly ? yearly->day(1).C6 : 0;
            row.days.resize(DaysPerRow);
            for (int d = 1; d <= DaysPerRow; ++d) {
                const TimeDay &day = stored->day(d);
                row.days[std::size_t(d - 1)] = {day.H, day.C1, day.C2, day.C3, day.U, day.Z};
            }
            ++it;
        } catch (const UnreadableTimeRow &e) {
            warning(SkippedUnreadableMonthText(e));
            it = rows.erase(it);
        }
    }

    // Counted after the drops, so it names the employees that are really checked.
    printer.PISZ(u"Weryfikacja : "_s + QString::number(rows.size()) + u" pracowników."_s);

    // Prepared once and bound anew for each employee. A contract counts only if it spans the whole
    // month or has no end date; of several, the lowest UMO_ID is used.
    db::Query fraction(db, u"SELECT UMO_WYML, UMO_WYMM FROM zumowy WHERE (UMO_KON_ID = :KON_ID)"
                           " AND (UMO_DATA_OD <= :DATAOD) AND ((UMO_DATA_DO >= :DATADO) OR (UMO_DATA_DO IS NULL))"
                           " ORDER BY UMO_ID"_s);
    ProgressRun progress(title, int(rows.size()), true);
    for (const VerifiedRow &row : rows) {
        if (progress.step()) {
            // A cancelled run keeps what was printed so far, still reaches STOP and returns true.
            printer.PISZ(QString::fromUtf16(VerificationCancelledText));
            break;
        }
        // Full time, 1/1, applies when no contract spans the month.
        double numerator = 1, denominator = 1;
        fraction.bind(u":KON_ID"_s, row.employee)
            .bind(u":DATAOD"_s, range.from)
            .bind(u":DATADO"_s, lastDay)
            .exec();
        if (fraction.next()) {
            numerator = fraction.value(0).toDouble();
            denominator = fraction.value(1).toDouble();
            // A zero or NULL part is taken as 1, which also keeps the division defined.
            if (numerator == 0)
                numerator = 1;
            if (denominator == 0)
                denominator = 1;
        }
        fraction.finish();
        // A norm below one hour counts as not given and becomes 8; a norm such as 7.5 is used
        // whole.
        const double norm = std::trunc(row.dailyNorm) != 0 ? row.dailyNorm : 8.0;
        const double nominal = NominalHours(calendarDays, numerator, denominator, norm);

        // With 21 calendar days, a 1/2 fraction and a norm of 8 the plan must hold exactly 84
        // hours. The planned days are compared with the full 21, since the fraction reduces only
        // hours.
        if (!(row.plannedHours == nominal && row.plannedDays == calendarDays))
            printer.PISZ(u"Czas nominalny wg harmonogramu niezgodny z normatywem kalendarza zakładowego : "_s + row.name);
        for (int d = from.day(); d <= to.day(); ++d) {
            const VerifiedDay &day = row.days[std::size_t(d - 1)];
            const QString dayNumber = QString::number(d);
            // With 8 hours planned, C1 4 and U 4 pass, while C1 4 alone is reported. Days without
            // planned hours are passed over.
            if (day.H > 0 && day.C1 + day.U + day.Z < day.H)
                printer.PISZ(u"Czas pracy jest mniejszy niż czas nominalny w dniu "_s + dayNumber + u" : "_s + row.name);
            // With H 8 and C1 10, the 2 extra hours need C2 + C3 of at least 2. On a day without a
            // plan all of C1 is extra.
            if (day.C1 - day.H > day.C3 + day.C2)
                printer.PISZ(u"Ilość godzin pracy jest większa od ilości godzin wg harmonogramu a nie wystepuja "
                             "dopłaty do godzin nadliczbowych w dniu "_s
                             + dayNumber + u" : "_s + row.name);
        }
        if (row.workedDays < row.plannedDays)
            printer.PISZ(u"Ilość dni pracy jest < od ilości dni wg harmonogramu : "_s + row.name);
        if (row.vacationToUse < 0)
            printer.PISZ(u"Ilość dni urlopu do wykorzystania jest ujemna : "_s + row.name);
    }
    printer.STOP(true);
    return true;
}

} // namespace tmr::timerecords
