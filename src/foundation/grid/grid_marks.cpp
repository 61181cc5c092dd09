/*
 * Keeps the marks as one of two lists, chosen by m_all: the marked keys, or after markAll() the
 * keys taken out of a fully marked result. Each list has a set of key texts beside it for quick
 * lookup, and both must change together. NULL keys are ignored and never count as marked.
 */
#include "foundation/grid/grid_marks.h"

namespace tmr {

QString GridMarks::keyText(const QVariant &key)
{
    return key.toString();
}

bool GridMarks::contains(const QVariant &key) const
{
    if (key.isNull())
        return false;
    const QString text = keyText(key);
    return m_all ? !m_excludedIndex.contains(text) : m_index.contains(text);
}

void GridMarks::mark(const QVariant &key)
{
    if (key.isNull())
        return;
    if (m_all) {
        // With all rows marked, marking means dropping the key from the exclusions.
        removeKey(m_excluded, m_excludedIndex, key);
        return;
    }
    const QString text = keyText(key);
    if (m_index.contains(text))
        return;
    m_index.insert(text);
    m_keys.append(key);
}

void GridMarks::unmark(const QVariant &key)
{
    if (key.isNull())
        return;
    if (m_all) {
        const QString text = keyText(key);
        if (!m_excludedIndex.contains(text)) {
            m_excludedIndex.insert(text);
            m_excluded.append(key);
        }
        return;
    }
    removeKey(m_keys, m_index, key);
}

bool GridMarks::toggle(const QVariant &key)
{
    if (contains(key))
        unmark(key);
    else
        mark(key);
    return contains(key);
}

void GridMarks::markAll()
{
    clear();
    m_all = true;
}

void GridMarks::clear()
{
    m_all = false;
    m_keys.clear();
    m_index.clear();
    m_excluded.clear();
    m_excludedIndex.clear();
}

qint64 GridMarks::count(qint64 totalRows) const
{
    // Ten rows with three exclusions give 7; the floor of 0 covers a result that has fewer rows
    // than exclusions.
    if (m_all)
        return qMax<qint64>(0, totalRows - m_excluded.size());
    return m_keys.size();
}

void GridMarks::removeKey(QVariantList &list, QSet<QString> &index, const QVariant &key)
{
    const QString text = keyText(key);
    // A key missing from the set is missing from the list too, so the list is searched only on a
    // hit.
    if (!index.remove(text))
        return;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (keyText(list.at(i)) == text) {
            list.removeAt(i);
            break;
        }
    }
}

} // namespace tmr
