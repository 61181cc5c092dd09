/*
 * Ties each ztmr column name to a member pointer and reads, writes, compares and defaults the
 * fields of a row through that table. buildBindings makes the table on first use; columnIndex then
 * maps a name to a position in it, and TimeRow::value and setValue hand the work to the binding
 * found there. Changes are found by comparing the live values with m_stored, which nothing here
 * updates: TimeRowRepository sets it after a read or a save. The table's order is part of the
 * contract, because the repository matches result columns to bindings by position.
 */
#include "timerecords/rows/time_row.h"

#include "db/query.h"
#include "foundation/text/text_helpers.h"
#include "platform/error.h"
#include "timerecords/rows/time_row_columns.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tmr::timerecords {

namespace detail {

namespace {

// The value goes only into the second text, the first names just the column. While rows are being
// read, the repository catches this error and throws UnreadableTimeRow, which adds the row's key.
[[noreturn]] void badValue(const QString &column, const QVariant &value)
{
    throw Error(u"Niepoprawna wartość pola "_s + column + u'.',
                u"ztmr."_s + column + u" = "_s + value.toString());
}

// The helpers from here on set a kind together with the one member pointer that get, set and equal
// follow for that kind. The other pointers stay null, so a kind paired with the wrong pointer
// would dereference null.
ColumnBinding integerColumn(const char16_t *name, int TimeRowValues::*field)
{
    ColumnBinding b;
    b.name = QString::fromUtf16(name);
    b.kind = ColumnKind::Integer;
    b.integerField = field;
    return b;
}

ColumnBinding doubleColumn(const char16_t *name, double TimeRowValues::*field)
{
    ColumnBinding b;
    b.name = QString::fromUtf16(name);
    b.kind = ColumnKind::Double;
    b.doubleField = field;
    return b;
}

ColumnBinding moneyColumn(const char16_t *name, Money TimeRowValues::*field)
{
    ColumnBinding b;
    b.name = QString::fromUtf16(name);
    b.kind = ColumnKind::Money;
    b.moneyField = field;
    return b;
}

ColumnBinding flagColumn(const char16_t *name, bool TimeRowValues::*field)
{
    ColumnBinding b;
    b.name = QString::fromUtf16(name);
    b.kind = ColumnKind::Flag;
    b.flagField = field;
    return b;
}

// fixedWidth stays false here: such a text is cut to its width on saving but never padded.
ColumnBinding textColumn(const char16_t *name, QString TimeRowValues::*field, int width)
{
    ColumnBinding b;
    b.name = QString::fromUtf16(name);
    b.kind = ColumnKind::Text;
    b.textField = field;
    b.width = width;
    return b;
}

ColumnBinding dateTimeColumn(const char16_t *name, QDateTime TimeRowValues::*field)
{
    ColumnBinding b;
    b.name = QString::fromUtf16(name);
    b.kind = ColumnKind::DateTime;
    b.dateTimeField = field;
    return b;
}

// A non-zero day makes doubleRef and textRef look in days[day - 1] instead of in the row itself,
// so dayDouble or dayText is set here and not doubleField or textField.
ColumnBinding dayColumn(int day, DayField field)
{
    ColumnBinding b;
    b.name = DayColumn(day, field);
    b.day = day;
    switch (field) {
    case DayField::HG:
        b.kind = ColumnKind::Text;
        b.dayText = &TimeDay::HG;
        b.width = TimeTextWidth;
        break;
    case DayField::CG:
        b.kind = ColumnKind::Text;
        b.dayText = &TimeDay::CG;
        b.width = TimeTextWidth;
        break;
    case DayField::TYP:
        b.kind = ColumnKind::Text;
        b.dayText = &TimeDay::TYP;
        b.width = 2;
        b.fixedWidth = true;
        break;
    default: {
        // Indexed by the DayField number, so the order must follow that enum. The null slots hold
        // the places of text fields, which the cases above have already taken.
        static constexpr double TimeDay::*numbers[] = {nullptr,       &TimeDay::H,  nullptr,     &TimeDay::C1,
                                                       &TimeDay::C2,  &TimeDay::C3, &TimeDay::C4, &TimeDay::C5,
                                                       &TimeDay::C6,  &TimeDay::U,  &TimeDay::Z};
        b.kind = ColumnKind::Double;
        b.dayDouble = numbers[int(field)];
        break;
    }
    }
    return b;
}

// The four key columns must stay first: the repository starts its value columns at index 4 and
// needs the key read before a later column can fail.
ColumnBindings buildBindings()
{
    QList<ColumnBinding> list{
        integerColumn(u"TMR_ID", &TimeRowValues::TMR_ID),
        integerColumn(u"TMR_IDN", &TimeRowValues::TMR_IDN),
        integerColumn(u"TMR_ROK", &TimeRowValues::TMR_ROK),
        integerColumn(u"TMR_MC", &TimeRowValues::TMR_MC),
        doubleColumn(u"TMR_HG", &TimeRowValues::TMR_HG),
        doubleColumn(u"TMR_H", &TimeRowValues::TMR_H),
        doubleColumn(u"TMR_WG", &TimeRowValues::TMR_WG),
        doubleColumn(u"TMR_WD", &TimeRowValues::TMR_WD),
        integerColumn(u"TMR_C", &TimeRowValues::TMR_C),
        doubleColumn(u"TMR_C1", &TimeRowValues::TMR_C1),
        doubleColumn(u"TMR_C2", &TimeRowValues::TMR_C2),
        doubleColumn(u"TMR_C3", &TimeRowValues::TMR_C3),
        doubleColumn(u"TMR_C4", &TimeRowValues::TMR_C4),
        doubleColumn(u"TMR_C5", &TimeRowValues::TMR_C5),
        doubleColumn(u"TMR_C6", &TimeRowValues::TMR_C6),
        doubleColumn(u"TMR_UD", &TimeRowValues::TMR_UD),
        doubleColumn(u"TMR_UG", &TimeRowValues::TMR_UG),
        moneyColumn(u"TMR_UW", &TimeRowValues::TMR_UW),
        doubleColumn(u"TMR_ZD", &TimeRowValues::TMR_ZD),
        doubleColumn(u"TMR_ZG", &TimeRowValues::TMR_ZG),
        moneyColumn(u"TMR_ZW", &TimeRowValues::TMR_ZW),
        flagColumn(u"TMR_UZ", &TimeRowValues::TMR_UZ),
        doubleColumn(u"TMR_AG", &TimeRowValues::TMR_AG),
        moneyColumn(u"TMR_AW", &TimeRowValues::TMR_AW),
        doubleColumn(u"TMR_DG", &TimeRowValues::TMR_DG),
        moneyColumn(u"TMR_DW", &TimeRowValues::TMR_DW),
        flagColumn(u"TMR_AD", &TimeRowValues::TMR_AD),
        textColumn(u"TMR_ZMIANA", &TimeRowValues::TMR_ZMIANA, SchemeCodeWidth),
        doubleColumn(u"TMR_DEC1", &TimeRowValues::TMR_DEC1),
        doubleColumn(u"TMR_DEC2", &TimeRowValues::TMR_DEC2),
        dateTimeColumn(u"TMR_DATA_ZMI", &TimeRowValues::TMR_DATA_ZMI),
        textColumn(u"TMR_NICK_ZMI", &TimeRowValues::TMR_NICK_ZMI, NickWidth),
        dateTimeColumn(u"TMR_DATA_ZATW", &TimeRowValues::TMR_DATA_ZATW),
        textColumn(u"TMR_NICK_ZATW", &TimeRowValues::TMR_NICK_ZATW, NickWidth),
    };
    // The day groups follow the 34 columns above, 12 to a day, so day 1 starts at index 34 and day
    // 2 at 46. In all, 34 + 31 * 12 = 406.
    for (int day = 1; day <= DaysPerRow; ++day) {
        for (int f = 0; f < DayFieldCount; ++f)
            list.append(dayColumn(day, DayField(f)));
    }
    // The list must fill the array exactly, as std::copy checks no bounds and a shorter list would
    // leave blank bindings at the end. The assertion tests this in debug builds only.
    Q_ASSERT(list.size() == TimeRowColumnCount);
    ColumnBindings bindings;
    std::copy(list.cbegin(), list.cend(), bindings.begin());
    return bindings;
}

// Pads but never cuts: in a fixed width of 2, "A" becomes "A " and "ABC" comes back whole. Cutting
// is left to bindValue and normalise.
QString padded(const ColumnBinding &b, QString text)
{
    if (b.fixedWidth && text.size() < b.width)
        text = text.leftJustified(b.width, u' ');
    return text;
}

} // namespace

const ColumnBindings &columnBindings()
{
    static const ColumnBindings bindings = buildBindings();
    return bindings;
}

// The names are stored as spelled in the table and only the argument is upper-cased, so a binding
// whose name had a small letter would never be found.
int columnIndex(const QString &name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const ColumnBindings &b = columnBindings();
        for (int i = 0; i < int(b.size()); ++i)
            h.insert(b[std::size_t(i)].name, i);
        return h;
    }();
    return index.value(name.toUpper(), -1);
}

