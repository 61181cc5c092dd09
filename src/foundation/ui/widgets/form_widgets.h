#pragma once

// Small builders shared by the edit windows' forms.

#include <initializer_list>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QString;
class QWidget;

namespace tmr {

// The widget given the object name `name` (tests and the rights walk find
// it by that name), for building a form in one expression.
template <typename W>
W *Named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A line edit named `name` (found by its name in tests and by the rights
// walk), given the rights class `tag` unless it is 0.
QLineEdit *NamedLineEdit(QWidget *parent, const QString &name, int tag = 0);
// A button named `name` that Enter does not press unless it has the focus
// (not the dialog's default), given the rights class `tag` unless it is 0.
QPushButton *NamedButton(QWidget *parent, const QString &name, const QString &caption, int tag = 0);
// A line edit holding a proposed value that typing replaces: its whole
// text is selected whenever it takes the focus, by a click as well.
void SelectAllOnFocus(QLineEdit *edit);
// A named line edit that only shows a value (read-only, no rights class).
QLineEdit *ShownOnlyLineEdit(QWidget *parent, const QString &name);
// The widgets side by side, left-aligned, without margins.
QWidget *WidgetRow(QWidget *parent, std::initializer_list<QWidget *> widgets);
// A check box named `name` with its caption on the left of the box, as
// the captions of the edits beside it read ("Komunikator :").
QCheckBox *CaptionLeftCheckBox(QWidget *parent, const QString &name, const QString &caption);

// The "..." button beside a field that opens a picker: named `name`, with
// the tool tip `hint` unless it is empty, given the rights class 11.
QToolButton *PickButton(QWidget *parent, const QString &name, const QString &hint = {});
// The control stretched with the button after it, without margins.
QWidget *WithButton(QWidget *parent, QWidget *control, QAbstractButton *button);

} // namespace tmr
