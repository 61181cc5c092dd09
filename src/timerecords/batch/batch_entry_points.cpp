/*
 * Runs each batch action in the same steps: ask for the period, turn the typed texts into dates or
 * numbers, then call the overload of the same name that takes those values. A dialog left
 * unaccepted, a text that cannot be read and a refusal by the procedure all end in false. A
 * procedure that ran fills the local BatchSummary, which is then shown as one message. The
 * vacation setup asks nothing, and the verification shows no summary because its findings go to
 * the printer.
 */
#include "timerecords/batch/batch_entry_points.h"

#include "foundation/print/line_printer.h"
#include "foundation/records/polish_formats.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "timerecords/batch/booking.h"
#include "timerecords/batch/month_verification.h"
#include "timerecords/batch/reader_import.h"
#include "timerecords/batch/schedule_generation.h"
#include "timerecords/batch/vacation_setup.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The dialogs' fixed date form.
QString dialogDate(const QDate &date)
{
    // ReadPeriodDate picks year, month and day by character position, so this form must keep them
    // at offsets 0, 5 and 8.
    return formatDateTime(u"yyyy-MM-dd"_s, date);
}

// The range the user accepted, both dates readable; nothing otherwise.
std::optional<std::pair<QDate, QDate>> askRange(BatchPeriodDialogs &dialogs, const QDate &from, const QDate &to)
{
    const std::optional<PeriodDates> texts = dialogs.askDates(dialogDate(from), dialogDate(to));
    if (!texts)
        return std::nullopt;
    // The start is read first and a failure returns at once, so the user gets one error even when
    // both texts are wrong.
    const std::optional<QDate> start = ReadPeriodDate(texts->from);
    if (!start)
        return std::nullopt;
    const std::optional<QDate> end = ReadPeriodDate(texts->to);
    if (!end)
        return std::nullopt;
    return std::pair{*start, *end};
}

// A month of a year with the unit; nothing when the dialog was not
// accepted or the year or month cannot be read.
struct MonthAndUnit
{
    int year = 0;
    int month = 0;
    QString unit;
};

std::optional<MonthAndUnit> askMonthAndUnit(const QSqlDatabase &db, BatchPeriodDialogs &dialogs)
{
    const std::optional<PeriodAndUnit> texts = dialogs.askPeriodAndUnit(UnitChoices(db));
    if (!texts)
        return std::nullopt;
    // The readers tell the user what was wrong with the text, so callers only need to stop.
    const std::optional<int> year = ReadPeriodYear(texts->year);
    if (!year)
        return std::nullopt;
    const std::optional<int> month = ReadPeriodMonth(texts->month);
    if (!month)
        return std::nullopt;
    return MonthAndUnit{*year, *month, texts->unit};
}

} // namespace

bool ImportReaderEvents(const QSqlDatabase &db, BatchPeriodDialogs &dialogs)
{
    const QDate yesterday = DefaultImportDate(workstationToday());
    const auto range = askRange(dialogs, yesterday, yesterday);
    BatchSummary summary;
    // The range is tested before it is dereferenced. The dates in place of the dialogs select the
    // overload that does the import.
    if (!range || !ImportReaderEvents(db, range->first, range->second, &summary))
        return false;
    info(ImportSummaryText(summary, range->first, range->second));
    return true;
}

bool GenerateSchedules(const QSqlDatabase &db, BatchPeriodDialogs &dialogs)
{
    const std::optional<MonthAndUnit> period = askMonthAndUnit(db, dialogs);
    BatchSummary summary;
    if (!period || !GenerateSchedules(db, period->year, period->month, period->unit, &summary))
        return false;
    info(ScheduleSummaryText(summary, period->year, period->month));
    return true;
}

bool BookScheduleAsExecuted(const QSqlDatabase &db, BatchPeriodDialogs &dialogs)
{
    // The current month, whatever period another batch left in the dialog.
    const QDate today = workstationToday();
    // This must come before the question, because it only affects the next askPeriodAndUnit.
    dialogs.proposeMonth(today.year(), today.month());
    const std::optional<MonthAndUnit> period = askMonthAndUnit(db, dialogs);
    BatchSummary summary;
    if (!period || !BookScheduleAsExecuted(db, period->year, period->month, period->unit, &summary))
        return false;
    info(BookingSummaryText(summary, period->year, period->month));
    return true;
}

bool SetUpYearVacation(const QSqlDatabase &db)
{
    // Read once, so the year set up and the year named in the summary agree even if midnight
    // passes during the run.
    const QDate today = workstationToday();
    BatchSummary summary;
    if (!SetUpYearVacation(db, today, &summary))
        return false;
    info(VacationSummaryText(summary, today.year()));
    return true;
}

bool VerifyMonthRecords(const QSqlDatabase &db, BatchPeriodDialogs &dialogs)
{
    const QDate today = workstationToday();
    // Both defaults come from one reading of today, so they cannot fall on either side of
    // midnight.
    const auto range = askRange(dialogs, DefaultVerificationStart(today), DefaultVerificationEnd(today));
    return range && VerifyMonthRecords(db, range->first, range->second, TDRUK::instance());
}

} // namespace tmr::timerecords