QVariant ColumnBinding::get(const TimeRowValues &row) const
{
    switch (kind) {
    case ColumnKind::Integer:
        return row.*integerField;
    case ColumnKind::Double:
        return doubleOf(row);
    case ColumnKind::Money:
        return (row.*moneyField).toVariant();
    case ColumnKind::Flag:
        return row.*flagField;
    case ColumnKind::Text:
        return textOf(row);
    case ColumnKind::DateTime: {
        const QDateTime &dt = row.*dateTimeField;
        // An invalid date-time leaves as a typed null, which set accepts as NULL; set rejects a
        // non-null value that gives an invalid date-time.
        return dt.isValid() ? QVariant(dt) : QVariant(QMetaType::fromType<QDateTime>());
    }
    }
    return {};
}

// Most branches assign before ok is tested, so after a throw the field may already hold the failed
// conversion's result, such as 0 for "abc" in an integer column. A money field keeps its former
// value.
void ColumnBinding::set(TimeRowValues &row, const QVariant &value) const
{
    const bool null = value.isNull();
    bool ok = true;
    switch (kind) {
    case ColumnKind::Integer:
        row.*integerField = null ? 0 : value.toInt(&ok);
        break;
    case ColumnKind::Double:
        doubleRef(row) = null ? 0.0 : value.toDouble(&ok);
        // "nan" and infinities can convert without an error, so they are refused separately.
        if (ok && !std::isfinite(doubleRef(row)))
            ok = false;
        break;
    case ColumnKind::Money:
        if (null) {
            row.*moneyField = Money();
        } else if (const auto money = Money::tryFromVariant(value)) {
            row.*moneyField = *money;
        } else {
            ok = false;
        }
        break;
    // Other than a real bool, the value must convert to an integer: 2 gives true, 0 false, and the
    // text "true" throws.
    case ColumnKind::Flag:
        if (null)
            row.*flagField = false;
        else if (value.typeId() == QMetaType::Bool)
            row.*flagField = value.toBool();
        else
            row.*flagField = value.toInt(&ok) != 0;
        break;
    case ColumnKind::Text:
        // A text longer than the column is kept whole here; it is cut only when the row is saved.
        textRef(row) = padded(*this, null ? QString() : value.toString());
        break;
    case ColumnKind::DateTime:
        row.*dateTimeField = null ? QDateTime() : db::toDateTime(value);
        if (!null && !(row.*dateTimeField).isValid())
            ok = false;
        break;
    }
    if (!ok)
        badValue(name, value);
}

