#pragma once

// Spare actions of a window defined by extension libraries: the override
// library's "Akcja<n>_<form key>" exports and the plug-in libraries listed in
// wSYSTEM slot 43 ("Export_<form key>"). The rules work on descriptions; the
// window's actions are filled from them in foundation/ui/extension_qactions.h.

#include <QList>
#include <QString>

namespace tmr {

// One spare action of a window as AddExtensionActions leaves it.
struct ExtensionAction
{
    int number = 0;            // the number the window gave it (1..10 on the main window)
    bool exists = true;        // false: the window has no action for this entry; left alone
    QString caption;           // empty: no extension defined the action
    QString hint;
    bool visible = false;
    int imageIndex = -1;
    int tag = 0;               // 21: reset, 12 or the extension's number: defined
    QString category;          // changed only when the extension names one
    QString helpKeyword;       // a plug-in's library name as written in slot 43
};

// The tag of an action reset for the extensions, and of one they defined.
inline constexpr int ExtensionActionResetTag = 21;
inline constexpr int ExtensionActionDefinedTag = 12;

// Lets the override library and, withPlugins, the plug-ins of wSYSTEM slot 43
// define the window's spare actions; returns the actions as they now stand.
// Each existing action is reset (hidden, tag 21, no caption; the help
// keyword stays, a plug-in below overwrites it), then offered to
// the override library's export "Akcja<number>_<form key>"; each plug-in then
// takes the first action still without a caption, and is dropped when there
// is none. With keepParams wPARAM is saved, zero-filled and restored after.
QList<ExtensionAction> AddExtensionActions(const QString &formKey, QList<ExtensionAction> actions,
                                           bool keepParams, bool withPlugins);

// Runs a spare action: the plug-in named by its help keyword when that begins
// with "EXPORT_", else the override library's "Akcja<number>_<form key>".
// Returns the export's result; 0 at once while another extension action runs,
// and 0 when the call threw.
int RunExtensionAction(const QString &formKey, const QString &helpKeyword, int number);

} // namespace tmr
