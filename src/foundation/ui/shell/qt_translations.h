#pragma once

// Qt's own texts (standard buttons, print and file dialogs, the edit menus
// of text boxes) in Polish.

#include <QString>

namespace tmr {

// Loads Qt's Polish translation (qtbase_pl.qm) from the folder, by default
// Qt's own translations folder, and installs it into the running
// application once, before the first window. False when the file is
// missing or unreadable: Qt's texts then stay English and the program goes on.
bool InstallQtTranslations(const QString &folder = {});

} // namespace tmr
