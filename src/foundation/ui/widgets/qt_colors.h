#pragma once

// Stored colour values (foundation/colors.h) as QColor and back. System
// colours take their value from the palette in force.

#include "foundation/text/colors.h"

#include <QColor>
#include <QPalette>

namespace tmr {

// The QColor of a stored value; a system colour is looked up in the palette
// (the application's palette when none is given).
QColor toQColor(WindowsColor color);
QColor toQColor(WindowsColor color, const QPalette &palette);

// The stored value of a QColor (an invalid colour gives black).
WindowsColor fromQColor(const QColor &color);

} // namespace tmr
