#pragma once

// What the registers' edit windows build their forms with: the rights
// classes of the register cards and a named tool button.

class QString;
class QToolButton;
class QWidget;

namespace tmr::registers {

// The rights classes of the register cards' controls: editing controls are
// read-only in view mode (1); option controls and their commands are
// disabled there (11).
inline constexpr int RegisterEditTag = 1;
inline constexpr int RegisterOptionTag = 11;

// A tool button named `name` showing `text` ("..." for a picker), given the
// rights class `tag` unless it is 0.
QToolButton *NamedToolButton(QWidget *parent, const QString &name, const QString &text, int tag = 0);

} // namespace tmr::registers
