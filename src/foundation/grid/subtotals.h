#pragma once

// Partial subtotals of a list: the list's query rewritten into a query of
// one row per group, with the group's values and the sums of the summed
// columns. The rewriting reads the list's SQL text line by line as the
// lists write it (a SELECT line, field lines, a FROM line, the conditions);
// a query it cannot rewrite gives no subtotals, never an error.

#include <QString>
#include <QStringList>

#include <optional>

namespace tmr {

// The subtotal query of a list (the list window's QT).
struct SubtotalQuery
{
    QStringList groupFields;        // in the order chosen
    QStringList groupExpressions;   // the list query's expression of each
    QStringList sumFields;
    QStringList sumExpressions;
    QString fromPart;               // the FROM line and every line after it, as written

    // "expression AS FIELD" per grouping field, then "SUM(expression) AS
    // FIELD" per summed field, joined by ", ".
    QString selectList() const;
    // The grouping expressions joined by ",".
    QString groupList() const;
    // "SELECT " + selectList(), the from part, "GROUP BY " + groupList() and
    // "ORDER BY " + groupList(), one per line.
    QString sql() const;
    // The same without the ORDER BY line.
    QString sqlWithoutOrder() const;
};

// Rewrites a list's query for subtotals by the grouping fields and the
// summed fields (output names of the list's query):
// - lines are read in order: a line beginning "SELECT" opens the select
//   part; a line that, without blanks, begins "FROM" closes it and opens the
//   from part; a line beginning "ORDER" ends both. A "FROM" or "ORDER BY"
//   written on the same line as what comes before it, outside parentheses
//   and quotes, starts a line of its own;
// - the select part loses its leading "SELECT " and is split at every comma;
//   each piece names the field after its last " AS " (any letter case,
//   blanks and brackets removed, at most 50 characters), or, without one,
//   the piece itself (a qualified name by its last part); the expression is
//   the text before that " AS ", or the whole piece;
// - every grouping and summed field takes the expression of the piece that
//   names it.
// Nothing when there is no grouping field, no select or from part, a field
// that no piece names, or an expression that is empty or whose parentheses
// or quotes do not close (an expression that held a comma).
std::optional<SubtotalQuery> RewriteForSubtotals(const QString &listSql, const QStringList &groupFields,
                                                 const QStringList &sumFields);

} // namespace tmr
