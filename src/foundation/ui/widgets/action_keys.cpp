/*
 * Ties keys to actions and buttons through Qt shortcuts and writes the key's native name into the
 * tooltip, so captions and tooltips have to be set before the key is given. PressFocusedButton
 * works without a shortcut: the window passes in its key event and learns from the result whether
 * a button used it. The F10 menu is built anew from the tool bar's actions at every press. One
 * filter on the application object handles the Alt letters for all widgets.
 */
#include "foundation/ui/widgets/action_keys.h"
#include "foundation/ui/modal/menu_runner.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tmr {

void ShowActionKey(QAction *action, const QKeySequence &key)
{
    // An action with no tooltip of its own returns one made from its text, so the key follows the
    // caption. Calling this twice appends two keys.
    action->setToolTip(action->toolTip() + u" ("_s + key.toString(QKeySequence::NativeText) + u')');
}

void SetActionKey(QAction *action, const QKeySequence &key)
{
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    ShowActionKey(action, key);
}

void SetButtonKey(QAbstractButton *button, const QKeySequence &key)
{
    // The window is looked up now and owns the shortcut, so the button must already sit in its
    // final window.
    auto *shortcut = new QShortcut(key, button->window());
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
    // The mnemonic mark is removed from a copy: "&Zapisz" with F2 gives the tooltip "Zapisz (F2)",
    // replacing any earlier tooltip.
    QString caption = button->text();
    button->setToolTip(caption.remove(u'&') + u" ("_s + key.toString(QKeySequence::NativeText) + u')');
}

bool PressFocusedButton(QWidget *window, QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The Enter of the numeric keypad carries KeypadModifier, so that one is masked out;
    // Shift+Enter is still refused.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget *focused = QApplication::focusWidget();
    auto *button = qobject_cast<QAbstractButton *>(focused);
    // Check boxes and radio buttons are abstract buttons too; the two casts keep Enter from
    // toggling them.
    if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
        || button->window() != window || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

void AddCommandMenuKey(QWidget *window, QToolBar *bar)
{
    auto *key = new QShortcut(QKeySequence(Qt::Key_F10), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, bar, [bar] {
        QMenu menu(bar);
        // The menu shows the bar's own actions, not copies, so a disabled command stays disabled
        // there and a choice triggers the same action.
        for (QAction *action : bar->actions()) {
            if (action->isSeparator())
                menu.addSeparator();
            else if (action->isVisible())
                menu.addAction(action);
        }
        showMenu(menu, bar->mapToGlobal(QPoint(0, bar->height())));
    });
}

namespace {

// Swallows the key presses of Alt letters no shortcut took, before a text
// field inserts their letter.
class AltLetterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        // True swallows the key. Alt+O has the text "o" and stops here, while Alt+Left has no text
        // and passes.
        return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !key->text().isEmpty()
            && key->text().at(0).isPrint();
    }
};

} // namespace

void IgnoreUnboundAltLetters()
{
    // The application owns the filter, and the QPointer turns null when it is destroyed, so the
    // check below never meets a dangling pointer.
    static QPointer<AltLetterFilter> filter;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new AltLetterFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace tmr