// Doubles are compared exactly and texts with their blanks, so "A" and "A " differ. The repository
// therefore normalises a copy before it decides which columns to write.
bool ColumnBinding::equal(const TimeRowValues &a, const TimeRowValues &b) const
{
    switch (kind) {
    case ColumnKind::Integer:
        return a.*integerField == b.*integerField;
    case ColumnKind::Double:
        return doubleOf(a) == doubleOf(b);
    case ColumnKind::Money:
        return a.*moneyField == b.*moneyField;
    case ColumnKind::Flag:
        return a.*flagField == b.*flagField;
    case ColumnKind::Text:
        return textOf(a) == textOf(b);
    case ColumnKind::DateTime:
        return a.*dateTimeField == b.*dateTimeField;
    }
    return true;
}

QVariant ColumnBinding::bindValue(const TimeRowValues &row) const
{
    switch (kind) {
    case ColumnKind::Flag:
        // Matches the "0" that defaultLiteral gives for a flag.
        return int(row.*flagField ? 1 : 0);
    case ColumnKind::Text: {
        const QString &text = textOf(row);
        // An empty field is an empty text, never NULL.
        if (text.isEmpty())
            return padded(*this, u""_s);
        return padded(*this, width > 0 ? LeftCharacters(text, width) : text);
    }
    default:
        return get(row);
    }
}

