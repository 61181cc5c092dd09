#pragma once

// The row model of ztmr: one working-time row with its 31 day groups, its
// month totals and stamps, as the time card, the batch procedures, the
// group schedules and the posting rules read and change it. Rows are read
// and written by TimeRowRepository.

#include "platform/money.h"
#include "timerecords/schema.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <bitset>

namespace tmr::timerecords {

// The number of columns of ztmr: 4 key columns, 30 month columns and 31 day
// groups of 12 columns.
inline constexpr int TimeRowColumnCount = 406;

// One day group of a ztmr row. In an employee month row: the planned ranges
// and hours, the actual time and its hours, the absence hours and the reader
// flags; in a company calendar row HG holds the day type and H the hours.
struct TimeDay
{
    QString HG;
    double H = 0;
    QString CG;
    double C1 = 0;
    double C2 = 0;
    double C3 = 0;
    double C4 = 0;
    double C5 = 0;
    double C6 = 0;
    double U = 0;
    double Z = 0;
    // Two characters, blanks by default.
    QString TYP = QStringLiteral("  ");

    bool operator==(const TimeDay &) const = default;
};

// True when a day text holds time ranges (or a time): it begins with a
// digit, as "7-15" or "22:30-6". Labels and marks ("KP", "UW") do not.
inline bool HoldsTimeRanges(const QString &text)
{
    return !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
}

// The marks of a day's actual time that are not ranges but count as work:
// hours booked from work cards, and "PR".
inline constexpr char16_t WorkCardMark[] = u"KP";
inline constexpr char16_t WorkedMark[] = u"PR";

// The values of a ztmr row, named as its columns; a NULL column reads as
// 0, an empty text, false or an invalid date-time.
struct TimeRowValues
{
    int TMR_ID = 0; // 0: not stored yet
    int TMR_IDN = 0;
    int TMR_ROK = 0;
    int TMR_MC = 0;

    double TMR_HG = 0;
    double TMR_H = 0;
    double TMR_WG = 0;
    double TMR_WD = 0;
    int TMR_C = 0;
    double TMR_C1 = 0;
    double TMR_C2 = 0;
    double TMR_C3 = 0;
    double TMR_C4 = 0;
    double TMR_C5 = 0;
    double TMR_C6 = 0;
    double TMR_UD = 0;
    double TMR_UG = 0;
    Money TMR_UW;
    double TMR_ZD = 0;
    double TMR_ZG = 0;
    Money TMR_ZW;
    bool TMR_UZ = false;
    double TMR_AG = 0;
    Money TMR_AW;
    double TMR_DG = 0;
    Money TMR_DW;
    bool TMR_AD = false;
    QString TMR_ZMIANA;
    double TMR_DEC1 = 0;
    double TMR_DEC2 = 0;
    QDateTime TMR_DATA_ZMI;
    QString TMR_NICK_ZMI;
    QDateTime TMR_DATA_ZATW;
    QString TMR_NICK_ZATW;

    std::array<TimeDay, DaysPerRow> days;

    bool operator==(const TimeRowValues &) const = default;
};

// A ztmr row: its values and what was last read from or written to the
// database, so a save writes only what changed.
class TimeRow : public TimeRowValues
{
public:
    TimeRow() = default;
    // A new row of an owner, year and month, not stored yet (every field empty).
    static TimeRow create(int owner, int year, int month);

    // Day d, 1 to 31; throws Error for another number.
    TimeDay &day(int d) { return days[dayIndex(d)]; }
    const TimeDay &day(int d) const { return days[dayIndex(d)]; }

    bool isStored() const { return TMR_ID != 0; }
    // Month 0 is an employee's yearly row.
    bool isYearly() const { return TMR_MC == 0; }
    // The month the row's schedule belongs to: TMR_MC, or for a yearly row
    // the month of the provisional schedule it holds (TMR_DEC2).
    int effectiveMonth() const;
    // A non-empty approval nick: the month's schedule is approved.
    bool isApproved() const { return !TMR_NICK_ZATW.isEmpty(); }

    // The vacation figures of a yearly row (days): the day-1 columns.
    double vacationLimit() const { return day(1).C1; }      // TMR_1C1 "Limit roczny"
    double vacationCarriedOver() const { return day(1).C2; } // TMR_1C2 from the previous year
    double vacationCarriedOlder() const { return day(1).C3; } // TMR_1C3 from the years before
    double vacationToUse() const { return day(1).C6; }      // TMR_1C6 "Do wykorzystania"

    // ---- access by column name (any letter case), for grids and generic code

    // The columns of ztmr in the catalogue's order.
    static const QStringList &columnNames();
    static bool hasColumn(const QString &column);
    // The value as int, double, QString, bool, exact decimal text (money)
    // or QDateTime (NULL when invalid). Throws tmr::Error for an unknown column.
    QVariant value(const QString &column) const;
    // Writes a column from a value of any of those forms (NULL empties it).
    // Throws tmr::Error for an unknown column or a value the column cannot hold.
    void setValue(const QString &column, const QVariant &value);

    // ---- changes

    // The columns whose values differ from the ones last read or written.
    QStringList changedColumns() const;
    bool isModified() const;
    // The values as last read or written.
    const TimeRowValues &storedValues() const { return m_stored; }

private:
    friend class TimeRowRepository;

    // The index of day d in `days`; throws Error for a number outside 1 to 31.
    static std::size_t dayIndex(int d)
    {
        if (d < 1 || d > DaysPerRow)
            badDayNumber(d);
        return std::size_t(d - 1);
    }
    [[noreturn]] static void badDayNumber(int d);

    TimeRowValues m_stored;
    // Columns that were NULL in the database when the row was read.
    std::bitset<TimeRowColumnCount> m_storedNull;
    // The version of the stored row as read or written (PostgreSQL's xmin);
    // empty when not known.
    QString m_version;
    // SQLite: what tells whether the stored row may have changed since it
    // was read or written: the connection's data version then (PRAGMA
    // data_version, which changes when another connection commits) and the
    // count of month rows this connection had written; -1 when not known.
    qint64 m_dataVersion = -1;
    qint64 m_ownWrites = -1;
};

} // namespace tmr::timerecords
