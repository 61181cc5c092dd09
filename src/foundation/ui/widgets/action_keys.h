#pragma once

// Keys of a window's commands, told to the user in their tooltips.

#include <QKeySequence>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QToolBar;
class QWidget;

namespace tmr {

// The keys of the card windows that step through their opener's list.
inline const QKeySequence PreviousRecordKey{Qt::CTRL | Qt::Key_PageUp};
inline const QKeySequence NextRecordKey{Qt::CTRL | Qt::Key_PageDown};

// Gives the action its key (active anywhere in its window) and shows the key
// after the action's tooltip, for example "Nowa pozycja (Ins)".
void SetActionKey(QAction *action, const QKeySequence &key);
// A key of the button's window that clicks the button while it is shown and
// enabled, told in its tooltip; its Alt letter stays.
void SetButtonKey(QAbstractButton *button, const QKeySequence &key);
// Only tells a key that another control handles (Enter in the grid).
void ShowActionKey(QAction *action, const QKeySequence &key);
// Enter (without modifiers) with the focus on a push or tool button of the
// window clicks that button, whether it is a default button or not; true
// when it did. Windows call it first in their key handling, so that Enter
// on a button never goes to the window's default button.
bool PressFocusedButton(QWidget *window, QKeyEvent *event);
// F10 in the window opens the tool bar's shown commands as a menu under it.
void AddCommandMenuKey(QWidget *window, QToolBar *bar);
// From now on an Alt letter that no button or command of the window takes
// types nothing into the focused field (Alt+O beside a "&Tak" button left
// "o" in a date). Ctrl+Alt (AltGr on some systems) still types. Once per
// application.
void IgnoreUnboundAltLetters();

} // namespace tmr
