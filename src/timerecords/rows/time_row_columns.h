#pragma once

// The columns of ztmr bound to the fields of TimeRowValues: one table,
// built once from the day-field list, that the row model and its repository
// share (reading, writing, comparing and defaulting a row column by column).

#include "timerecords/rows/time_row.h"

#include <QHash>

#include <array>

namespace tmr::timerecords::detail {

enum class ColumnKind { Integer, Double, Money, Flag, Text, DateTime };

// One column of ztmr and the field that holds it.
struct ColumnBinding
{
    QString name;
    ColumnKind kind = ColumnKind::Integer;
    int day = 0;    // 1 to 31 for a day column, 0 for the others
    int width = 0;  // width of a text column
    bool fixedWidth = false; // a CHAR(n) code: blank-padded to its width

    int TimeRowValues::*integerField = nullptr;
    double TimeRowValues::*doubleField = nullptr;
    Money TimeRowValues::*moneyField = nullptr;
    bool TimeRowValues::*flagField = nullptr;
    QString TimeRowValues::*textField = nullptr;
    QDateTime TimeRowValues::*dateTimeField = nullptr;
    double TimeDay::*dayDouble = nullptr;
    QString TimeDay::*dayText = nullptr;

    bool isKey() const { return day == 0 && integerField == &TimeRowValues::TMR_ID; }

    // The value in its generic form (see TimeRow::value).
    QVariant get(const TimeRowValues &row) const;
    // Writes the field from a value read from either engine or given by a
    // caller; NULL empties the field. Throws tmr::Error for a value the
    // column cannot hold.
    void set(TimeRowValues &row, const QVariant &value) const;
    bool equal(const TimeRowValues &a, const TimeRowValues &b) const;
    // The value as bound to a statement (texts cut to the width, empty
    // date-times NULL).
    QVariant bindValue(const TimeRowValues &row) const;
    // A text field as the column keeps it: cut to the width, a fixed-width
    // code padded with blanks to it.
    void normalise(TimeRowValues &row) const;
    // True for a column whose empty field is written as a default before a
    // save (every column but the date-times, which stay NULL).
    bool defaultsWhenEmpty() const { return kind != ColumnKind::DateTime; }
    // The SQL literal of the column's empty-field default ("0", "''"), or
    // an empty text for a column that stays NULL (date-times).
    QString defaultLiteral() const;

    double &doubleRef(TimeRowValues &row) const
    {
        return day ? row.days[std::size_t(day - 1)].*dayDouble : row.*doubleField;
    }
    double doubleOf(const TimeRowValues &row) const
    {
        return day ? row.days[std::size_t(day - 1)].*dayDouble : row.*doubleField;
    }
    QString &textRef(TimeRowValues &row) const
    {
        return day ? row.days[std::size_t(day - 1)].*dayText : row.*textField;
    }
    const QString &textOf(const TimeRowValues &row) const
    {
        return day ? row.days[std::size_t(day - 1)].*dayText : row.*textField;
    }
};

using ColumnBindings = std::array<ColumnBinding, TimeRowColumnCount>;

// Every column in the catalogue's order (TMR_ID first).
const ColumnBindings &columnBindings();
// The position of a column in columnBindings() (any letter case); -1 when unknown.
int columnIndex(const QString &name);

} // namespace tmr::timerecords::detail
