/*
 * Reads order text piece by piece with one anchored pattern, both to build an ORDER BY list and to
 * read one back. Building skips a piece the pattern refuses, while reading gives up on the whole
 * list. The builder hands its own result to the reader to learn whether the key column is already
 * there, and searches the text instead when that result is not a list of plain names.
 */
#include "foundation/grid/order_by.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// A name (optionally qualified) or a bracketed name, then an optional direction.
const QRegularExpression &itemPattern()
{
    // Anchored at both ends, so a piece with anything extra, such as "A + 1" or "A ASC DESC", does
    // not match at all. Static, so the pattern is built once.
    static const QRegularExpression pattern(
        uR"(^(?:\[([\p{L}_][\p{L}\p{N}_$]*)\]|([\p{L}_][\p{L}\p{N}_$]*(?:\.[\p{L}_][\p{L}\p{N}_$]*)*))(?:\s+(ASC|DESC))?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

struct ParsedItem
{
    QString name;        // as written, without brackets (qualifier kept)
    bool bracketed = false;
    QString direction;   // "", "ASC" or "DESC"

    // The part after the last dot: "t.NAME" gives "NAME", and a name without a dot comes back
    // whole.
    QString field() const { return name.section(u'.', -1); }
    bool qualified() const { return name.contains(u'.'); }
    QString rest() const { return direction.isEmpty() ? QString() : u' ' + direction; }
};

std::optional<ParsedItem> parseItem(const QString &text)
{
    const QRegularExpressionMatch match = itemPattern().match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    ParsedItem item;
    item.bracketed = match.capturedLength(1) > 0;
    item.name = item.bracketed ? match.captured(1) : match.captured(2);
    // The pattern ignores case, so "desc" is accepted; ParseOrderBy compares with "DESC" and needs
    // the upper case.
    item.direction = match.captured(3).toUpper();
    return item;
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The column names of an ORDER BY list; nothing when it cannot be read.
std::optional<QStringList> namesOf(const QString &orderBy)
{
    const std::optional<QList<OrderItem>> items = ParseOrderBy(orderBy);
    if (!items)
        return std::nullopt;
    QStringList names;
    for (const OrderItem &item : *items)
        names.append(item.name);
    return names;
}

} // namespace

QString BuildOrderBy(const QString &orderText, const QString &defaultOrder, const QString &keyColumn,
                     const TSortList &sortList, const QStringList &gridFields)
{
    QStringList items;
    for (const QString &piece : orderText.split(u',', Qt::SkipEmptyParts)) {
        const std::optional<ParsedItem> item = parseItem(piece);
        if (!item)
            continue;
        // The whole name is matched: a sort-list field must not replace the
        // beginning of a longer field name.
        const auto listed = std::find_if(sortList.cbegin(), sortList.cend(), [&](const SortListEntry &e) {
            return e.poleWidok.compare(item->name, Qt::CaseInsensitive) == 0;
        });
        if (listed != sortList.cend()) {
            items.append(u'[' + listed->poleBaza + u']' + item->rest());
            continue;
        }
        // Only the last part is compared: with KON_ID among the grid's fields, "t.KON_ID DESC" is
        // kept as it stands.
        if (!containsName(gridFields, item->field()))
            continue;
        items.append(item->qualified() ? QString(item->name + item->rest()) : QString(u'[' + item->name + u']' + item->rest()));
    }

    QString result = items.join(u',');
    if (result.isEmpty())
        result = defaultOrder;

    if (!keyColumn.isEmpty()) {
        // The result may be defaultOrder, which can hold expressions the reader refuses; the key
        // is then searched for as a whole word in the text.
        const std::optional<QStringList> names = namesOf(result);
        const bool present = names ? containsName(*names, keyColumn)
                                   : result.contains(QRegularExpression(
                                         u"\\b"_s + QRegularExpression::escape(keyColumn) + u"\\b"_s,
                                         QRegularExpression::CaseInsensitiveOption));
        if (!present) {
            static const QRegularExpression descendingWord(u"\\bDESC\\b"_s,
                                                           QRegularExpression::CaseInsensitiveOption);
            // One DESC anywhere decides: "[A],[B] DESC" with key ID becomes "[A],[B] DESC, ID
            // DESC".
            const bool descending = result.contains(descendingWord);
            const QString key = keyColumn + (descending ? u" DESC"_s : QString());
            result = result.trimmed().isEmpty() ? key : result + u", "_s + key;
        }
    }
    return result;
}

// Blank text gives an empty list, not nothing; blank pieces between commas are skipped.
std::optional<QList<OrderItem>> ParseOrderBy(const QString &orderBy)
{
    QList<OrderItem> items;
    for (const QString &piece : orderBy.split(u',', Qt::SkipEmptyParts)) {
        if (piece.trimmed().isEmpty())
            continue;
        const std::optional<ParsedItem> item = parseItem(piece);
        if (!item)
            return std::nullopt;
        items.append({item->field(), item->direction == u"DESC"_s});
    }
    return items;
}

} // namespace tmr
