/*
 * Loads, converts and stores the attributes attached to a document, with each value in the satrwar
 * column that fits its kind. Rows with document id 0 act as templates that say which attributes an
 * object type has, and the document's own rows supply the values. load has to come before write,
 * which takes the kind and the row's keys from the loaded state. The free functions convert
 * between values, shown text and typed text; outside the text kinds an invalid QVariant means no
 * value.
 */
#include "foundation/grid/attribute_values.h"

#include "db/query.h"
#include "db/sql_dialect.h"
#include "foundation/data/dictionary_entries.h"
#include "foundation/records/polish_formats.h"
#include "platform/money.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// The value column of a kind.
QString valueColumn(AttributeKind kind)
{
    // write splices this name into its SQL text, so it must come from this fixed list and not from
    // data.
    switch (kind) {
    case AttributeKind::Date:
        return u"ATW_DATETIME"_s;
    case AttributeKind::Integer:
        return u"ATW_INT"_s;
    case AttributeKind::Money:
        return u"ATW_MONEY"_s;
    case AttributeKind::Dictionary:
    case AttributeKind::Text:
        return u"ATW_VARCHAR"_s;
    case AttributeKind::Unknown:
        break;
    }
    return {};
}

bool isText(AttributeKind kind)
{
    return kind == AttributeKind::Dictionary || kind == AttributeKind::Text;
}

// The value of the kind's column of a satrwar row.
QVariant readValue(const db::Query &query, AttributeKind kind)
{
    const QVariant raw = query.value(valueColumn(kind));
    // A text kind turns NULL into an empty string, so its value is valid in every case; the other
    // kinds turn NULL into an invalid QVariant.
    if (isText(kind))
        return raw.isNull() ? QString() : raw.toString();
    if (raw.isNull())
        return {};
    switch (kind) {
    case AttributeKind::Date:
        return db::toDate(raw);
    case AttributeKind::Integer:
        return raw.toInt();
    case AttributeKind::Money:
        return QVariant::fromValue(Money::fromVariant(raw));
    default:
        return {};
    }
}

// The value bound to the kind's column; an empty value binds NULL.
QVariant boundValue(AttributeKind kind, const QVariant &value)
{
    // An invalid value becomes a null QVariant that still carries a type. A date is bound as
    // midnight of its day, because the column holds date and time.
    switch (kind) {
    case AttributeKind::Date:
        return value.isValid() ? QVariant(QDateTime(value.toDate(), QTime(0, 0)))
                               : QVariant(QMetaType::fromType<QDateTime>());
    case AttributeKind::Integer:
        return value.isValid() ? QVariant(value.toInt()) : QVariant(QMetaType::fromType<int>());
    case AttributeKind::Money:
        return value.isValid() ? value.value<Money>().toVariant() : QVariant(QMetaType::fromType<QString>());
    default:
        return value.toString();
    }
}

// "1234.5000" as "1234,5": the decimals without their trailing zeros.
QString withoutTrailingZeros(QString text, QChar decimalSeparator)
{
    // Without a separator the text is returned whole, so the zeros of "100" are not taken for
    // decimals.
    const qsizetype point = text.indexOf(decimalSeparator);
    if (point < 0)
        return text;
    qsizetype end = text.size();
    while (end > point + 1 && text.at(end - 1) == u'0')
        --end;
    // When no decimals are left the separator goes too: in "12,0000" the end moves from 7 to 3,
    // one past the separator at 2, and the cut at 2 leaves "12".
    if (end == point + 1)
        --end;
    text.truncate(end);
    return text;
}

} // namespace

AttributeKind attributeKind(const QString &letter)
{
    // Blanks and case do not matter, so " d" is a date as well. Any other letter, or none, gives
    // Unknown, which load leaves out.
    const QString l = letter.trimmed().toUpper();
    if (l == u"D"_s)
        return AttributeKind::Date;
    if (l == u"I"_s)
        return AttributeKind::Integer;
    if (l == u"M"_s)
        return AttributeKind::Money;
    if (l == u"S"_s)
        return AttributeKind::Dictionary;
    if (l == u"V"_s)
        return AttributeKind::Text;
    return AttributeKind::Unknown;
}

