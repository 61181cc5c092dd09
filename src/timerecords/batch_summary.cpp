#include "timerecords/batch_summary.h"

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace {

QString employeesText(int count)
{
    return CountText(count, u"pracownika"_s, u"pracowników"_s, u"pracowników"_s);
}

QString monthText(int year, int month)
{
    return QString::number(month).rightJustified(2, u'0') + u'.' + QString::number(year);
}

} // namespace

QString CountText(int count, const QString &one, const QString &few, const QString &many)
{
    const int lastTwo = count % 100;
    const int last = count % 10;
    const QString &form = count == 1                                          ? one
                          : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? few
                                                                              : many;
    return QString::number(count) + u' ' + form;
}

QString ImportSummaryText(const BatchSummary &summary, const QDate &from, const QDate &to)
{
    QString text = u"Import do TMR za dni "_s + from.toString(u"yyyy-MM-dd"_s) + u" - "_s
        + to.toString(u"yyyy-MM-dd"_s) + u" zakończony.\n"_s;
    if (summary.events == 0 && summary.skippedEvents == 0)
        return text + u"Brak zdarzeń czytnika w tych dniach."_s;
    text += u"Zaimportowano "_s + CountText(summary.events, u"zdarzenie"_s, u"zdarzenia"_s, u"zdarzeń"_s)
        + u" dla "_s + employeesText(summary.employees) + u'.';
    if (summary.skippedEvents > 0)
        text += u"\nPominięto "_s + CountText(summary.skippedEvents, u"zdarzenie"_s, u"zdarzenia"_s, u"zdarzeń"_s)
            + u" (otwarte lub z nieczytelną datą)."_s;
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

} // namespace tmr::timerecords
