#pragma once

// The typed attribute values of one record, as the attribute grid edits
// them. Attributes are defined in satrdef and attached to an object type by
// its template rows in satrwar (record id 0); a record's value of one
// attribute is the one satrwar row of its object type, record and attribute,
// with the value in the column of the attribute's kind.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tmr {

// The kind of value an attribute holds (ATD_TYP).
enum class AttributeKind {
    Date,       // "D": ATW_DATETIME
    Integer,    // "I": ATW_INT
    Money,      // "M": ATW_MONEY, four decimals
    Dictionary, // "S": ATW_VARCHAR, a name of the attribute's dictionary kind
    Text,       // "V": ATW_VARCHAR
    Unknown,    // any other letter: the attribute has no value column
};

AttributeKind attributeKind(const QString &letter);

// The most characters a value of kind "S" or "V" holds.
inline constexpr int AttributeTextLength = 500;

// One attribute attached to the object type by its template row.
struct AttachedAttribute
{
    int id = 0;                               // ATD_ID
    QString name;                             // ATD_NAZWA
    AttributeKind kind = AttributeKind::Text; // ATD_TYP
    int dictionary = 0;                       // ATD_SLOWNIK, for kind "S"
    bool required = false;                    // ATW_WYMAGANE of the template row
};

// A value is held as QDate (kind "D"), int ("I"), Money ("M") or QString
// ("S", "V"); an empty date, whole number or amount is an invalid QVariant.

// The text a value shows in the grid: whole numbers "### ### ###", amounts
// "### ### ##0.####" (blank thousands, Polish decimal comma, at most four
// decimals without trailing zeros), dates "yyyy-MM-dd".
QString attributeDisplayText(AttributeKind kind, const QVariant &value);
// The text a value is edited in: whole numbers "#########", amounts
// "########0.####" (no thousands separator).
QString attributeEditText(AttributeKind kind, const QVariant &value);

// The value of a typed text. An empty (blank) text is an empty value: an
// invalid QVariant for a date, whole number or amount, an empty text for
// kinds "S" and "V". A text that is no date, no whole number of the column's
// range or no amount gives nothing, and `message` the Polish message naming it.
std::optional<QVariant> parseAttributeText(AttributeKind kind, const QString &text, QString *message);

// The width of a grid column holding texts of that many characters: 5.5
// pixels a character, rounded half to even (9 characters: 50; 7: 38).
int attributeColumnWidth(qsizetype characters);

// The attributes attached to one object type and one record's values of
// them. The pivot columns (one per attribute id) are kept from one load to
// the next, as the grid's row of values keeps them; the values are read
// again at every load.
class AttributeValues
{
public:
    // Reads the template rows of the object type (in the order of the
    // attributes' ids) and the record's value rows; value rows of attributes
    // not attached are ignored. Throws DbError. Writes nothing.
    void load(const QSqlDatabase &db, int objectTypeId, int documentId);

    int objectTypeId() const { return m_objectTypeId; }
    int documentId() const { return m_documentId; }
    // False when no load ever found an attached attribute.
    bool hasColumns() const { return !m_columns.isEmpty(); }
    const QList<AttachedAttribute> &attributes() const { return m_attributes; }
    // The attached attribute of that id, or nullptr.
    const AttachedAttribute *attribute(int id) const;
    // The record's value of the attribute (empty when it has none).
    QVariant value(int id) const { return m_values.value(id); }

    // Column 0: the longest name; column 1: the longer of that and the
    // longest value text (both by attributeColumnWidth).
    int nameColumnWidth() const;
    int valueColumnWidth() const;

    // Stores the record's value of an attached attribute at once: the value
    // row is updated, or inserted with ATW_WYMAGANE false. Written through
    // the row's unique key, so two workstations writing at once leave one
    // row, holding the last value. Only the kind's value column is written.
    // Throws DbError; the value held changes only when the write succeeded.
    void write(const QSqlDatabase &db, int id, const QVariant &value);

    // The names of a dictionary kind, offered by an attribute of kind "S".
    static QStringList dictionaryNames(const QSqlDatabase &db, int dictionaryKind);

private:
    int m_objectTypeId = 0;
    int m_documentId = 0;
    QSet<int> m_columns;
    QList<AttachedAttribute> m_attributes;
    QHash<int, QVariant> m_values;
};

} // namespace tmr
