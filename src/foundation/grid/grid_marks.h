#pragma once

// The marked rows of a grid, kept by key (the list's ID) so that marks
// survive a new sort order and never need the rows themselves.

#include <QSet>
#include <QList>
#include <QString>
#include <QVariant>

namespace tmr {

// Marks of one grid: the keys in marking order, or "every row of the
// result" (select all) with the keys unmarked since then.
class GridMarks
{
public:
    bool isEmpty() const { return !m_all && m_keys.isEmpty(); }
    // Every row of the result is marked, except excludedKeys().
    bool allMarked() const { return m_all; }

    bool contains(const QVariant &key) const;
    // Marks a key at the end of the marking order (no change when marked).
    void mark(const QVariant &key);
    void unmark(const QVariant &key);
    // Marks or unmarks; returns whether the key is marked afterwards.
    bool toggle(const QVariant &key);
    // Marks every row of the result.
    void markAll();
    void clear();

    // The number of marked rows of a result of totalRows rows.
    qint64 count(qint64 totalRows) const;
    // The explicitly marked keys in marking order (empty after markAll).
    const QVariantList &keys() const { return m_keys; }
    // After markAll: the keys unmarked since, in unmarking order.
    const QVariantList &excludedKeys() const { return m_excluded; }

    // The text under which a key is compared (keys of one column share a type).
    static QString keyText(const QVariant &key);

private:
    static void removeKey(QVariantList &list, QSet<QString> &index, const QVariant &key);

    bool m_all = false;
    QVariantList m_keys;
    QSet<QString> m_index;
    QVariantList m_excluded;
    QSet<QString> m_excludedIndex;
};

} // namespace tmr
