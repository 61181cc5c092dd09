#pragma once

// The editors of the rights lists, run from the users list: register and
// catalogue rights ("Uprawnienia do Rejestrów i Katalogów", UPRF3), form
// rights ("Uprawnienia do Formularzy", UPRF4), and the user picker
// ("Użytkownicy", UPRF5) that fills a register's list. Each is a
// configuration of the list window TSYSF, created once.

#include <QString>

#include <functional>

class QWidget;

namespace tmr {
class TSYSF;
}

namespace tmr::admin {

// The register editor configured for the current own company (slot 9),
// whose missing catalogue pseudo-registers are created first; not shown.
TSYSF &PrepareRegisterRightsEditor();
// Prepares it and shows it modally; errors are shown.
void EditRegisterRights(QWidget *owner = nullptr);

// The form-rights editor configured, not shown.
TSYSF &PrepareFormRightsEditor();
void EditFormRights(QWidget *owner = nullptr);

// The user picker configured for a rights list, not shown.
TSYSF &PrepareUserPicker(const QString &list);
// The picker's answer once it closed with `result`: the chosen list for 6
// ("Użyj"), else an empty text.
QString UserPickerAnswer(int result);
// Runs the picker modally on the list; the chosen list, or an empty text
// when it was closed without "Użyj".
QString PickUsers(const QString &list);

} // namespace tmr::admin