QString attributeDisplayText(AttributeKind kind, const QVariant &value)
{
    if (!value.isValid())
        return {};
    // Only the numeric kinds have a display form of their own; dates and texts look the same as
    // when edited.
    switch (kind) {
    case AttributeKind::Integer:
        return formatNumber(value.toInt(), 0);
    case AttributeKind::Money:
        return withoutTrailingZeros(formatNumber(value.value<Money>().toDouble(), 4),
                                    CurrentFormats().decimalSeparator);
    default:
        return attributeEditText(kind, value);
    }
}

QString attributeEditText(AttributeKind kind, const QVariant &value)
{
    if (!value.isValid())
        return {};
    switch (kind) {
    case AttributeKind::Date:
        return formatShortDate(value.toDate());
    case AttributeKind::Integer:
        return QString::number(value.toInt());
    case AttributeKind::Money: {
        // The point is replaced before the zeros are cut, because withoutTrailingZeros searches
        // for the separator it is given. With a comma, "12.5000" becomes "12,5000" and then
        // "12,5".
        const QChar separator = CurrentFormats().decimalSeparator;
        return withoutTrailingZeros(value.value<Money>().toText().replace(u'.', separator), separator);
    }
    default:
        return value.toString();
    }
}

std::optional<QVariant> parseAttributeText(AttributeKind kind, const QString &text, QString *message)
{
    const QString typed = text.trimmed();
    // Texts are never refused. They keep their outer blanks and are only cut to
    // AttributeTextLength.
    if (isText(kind))
        return text.left(AttributeTextLength);
    // An invalid QVariant inside the optional means the field was cleared; the empty optional at
    // the end means the text was refused.
    if (typed.isEmpty())
        return QVariant();
    QString refusal;
    switch (kind) {
    case AttributeKind::Date:
        if (const std::optional<QDate> date = parseDate(typed))
            return *date;
        refusal = invalidDateText(text);
        break;
    case AttributeKind::Integer: {
        const std::optional<double> number = parseNumber(typed);
        // "3.5" fails the trunc test. The range is tested before the cast, since converting a
        // double beyond int's range is undefined; 2147483648 is therefore refused.
        if (number && std::trunc(*number) == *number && *number >= std::numeric_limits<int>::min()
            && *number <= std::numeric_limits<int>::max())
            return int(*number);
        refusal = invalidIntegerText(text);
        break;
    }
    case AttributeKind::Money:
        if (const std::optional<Money> amount = parseMoney(typed))
            return QVariant::fromValue(*amount);
        refusal = invalidNumberText(text);
        break;
    default:
        break;
    }
    // The message is written only on refusal, and a caller that does not need it may pass null.
    if (message)
        *message = refusal;
    return std::nullopt;
}

// Three characters give 16.5 and so 16, five give 27.5 and so 28.
int attributeColumnWidth(qsizetype characters)
{
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return int(std::nearbyint(5.5 * double(characters)));
}

