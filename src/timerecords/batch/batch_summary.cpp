/*
 * Builds the Polish texts that end a batch or ask before it replaces typed days, from the counts
 * the procedures gathered. Every counted noun goes through CountText, which picks the grammatical
 * form, and the sentences are joined around it. StoredMonthToCount stands apart: it reads a stored
 * month for counting and treats an unreadable one as absent.
 */
#include "timerecords/batch/batch_summary.h"

#include "timerecords/batch/reader_import.h"
#include "timerecords/rows/time_row_repository.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

// The genitive that follows "dla", "u" and "Pominięto"; its few and many forms are the same word.
QString employeesText(int count)
{
    return CountText(count, u"pracownika"_s, u"pracowników"_s, u"pracowników"_s);
}

QString eventsText(int count)
{
    return CountText(count, u"zdarzenie"_s, u"zdarzenia"_s, u"zdarzeń"_s);
}

// The month is padded to two digits, so March 2025 reads "03.2025".
QString monthText(int year, int month)
{
    return QString::number(month).rightJustified(2, u'0') + u'.' + QString::number(year);
}

} // namespace

QString CountText(int count, const QString &one, const QString &few, const QString &many)
{
    // The last digit picks the form, except in the teens: 22 takes few, while 12 and 112 take many
    // because their last two digits are 12. Only 1 itself takes one, so 21 takes many.
    const int lastTwo = count % 100;
    const int last = count % 10;
    const QString &form = count == 1                                          ? one
                          : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few
                                                                              : many;
    return QString::number(count) + u' ' + form;
}

QString ReplacedDaysQuestion(const QString &operation, const QString &what, const ReplacedTypedDays &replaced)
{
    return operation + u" zastąpi "_s + what + u" w "_s
        + CountText(replaced.days, u"dniu"_s, u"dniach"_s, u"dniach"_s) + u" u "_s + employeesText(replaced.employees)
        + u".\rCzy kontynuować ?"_s;
}

QString ImportSummaryText(const BatchSummary &summary, const QDate &from, const QDate &to)
{
    QString text = u"Import do TMR za dni "_s + from.toString(u"yyyy-MM-dd"_s) + u" - "_s
        + to.toString(u"yyyy-MM-dd"_s) + u" zakończony.\n"_s;
    const SkippedEvents &skipped = summary.skippedEvents;
    // Only a run with nothing imported and nothing skipped ends here; when all events were
    // skipped, the reasons below must still be told.
    if (summary.events == 0 && skipped.total() == 0)
        return text + u"Brak zdarzeń czytnika w tych dniach."_s;
    text += u"Zaimportowano "_s + eventsText(summary.events) + u" dla "_s + employeesText(summary.employees) + u'.';
    if (skipped.total() == 0)
        return text;
    text += u"\nPominięto "_s + eventsText(skipped.total()) + u':';
    // These are the same four counts that total() adds up, so a new reason has to be added in both
    // places or the list will not match the total above it.
    const std::pair<int, QString> reasons[] = {
        {skipped.open, u"otwarte (bez wyjścia)"_s},
        {skipped.unreadable, u"z nieczytelną datą wejścia lub wyjścia"_s},
        {skipped.exitBeforeEntry, u"z wyjściem wcześniejszym niż wejście"_s},
        {skipped.tooLong, u"z wyjściem o ponad "_s + QString::number(MaxReaderEventHours)
                              + u" godzin późniejszym niż wejście"_s},
    };
    for (const auto &[count, reason] : reasons)
        if (count > 0)
            text += u"\n- "_s + reason + u": "_s + QString::number(count);
    return text;
}

QString ScheduleSummaryText(const BatchSummary &summary, int year, int month)
{
    return u"Przygotowano harmonogram na "_s + monthText(year, month) + u" dla "_s
        + employeesText(summary.employees) + u'.';
}

QString BookingSummaryText(const BatchSummary &summary, int year, int month)
{
    QString text = u"Przeniesiono harmonogram na wykonanie za "_s + monthText(year, month) + u" dla "_s
        + employeesText(summary.employees) + u'.';
    // Written even for 0 ("w 0 dniach"), so the user sees that no typed time was replaced; the
    // line on skipped employees appears only when there are some.
    text += u"\nZastąpiono wpisany czas pracy w "_s + CountText(summary.replacedDays, u"dniu"_s, u"dniach"_s, u"dniach"_s)
        + u'.';
    if (summary.skippedEmployees > 0)
        text += u"\nPominięto "_s + employeesText(summary.skippedEmployees) + u" bez wiersza miesiąca."_s;
    return text;
}

QString VacationSummaryText(const BatchSummary &summary, int year)
{
    return u"Ustalono urlop na rok "_s + QString::number(year) + u" dla "_s + employeesText(summary.employees)
        + u'.';
}

std::optional<TimeRow> StoredMonthToCount(TimeRowRepository &repository, const QSet<int> &withRows, int employee,
                                          int year, int month)
{
    // Spares a database read for an employee known to have no row.
    if (!withRows.contains(employee))
        return std::nullopt;
    // Only an unreadable row is swallowed; a database error still reaches the caller.
    try {
        return repository.find(employee, year, month);
    } catch (const UnreadableTimeRow &) {
        return std::nullopt;
    }
}

} // namespace tmr::timerecords