// Needed for fields assigned directly, which bypass the padding in set: a TYP of "A" becomes "A "
// and "ABC" becomes "AB". Without it the copy kept after a save would differ from the stored text.
void ColumnBinding::normalise(TimeRowValues &row) const
{
    if (kind != ColumnKind::Text || width <= 0)
        return;
    QString &text = textRef(row);
    if (const QString cut = LeftCharacters(text, width); cut != text)
        text = cut;
    else if (fixedWidth && text.size() < width)
        text = padded(*this, text);
}

// An empty result makes the repository leave the column out of its INSERT of an empty row, so it
// has to agree with defaultsWhenEmpty. For TYP the literal is two blanks in quotes.
QString ColumnBinding::defaultLiteral() const
{
    switch (kind) {
    case ColumnKind::Text:
        return fixedWidth ? u"'"_s + QString(width, u' ') + u"'"_s : u"''"_s;
    case ColumnKind::DateTime:
        return {};
    default:
        return u"0"_s;
    }
}

} // namespace detail

void TimeRow::badDayNumber(int d)
{
    throw Error(u"Niepoprawny numer dnia: "_s + QString::number(d) + u'.',
                u"ztmr: dzień "_s + QString::number(d) + u" poza zakresem 1 do 31"_s);
}

// TMR_ID stays 0 and m_stored stays empty, so the new row already counts as modified: create(5,
// 2024, 0) reports TMR_IDN and TMR_ROK as changed, but not TMR_MC, which is 0 on both sides.
TimeRow TimeRow::create(int owner, int year, int month)
{
    TimeRow row;
    row.TMR_IDN = owner;
    row.TMR_ROK = year;
    row.TMR_MC = month;
    return row;
}

int TimeRow::effectiveMonth() const
{
    if (TMR_MC != 0)
        return TMR_MC;
    // A month number kept in a decimal column: the nearest whole number;
    // anything that is no month (a received file may hold any number) is 0.
    const double month = std::nearbyint(TMR_DEC2);
    // The range is tested on the double, since converting NaN or a huge number to int is
    // undefined. 12.4 gives 12, while 12.6 rounds to 13 and gives 0; in the default rounding mode
    // a half goes to the even number, so 2.5 gives 2.
    return month >= 1 && month <= 12 ? int(month) : 0;
}

const QStringList &TimeRow::columnNames()
{
    // The repository joins these names into its SELECT and reads result i with binding i, so the
    // list must keep the table's order.
    static const QStringList names = [] {
        QStringList list;
        for (const detail::ColumnBinding &b : detail::columnBindings())
            list.append(b.name);
        return list;
    }();
    return names;
}

bool TimeRow::hasColumn(const QString &column)
{
    return detail::columnIndex(column) >= 0;
}

QVariant TimeRow::value(const QString &column) const
{
    const int i = detail::columnIndex(column);
    if (i < 0)
        throw Error(u"Nieznane pole "_s + column + u'.', u"ztmr"_s);
    return detail::columnBindings()[std::size_t(i)].get(*this);
}

// Changes only the live value, so the column shows in changedColumns until a save. Key columns are
// accepted too, but save refuses a stored row whose owner, year or month differs from the one
// read.
void TimeRow::setValue(const QString &column, const QVariant &value)
{
    const int i = detail::columnIndex(column);
    if (i < 0)
        throw Error(u"Nieznane pole "_s + column + u'.', u"ztmr"_s);
    detail::columnBindings()[std::size_t(i)].set(*this, value);
}

// A column that was NULL when read equals its empty value and is not listed, although a save still
// writes its default.
QStringList TimeRow::changedColumns() const
{
    QStringList changed;
    for (const detail::ColumnBinding &b : detail::columnBindings()) {
        if (!b.equal(*this, m_stored))
            changed.append(b.name);
    }
    return changed;
}

bool TimeRow::isModified() const
{
    // Compares the value part alone; the version and the NULL marks of the row play no part.
    return static_cast<const TimeRowValues &>(*this) != m_stored;
}

} // namespace tmr::timerecords