void AttributeValues::load(const QSqlDatabase &db, int objectTypeId, int documentId)
{
    // Everything is gathered in local variables and moved to the members after both queries, so an
    // exception from either leaves the earlier contents in place.
    QList<AttachedAttribute> attributes;
    db::Query templates(db, u"SELECT * FROM satrwar "
                            u"JOIN satrdef ON satrwar.ATW_ATD_ID = satrdef.ATD_ID "
                            u"WHERE ATW_OBI_ID = :OBI_ID AND ATW_DOC_ID = :DOC_ID "
                            u"ORDER BY ATD_ID"_s);
    // Document id 0 selects the template rows of this object type.
    templates.bind(u":OBI_ID"_s, objectTypeId).bind(u":DOC_ID"_s, 0).exec();
    while (templates.next()) {
        AttachedAttribute a;
        a.id = templates.value(u"ATD_ID"_s).toInt();
        a.name = templates.value(u"ATD_NAZWA"_s).toString();
        a.kind = attributeKind(templates.value(u"ATD_TYP"_s).toString());
        a.dictionary = templates.value(u"ATD_SLOWNIK"_s).toInt();
        a.required = templates.value(u"ATW_WYMAGANE"_s).toInt() != 0;
        // A kind without a value column is left out: nothing could be stored.
        if (a.kind != AttributeKind::Unknown)
            attributes.append(a);
    }

    // Each attached attribute gets an entry even if the document has no row for it: an empty
    // string for texts, an invalid QVariant otherwise.
    QHash<int, QVariant> values;
    for (const AttachedAttribute &a : std::as_const(attributes))
        values.insert(a.id, isText(a.kind) ? QVariant(QString()) : QVariant());
    db::Query rows(db, u"SELECT * FROM satrwar "
                       u"WHERE ATW_OBI_ID = :OBI_ID AND ATW_DOC_ID = :DOC_ID"_s);
    rows.bind(u":OBI_ID"_s, objectTypeId).bind(u":DOC_ID"_s, documentId).exec();
    while (rows.next()) {
        const int id = rows.value(u"ATW_ATD_ID"_s).toInt();
        // A row whose attribute is not among the templates is ignored, because its kind, and so
        // its column, is unknown here.
        const auto attached = std::find_if(attributes.cbegin(), attributes.cend(),
                                           [id](const AttachedAttribute &a) { return a.id == id; });
        if (attached != attributes.cend())
            values.insert(id, readValue(rows, attached->kind));
    }

    m_objectTypeId = objectTypeId;
    m_documentId = documentId;
    m_attributes = attributes;
    m_values = values;
    // Ids are only added here, so those of an earlier load stay in the set.
    for (const AttachedAttribute &a : std::as_const(m_attributes))
        m_columns.insert(a.id);
}

// The pointer leads into m_attributes, so do not keep it across a call of load. An id that is not
// attached gives null.
const AttachedAttribute *AttributeValues::attribute(int id) const
{
    for (const AttachedAttribute &a : m_attributes) {
        if (a.id == id)
            return &a;
    }
    return nullptr;
}

int AttributeValues::nameColumnWidth() const
{
    qsizetype longest = 0;
    for (const AttachedAttribute &a : m_attributes)
        longest = qMax(longest, a.name.size());
    return attributeColumnWidth(longest);
}

int AttributeValues::valueColumnWidth() const
{
    qsizetype longest = 0;
    // Measures the edit text and the names too, so this column is never narrower than
    // nameColumnWidth.
    for (const AttachedAttribute &a : m_attributes)
        longest = std::max({longest, a.name.size(), attributeEditText(a.kind, value(a.id)).size()});
    return attributeColumnWidth(longest);
}

void AttributeValues::write(const QSqlDatabase &db, int id, const QVariant &value)
{
    // An id that is not attached is passed over without an error, and nothing is written.
    const AttachedAttribute *a = attribute(id);
    if (!a)
        return;
    const QString column = valueColumn(a->kind);
    const QStringList key{u"ATW_OBI_ID"_s, u"ATW_DOC_ID"_s, u"ATW_ATD_ID"_s};
    // The three key columns identify the row. On a conflict only the value column is updated, so
    // the 0 for ATW_WYMAGANE applies to new rows and an existing flag is kept.
    const QString sql = u"INSERT INTO satrwar (ATW_OBI_ID, ATW_DOC_ID, ATW_ATD_ID, ATW_WYMAGANE, "_s + column
        + u") VALUES (:OBI_ID, :DOC_ID, :ATD_ID, 0, :VALUE)"_s + db::dialectOf(db).onConflictUpdate(key, {column});
    db::execute(db, sql,
                {{u":OBI_ID"_s, m_objectTypeId},
                 {u":DOC_ID"_s, m_documentId},
                 {u":ATD_ID"_s, id},
                 {u":VALUE"_s, boundValue(a->kind, value)}});
    // Set only after the statement has run, so a failed write leaves the loaded value unchanged.
    m_values.insert(id, value);
}

QStringList AttributeValues::dictionaryNames(const QSqlDatabase &db, int dictionaryKind)
{
    return DictionaryTexts(db, dictionaryKind, u"SLO_NAZWA"_s);
}

} // namespace tmr
