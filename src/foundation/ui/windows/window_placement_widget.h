#pragma once

#include <QString>

class QWidget;

namespace tmr {

// Restores (load) or stores the placement of a window for the user in
// wSYSTEM slot 2, under BaseFormName(window's object name) + suffix. Load
// applies the stored state, position and size (fitted to the window's
// screen) and returns the stored state text in `state`; store keeps the
// window's state and normal geometry (a minimised window keeps the stored
// placement) with the given state text. Windows inside another window (an
// MDI frame) and popups are left alone. Throws DbError.
void LoadSaveWindowPlacement(QWidget *window, bool load, QString &state, const QString &suffix = {});

} // namespace tmr
