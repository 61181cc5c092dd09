#pragma once

// Where typed text becomes a column's value: one conversion per kind of
// column, used by the record buffer (and so by every card's binders), by the
// grids' cell writers and by every other writer of typed text, so a text is
// stored as typed or refused in the same way on both engines and in every
// window.

#include "db/schema_catalogue.h"
#include "foundation/grid/grid_columns.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tmr {

// The kinds of column a typed text is read for.
enum class TypedKind {
    Text,     // one line: tabs and line breaks become blanks
    Memo,     // several lines, kept as typed
    Integer,  // whole numbers read from their digits: "1,0" is 1, "0,9999" is refused
    Number,   // a decimal number: "4 500,5"
    Hours,    // a number, or hours and minutes "22:30" (22.5)
    Percent,  // a decimal number from 0 to 100
    Money,    // exact to four decimals, blank thousands allowed ("4 500,50")
    Date,     // "2028-02-29", "29.02.2028"
    DateTime, // a date and "hh:mm[:ss[.zzz]]" after a blank or "T"; a local time the
              // clock skips (the spring change) is refused
    Time,     // "hh:mm[:ss[.zzz]]"
    Other,    // images and files: never typed
};

TypedKind typedKindOf(const db::Column &column);
// For a grid column the catalogue does not know: by the kind the query
// reports; a column shown as money reads as money.
TypedKind typedKindOf(GridFieldKind kind, bool money = false);
// The catalogued column of a field of any table (column names carry their
// table's prefix, so a name means one column).
std::optional<db::Column> catalogueColumnOf(const QString &field);

// The value of a text typed for a column of the kind; nothing when the text
// is no such value. The whole text counts: anything left over refuses it.
// An empty (blank) text is NULL for every kind but the texts. A one-line
// text is cut at `width` characters when one is given (whole characters:
// an emoji is never split).
//   Integer -> int, Number, Hours and Percent -> double, Money -> the exact decimal text
//   ("4500.5000", as Money::toVariant), Date -> QDate, DateTime -> QDateTime,
//   Time -> QTime, texts -> QString.
std::optional<QVariant> typedValue(TypedKind kind, const QString &text, int width = 0);
// A one-line text as stored: tabs and line breaks as blanks.
QString oneLineText(const QString &text);

// A stored value as it is typed back: the form an editor starts with, which
// typedValue reads as the same value ("4321,12", "4,1235", "2028-02-29",
// "7,5"); empty for NULL.
QString typedText(TypedKind kind, const QVariant &value);

// The warning for a refused text: it names the field's caption and the text.
QString refusedTypedText(TypedKind kind, const QString &caption, const QString &text);

} // namespace tmr
