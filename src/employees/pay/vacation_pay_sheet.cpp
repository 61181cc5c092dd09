/*
 * Turns a computed vacation base into display texts and prints them as a fixed-width sheet.
 * Amounts, hours and rates are formatted once into a set of texts, and the print routine takes
 * only those texts, so it does no arithmetic. Each value line starts from a label template on
 * which values are placed by column. The title is read from the database separately and passed in
 * by the caller.
 */
#include "employees/pay/vacation_pay_sheet.h"

#include "db/query.h"
#include "foundation/data/number_mask.h"
#include "foundation/print/line_printer.h"
#include "foundation/print/table_printer.h"
#include "foundation/records/polish_formats.h"
#include "foundation/text/text_helpers.h"

using namespace Qt::StringLiterals;

namespace tmr::employees {

namespace {

// The columns (from 1) at which the printout writes its values.
constexpr int AmountColumn = 13;
constexpr int HoursColumn = 44;
constexpr int MonthColumn = 70;
constexpr int RuleWidth = 106;

// The labels fix the column constants: "Podstawa:" ends at column 11 and "Ilość godzin:" at 42, so
// values at 13 and 44 leave one blank. Rewording a label means recounting the columns.
const QString FixedLine = u"  Podstawa:                  Ilość godzin:                  Podstawa na godzinę: "_s;
const QString MonthLine = u"  Podstawa:                  Ilość godzin:                  Okres:                     "_s;

// A date-time as its field's text: the short date, and the time only when
// it is not midnight.
QString dateTimeText(const QDateTime &value)
{
    // An invalid date gives an empty text, and the heading line is still printed around it.
    if (!value.isValid())
        return {};
    QString text = formatShortDate(value.date());
    if (value.time() != QTime(0, 0))
        text += u' ' + formatLongTime(value.time());
    return text;
}

QString withValues(QString line, const QString &amount, const QString &hours)
{
    line = OverlayText(line, AmountColumn, amount);
    return OverlayText(line, HoursColumn, hours);
}

} // namespace

VacationPaySheetTexts FormatVacationPaySheet(const VacationPayBase &base, const QString &separator)
{
    // Amounts get two decimals and hourly rates four, both with the caller's separator.
    const QString amountMask = u"#####9"_s + separator + u"99"_s;
    const QString rateMask = u"#####9"_s + separator + u"9999"_s;
    const auto amount = [&](Money value) { return FormatByMask(amountMask, value.toDouble()); };
    const auto rate = [&](Money value) { return FormatByMask(rateMask, value.toDouble()); };

    VacationPaySheetTexts t;
    t.fixedAmount = amount(base.fixedAmount);
    t.fixedHours = formatPlainNumber(base.fixedHours);
    t.fixedHourlyBase = rate(base.fixedHourlyBase);
    for (std::size_t i = 0; i < base.months.size(); ++i) {
        t.monthNames[i] = base.months[i].name;
        t.monthAmounts[i] = amount(base.months[i].amount);
        t.monthHours[i] = formatPlainNumber(base.months[i].hours);
    }
    t.variableAmount = amount(base.variableAmount);
    t.variableHours = formatPlainNumber(base.variableHours);
    t.variableHourlyBase = rate(base.variableHourlyBase);
    // The total takes the two-decimal mask although its parts show four: 25.1234 + 3.4567 =
    // 28.5801 is shown with two decimals.
    t.totalHourlyBase = amount(base.totalHourlyBase());
    return t;
}

QString VacationPaySheetTitle(const QSqlDatabase &db, int employeeId)
{
    db::Query query(db, u"SELECT KON_NAZWA1, KON_NAZWA2 FROM hkontrah WHERE KON_ID = :ID"_s);
    query.bind(u":ID"_s, employeeId).exec();
    QString surname;
    QString name;
    // Without a matching row both names stay empty and the title ends after "dla" in blanks.
    if (query.next()) {
        surname = query.value(0).toString();
        name = query.value(1).toString();
    }
    return u"Wydruk wyliczenia Podstawy Urlopu dla "_s + surname + u' ' + name;
}

void PrintVacationPaySheet(TDRUK &printer, const QString &title, const QDateTime &from, const QDateTime &to,
                           const VacationPaySheetTexts &texts)
{
    const QString rule = RepeatChar(u'=', RuleWidth);
    printer.START(title, false, 0, 0, true);
    printer.PISZ(u"Urlop od "_s + dateTimeText(from) + u" do "_s + dateTimeText(to));
    printer.PISZ(rule);
    printer.PISZ(QString());
    printer.PISZ(u"1. Składniki stale umowy:"_s);
    // The hourly rate is appended to the template's end, so it needs no column of its own.
    printer.PISZ(withValues(FixedLine + texts.fixedHourlyBase, texts.fixedAmount, texts.fixedHours));
    printer.PISZ(QString());
    printer.PISZ(u"2. Składniki zmienne umowy:"_s);
    // Counts down from 2 to 0, so the oldest month prints first; testing before decrementing keeps
    // the unsigned index from wrapping. Months not found still print a line, without a name.
    for (std::size_t i = texts.monthNames.size(); i-- > 0;) {
        printer.PISZ(OverlayText(withValues(MonthLine, texts.monthAmounts[i], texts.monthHours[i]), MonthColumn,
                                 texts.monthNames[i]));
    }
    printer.PISZ(withValues(FixedLine + texts.variableHourlyBase, texts.variableAmount, texts.variableHours));
    printer.PISZ(rule);
    printer.PISZ(u"                                                     Podstawa na godzinę : "_s
                 + texts.totalHourlyBase);
    printer.PISZ(QString());
    printer.STOP(true);
}

} // namespace tmr::employees
