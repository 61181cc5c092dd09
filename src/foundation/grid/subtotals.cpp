/*
 * Turns a list's SELECT into a grouped one by text handling alone, with no SQL parser and no
 * database access. RewriteForSubtotals cuts the text into lines, sorts them into select pieces and
 * from lines, maps aliases to expressions and fills a SubtotalQuery from that map. The
 * SubtotalQuery methods only join the parts into SQL, pairing fields and expressions by index, so
 * those lists must grow in step. A missing or broken expression ends in nullopt rather than a
 * partial query.
 */
#include "foundation/grid/subtotals.h"

#include "foundation/text/text_helpers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

constexpr int maxAliasLength = 50;

// The lines of the query, with a FROM or ORDER BY that shares a line with
// what comes before it, outside parentheses and quotes, moved to a line of
// its own.
QStringList queryLines(const QString &sql)
{
    // The blanks on both sides keep a column such as DATE_FROM from matching.
    static const QString keywords[] = {u" FROM "_s, u" ORDER BY "_s};
    QString text;
    text.reserve(sql.size() + 8);
    int depth = 0;
    QChar quote;
    bool lineHasText = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and reopens it at once, so 'it''s' needs
            // no special case.
            if (c == quote)
                quote = QChar();
            text += c;
            continue;
        }
        if (c == u'\n' || c == u'\r') {
            // Only the line flag resets here; depth and quote carry on, so a subquery spread over
            // several lines still counts as nested.
            lineHasText = false;
            text += c;
            continue;
        }
        if (depth == 0 && lineHasText && c == u' ') {
            const bool keyword = std::any_of(std::begin(keywords), std::end(keywords), [&](const QString &k) {
                return sql.mid(i, k.size()).compare(k, Qt::CaseInsensitive) == 0;
            });
            if (keyword) {
                // The newline takes the place of the blank: "A AS X FROM t" becomes "A AS X" and
                // "FROM t".
                text += u'\n';
                lineHasText = false;
                continue;
            }
        }
        if (c == u'\'' || c == u'"' || c == u'[')
            quote = c == u'[' ? QChar(u']') : c;
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (!c.isSpace())
            lineHasText = true;
        text += c;
    }
    // "\r\n" comes first in the pattern so that a Windows line end counts as one break and adds no
    // empty line.
    static const QRegularExpression breaks(u"\r\n|\r|\n"_s);
    return text.split(breaks);
}

// Whether parentheses and quotes of an expression close.
bool balanced(const QString &expression)
{
    int depth = 0;
    QChar quote;
    for (const QChar c : expression) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'[')
            quote = c == u'[' ? QChar(u']') : c;
        else if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
    }
    // Both halves matter: a piece cut at a comma can leave a parenthesis open, as in "IIF(A", or a
    // quote open.
    return depth == 0 && quote.isNull();
}

// The last " AS " of a piece outside parentheses, or -1.
qsizetype lastAs(const QString &piece)
{
    qsizetype found = -1;
    int depth = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece.at(i);
        // Depth may drop below zero in a piece that begins inside a call. In " C) AS X", cut from
        // "IIF(A, B, C) AS X", it is -1 at the " AS ", which must still be found so that X gets
        // the expression "C)" and is refused later.
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth <= 0 && piece.mid(i, 4).compare(u" AS "_s, Qt::CaseInsensitive) == 0)
            found = i;
    }
    return found;
}

QString withoutBrackets(QString name)
{
    if (name.startsWith(u'[') && name.endsWith(u']') && name.size() >= 2)
        name = name.mid(1, name.size() - 2);
    return name;
}

// The alias a piece of the select list gives its field.
QString aliasOf(const QString &piece, qsizetype as)
{
    // The 4 skips " AS " itself.
    if (as >= 0)
        return withoutBrackets(RemoveSpaces(piece.mid(as + 4)).left(maxAliasLength));
    QString name = RemoveSpaces(piece);
    // A qualified name ("k.KON_SKROT") names its field by the last part.
    static const QRegularExpression qualified(u"^(\\[?[A-Za-z_][A-Za-z0-9_]*\\]?\\.)+(\\[?[A-Za-z_][A-Za-z0-9_]*\\]?)$"_s);
    // Group 2 is the last part, so "[k].[KON_SKROT]" gives KON_SKROT once the brackets are off. A
    // longer expression doesn't match and stays whole as its own name.
    const QRegularExpressionMatch match = qualified.match(name);
    if (match.hasMatch())
        name = match.captured(2);
    return withoutBrackets(name.left(maxAliasLength));
}

} // namespace

