#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::timerecords {

// The choice of every unit in the period dialog of the batch procedures.
inline constexpr char16_t AllUnits[] = u"Wszystkie";
// The warning of a month that cannot be read.
inline constexpr char16_t PeriodMonthErrorText[] = u"Błąd okresu - miesiąc.";
// The warning of a month without the company's calendar row.
inline constexpr char16_t NoCalendarText[] = u"Brak kalendarza dla firmy. ";

// The month typed in the period dialog (EMIES), read without its blanks;
// an unreadable text warns PeriodMonthErrorText and gives nothing.
std::optional<int> ReadPeriodMonth(const QString &monthText);

// The unit choices of the period dialog: AllUnits, then the short names of
// the organisational units (hkontrah, KON_TYP 'J'). Throws DbError.
QStringList UnitChoices(const QSqlDatabase &db);

// The own company's id (wSYSTEM slot 9).
int OwnCompanyId();

} // namespace tmr::timerecords
