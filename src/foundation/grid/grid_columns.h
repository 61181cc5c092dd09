#pragma once

// How the columns of a grid list look and behave, without widgets: the kind
// of a column's values, the description a list gives of each column (its
// caption, group header, formats, totals, check box and pick list), and the
// display texts of values and totals in the program's Polish formats.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tmr {

// The kind of a field's values.
enum class GridFieldKind {
    Unknown,
    Text,     // text and code fields
    Memo,     // long texts, edited in a multi-line editor
    Integer,
    Float,    // floating point and fixed-point numbers (hours, money)
    Boolean,
    Date,
    DateTime,
    Time,
    Binary,   // images and files
};

bool isNumericKind(GridFieldKind kind);
bool isDateKind(GridFieldKind kind);
// Text and memo fields: searched, filtered and located as texts.
bool isTextKind(GridFieldKind kind);

// What a column totals over its rows: the sum or the average of its values,
// or the number of rows (whatever the column holds, NULLs included).
enum class TotalKind { None, Sum, Average, Count };

// The checked and unchecked values of a check-box column, written in the
// grid's notation "checked;unchecked" ("1;0", "T;N").
struct CheckBoxValues
{
    QString checked = QStringLiteral("1");
    QString unchecked = QStringLiteral("0");

    // "1;0" and the like; a text without ";" or with an empty item gives "1;0".
    static CheckBoxValues parse(const QString &text);
    // Whether a stored value is the checked one (values compared as text).
    bool isChecked(const QVariant &value) const;

    bool operator==(const CheckBoxValues &) const = default;
};

// The pick list of a column: the values it stores and, in the same order,
// the texts it shows for them. Three modes: with both lists the cell offers
// the texts and stores the matching value; with values only it offers and
// stores the values; with texts only it offers the texts and stores the
// text typed or chosen.
struct PickList
{
    enum class Mode { None, ValuesAndTexts, ValuesOnly, TextsOnly };

    QStringList values;
    QStringList texts;

    Mode mode() const;
    bool isEmpty() const { return mode() == Mode::None; }
    // The items the cell's editor offers.
    QStringList offered() const;
    // Whether the editor takes any typed text (texts-only mode).
    bool acceptsTypedText() const { return mode() == Mode::TextsOnly; }
    // The text a cell shows for a stored value: with both lists the text of
    // the value (the value itself when it is not listed); otherwise the value.
    QString displayText(const QVariant &stored) const;
    // The value stored for an offered item (or, in texts-only mode, a typed
    // text): with both lists the value of that text (nothing when the text
    // is not listed); otherwise the text itself.
    std::optional<QString> storedValue(const QString &chosen) const;

    bool operator==(const PickList &) const = default;
};

// The description of one grid column, bound to a field of the list's query
// by its name. "DS_OZN" is the mark column ("Ozn."), "DS_LP" the row-number
// column ("Lp."); a bound field "LP" is numbered by the grid too.
struct GridColumnSpec
{
    QString field;            // the field of the query
    QString caption;          // title; empty: the field's name
    QString group;            // group header above the caption; equal texts form one group
    int width = 64;           // pixels, when no stored layout applies
    bool visible = true;      // when no stored layout applies
    bool readOnly = true;
    TotalKind total = TotalKind::None;
    bool money = false;       // shown "# ### ##0.00" (two decimals, blank thousands)
    QString displayFormat;    // format of a number or date-time ("0.000", "yyyy-mm-dd hh:nn")
    QString totalFormat;      // format of the column's totals ("%n", "0.00")
    bool checkBox = false;
    CheckBoxValues checkBoxValues;
    PickList pickList;
    bool sortable = true;     // the title sorts the list
    // The kind of the column's values where the query cannot tell it (an
    // expression, or a date-time column selected under another name, which
    // SQLite hands over as text); Unknown: as the query and catalogue say.
    GridFieldKind kind = GridFieldKind::Unknown;

    bool operator==(const GridColumnSpec &) const = default;
};

inline constexpr char16_t MarkField[] = u"DS_OZN";
inline constexpr char16_t RowNumberField[] = u"DS_LP";
inline constexpr char16_t BoundRowNumberField[] = u"LP";
inline constexpr char16_t MarkCaption[] = u"Ozn.";
inline constexpr char16_t RowNumberCaption[] = u"Lp.";

// A number by a format in the program's notation: digit places "0" (always
// written) and "#" (written when significant), "." for the decimal sign and
// "," or blanks between integer digit places for thousands groups; other
// characters are copied, text in quotes literally; up to three sections
// "positive;negative;zero". The result uses the Polish formats ("1 234,50").
// "%n" is two decimals with thousands groups. An empty format writes the
// number in its shortest form ("1234,5").
QString FormatGridNumber(double value, const QString &format);
// A date and time by a format in the program's notation: yyyy, yy, m, mm
// (the month; minutes right after an hour), mmm, mmmm, d, dd, ddd, dddd,
// h, hh, n, nn (minutes), s, ss, zzz; "/" the date separator ("-");
// text in quotes literally.
QString FormatGridDateTime(const QDateTime &value, const QString &format);

// The text of a cell: pick-list texts, money and other formats applied;
// dates "yyyy-mm-dd", date-times with "hh:mm:ss"; NULL gives empty text.
QString FormatGridValue(const QVariant &value, GridFieldKind kind, const GridColumnSpec &spec);
// The text of a total of a column: "%n" for money, the column's total
// format otherwise, the shortest form without one.
QString FormatGridTotal(const QVariant &total, const GridColumnSpec &spec);
// A value as plain text, as a field gives it (exports, copying): numbers
// with "." and without thousands groups, dates "yyyy-mm-dd", date-times
// with "hh:mm:ss".
QString GridValueText(const QVariant &value, GridFieldKind kind);

} // namespace tmr
