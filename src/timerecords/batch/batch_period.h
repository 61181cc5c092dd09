#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace tmr::timerecords {

// The choice of every unit in the period dialog of the batch procedures.
inline constexpr char16_t AllUnits[] = u"Wszystkie";
// The warning of a month that cannot be read.
inline constexpr char16_t PeriodMonthErrorText[] = u"Błąd okresu - miesiąc.";
// The warning of a year outside FirstPeriodYear to LastPeriodYear.
inline constexpr char16_t PeriodYearErrorText[] = u"Błąd okresu - rok.";
// The warning of a month without the company's calendar row.
inline constexpr char16_t NoCalendarText[] = u"Brak kalendarza dla firmy. ";

// The years a batch procedure runs for (four-digit years).
inline constexpr int FirstPeriodYear = 1900;
inline constexpr int LastPeriodYear = 9999;

// A month a batch procedure runs for: 1 to 12.
inline constexpr bool IsPeriodMonth(int month) { return month >= 1 && month <= 12; }

// The month typed in the period dialog (EMIES), read without its blanks;
// a text that is not a month 1 to 12 (the dialog also offers "00" and
// "13") warns PeriodMonthErrorText and gives nothing.
std::optional<int> ReadPeriodMonth(const QString &monthText);

// The unit choices of the period dialog: AllUnits, then the short names of
// the organisational units (hkontrah, KON_TYP 'J'). Throws DbError.
QStringList UnitChoices(const QSqlDatabase &db);

// The year typed in the period dialog (EROK); an unreadable text is
// reported as an error, a year outside FirstPeriodYear to LastPeriodYear
// warns PeriodYearErrorText; both give nothing.
std::optional<int> ReadPeriodYear(const QString &yearText);

// A date of the date-range dialog read by position: the year from
// characters 1 to 4, the month from 6 to 7, the day from 9 to 10 (the
// dialog's "yyyy-mm-dd"); nothing but blanks may follow. A text that does
// not give a date is reported as an error and gives nothing.
std::optional<QDate> ReadPeriodDate(const QString &text);

// The texts of the date-range dialog (EOD, EDO).
struct PeriodDates
{
    QString from;
    QString to;
};

// The texts of the period dialog with the unit choice (EROK, EMIES,
// ComboBox1).
struct PeriodAndUnit
{
    QString year;
    QString month;
    QString unit;
};

// How the batch procedures ask for their period: the period dialogs of the
// working-time windows in the program (TSYSF13 for a date range, TSYSF6
// with the unit choice), an answer in the user's place in tests.
class BatchPeriodDialogs
{
public:
    virtual ~BatchPeriodDialogs();

    // The date range, preset to the two texts; the texts as the user
    // accepted them, nothing when the dialog was not accepted.
    virtual std::optional<PeriodDates> askDates(const QString &from, const QString &to) = 0;
    // The year and month (the dialog's own preset) with the unit chosen
    // among `units`, the first of them preset; nothing when the dialog was
    // not accepted.
    virtual std::optional<PeriodAndUnit> askPeriodAndUnit(const QStringList &units) = 0;
    // The month the next askPeriodAndUnit proposes instead of the one last
    // accepted. Unless given, nothing changes.
    virtual void proposeMonth(int year, int month);
    // The year and month alone, without a unit choice (its unit empty).
    // Unless given, asked as askPeriodAndUnit with no units.
    virtual std::optional<PeriodAndUnit> askPeriod();
};

} // namespace tmr::timerecords
