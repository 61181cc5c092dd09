/*
 * An event filter gathers the characters typed on a combo box into one search text and selects the
 * first item that matches it. A pause longer than the application's keyboard input interval starts
 * a new text. The filter is a child of its combo box, so the plain pointer it keeps stays valid
 * while events arrive.
 */
#include "foundation/ui/widgets/combo_search.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace tmr {

namespace {

class NameSearch : public QObject
{
public:
    explicit NameSearch(QComboBox *combo) : QObject(combo), m_combo(combo) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_combo->isEditable())
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return QObject::eventFilter(watched, event);
        if (!m_since.isValid() || m_since.elapsed() > QApplication::keyboardInputInterval())
            m_text.clear();
        // A blank within a name being typed belongs to the name; only a
        // blank that starts nothing opens the list.
        if (typed.at(0).isSpace() && m_text.isEmpty())
            return QObject::eventFilter(watched, event);
        // Restarted at every accepted key, so the interval is measured between keys and a long
        // name can be typed in full.
        m_since.start();
        m_text += typed;
        const int found = find(m_text);
        // setCurrentIndex does not emit the activated signals, so they are emitted here as for a
        // user's choice. Without a match the selection stays, but the typed text is kept until the
        // pause.
        if (found >= 0 && found != m_combo->currentIndex()) {
            m_combo->setCurrentIndex(found);
            emit m_combo->activated(found);
            emit m_combo->textActivated(m_combo->itemText(found));
        }
        // Taken even without a match, or the combo box would run its own search on the same key.
        return true;
    }

private:
    // For the item "A01 Steel" the blank is at 3, so "st" matches the part from 4 and "a01 s"
    // matches the whole. The earliest item wins, whichever part matched; -1 means none.
    int find(const QString &text) const
    {
        for (int i = 0; i < m_combo->count(); ++i) {
            const QString item = m_combo->itemText(i).trimmed();
            const qsizetype blank = item.indexOf(u' ');
            if (item.startsWith(text, Qt::CaseInsensitive)
                || (blank >= 0 && item.mid(blank + 1).trimmed().startsWith(text, Qt::CaseInsensitive)))
                return i;
        }
        return -1;
    }

    QComboBox *m_combo;
    QString m_text;
    QElapsedTimer m_since;
};

} // namespace

void FindItemsByName(QComboBox *combo)
{
    combo->installEventFilter(new NameSearch(combo));
}

} // namespace tmr