QString SubtotalQuery::selectList() const
{
    QStringList items;
    for (int i = 0; i < groupFields.size(); ++i)
        items.append(groupExpressions.at(i) + u" AS "_s + groupFields.at(i));
    for (int i = 0; i < sumFields.size(); ++i)
        items.append(u"SUM("_s + sumExpressions.at(i) + u") AS "_s + sumFields.at(i));
    return items.join(u", "_s);
}

QString SubtotalQuery::groupList() const
{
    return groupExpressions.join(u',');
}

QString SubtotalQuery::sqlWithoutOrder() const
{
    // The select list repeats the grouping expressions that GROUP BY uses, word for word, so the
    // columns outside SUM are the grouped ones.
    return u"SELECT "_s + selectList() + u'\n' + fromPart + u"\nGROUP BY "_s + groupList();
}

QString SubtotalQuery::sql() const
{
    return sqlWithoutOrder() + u"\nORDER BY "_s + groupList();
}

std::optional<SubtotalQuery> RewriteForSubtotals(const QString &listSql, const QStringList &groupFields,
                                                 const QStringList &sumFields)
{
    if (groupFields.isEmpty())
        return std::nullopt;

    enum class Part { Before, Select, From, After };
    Part part = Part::Before;
    QStringList pieces;
    QStringList fromLines;
    for (const QString &line : queryLines(listSql)) {
        const QString trimmed = line.trimmed();
        // Dropping the list's own order matters because its columns need not be grouped; sql()
        // orders by the groups instead. Lines after this one are ignored.
        if (part != Part::After && trimmed.startsWith(u"ORDER"_s, Qt::CaseInsensitive)) {
            part = Part::After;
            continue;
        }
        if (part == Part::Before && trimmed.startsWith(u"SELECT"_s, Qt::CaseInsensitive)) {
            part = Part::Select;
            pieces.append(trimmed.mid(6).split(u','));
            continue;
        }
        // There is no continue here: the FROM line falls through to the branch below and becomes
        // the first of fromLines.
        if (part == Part::Select && RemoveSpaces(trimmed).startsWith(u"FROM"_s, Qt::CaseInsensitive))
            part = Part::From;
        if (part == Part::Select)
            pieces.append(line.split(u','));
        else if (part == Part::From)
            fromLines.append(line);
    }
    if (pieces.isEmpty() || fromLines.isEmpty())
        return std::nullopt;

    // The expression of every alias (the first piece naming it).
    QHash<QString, QString> expressions;
    for (const QString &piece : std::as_const(pieces)) {
        const qsizetype as = lastAs(piece);
        const QString alias = aliasOf(piece, as).toUpper();
        // The first piece wins, so a later duplicate alias can't replace its expression.
        if (alias.isEmpty() || expressions.contains(alias))
            continue;
        // Without an alias the whole piece is kept, qualifier included: "k.KON_SKROT" is stored
        // under KON_SKROT and later selected as "k.KON_SKROT AS KON_SKROT".
        expressions.insert(alias, (as >= 0 ? piece.left(as) : piece).trimmed());
    }
    const auto expressionOf = [&](const QString &field) -> std::optional<QString> {
        const auto it = expressions.constFind(field.trimmed().toUpper());
        // The keys are upper case, hence toUpper on the requested name. The balance check is what
        // catches expressions broken by the split at commas.
        if (it == expressions.cend() || it->isEmpty() || !balanced(*it))
            return std::nullopt;
        return *it;
    };

    SubtotalQuery query;
    for (const QString &field : groupFields) {
        // Duplicates are skipped, ignoring case, so a field chosen twice gives one column and one
        // GROUP BY entry.
        if (query.groupFields.contains(field, Qt::CaseInsensitive))
            continue;
        const std::optional<QString> expression = expressionOf(field);
        if (!expression)
            return std::nullopt;
        query.groupFields.append(field);
        query.groupExpressions.append(*expression);
    }
    for (const QString &field : sumFields) {
        // Grouping goes before summing: a field asked for in both lists stays a group column only,
        // which keeps output names unique.
        if (query.groupFields.contains(field, Qt::CaseInsensitive) || query.sumFields.contains(field, Qt::CaseInsensitive))
            continue;
        const std::optional<QString> expression = expressionOf(field);
        if (!expression)
            return std::nullopt;
        query.sumFields.append(field);
        query.sumExpressions.append(*expression);
    }
    query.fromPart = fromLines.join(u'\n');
    return query;
}

} // namespace tmr
