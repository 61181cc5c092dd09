#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace tmr {
class TDRUK;
}

namespace tmr::timerecords {

// The refusal of a period over two months.
inline constexpr char16_t VerificationOneMonthText[] = u"Analiza może dotyczyć tylko jednego miesiąca";
// The line printed when the user cancels.
inline constexpr char16_t VerificationCancelledText[] = u"Przerwano weryfikację";

// The title of the printout and of its progress:
// "Weryfikacja kartotek czasu pracy za miesiąc : 03-2024".
QString VerificationTitle(int year, int month);

// The period the dialog proposes: the first day of yesterday's month to yesterday.
inline QDate DefaultVerificationStart(const QDate &today) { const QDate y = today.addDays(-1); return QDate(y.year(), y.month(), 1); }
inline QDate DefaultVerificationEnd(const QDate &today) { return today.addDays(-1); }

// "Weryfikacja TMR": prints through the line printer the findings on the
// employees' month rows of the month of `from`: planned hours against the
// calendar norm (working days x contract fraction x daily norm), the days
// from `from` to `to` worked short of the schedule or over it without
// overtime, fewer days worked than planned, a negative vacation balance.
// The progress can be cancelled ("Przerwano weryfikację" is printed). Dates
// in two months warn VerificationOneMonthText (false). Throws DbError.
bool VerifyMonthRecords(const QSqlDatabase &db, const QDate &from, const QDate &to, TDRUK &printer);

} // namespace tmr::timerecords
