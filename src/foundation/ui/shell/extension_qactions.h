#pragma once

// The spare actions of a window filled in by the extension libraries: the
// QAction side of foundation/extension_actions.h.

#include <QList>
#include <QString>

class QAction;

namespace tmr {

// One spare action a window hands over, with its number; action may be null.
struct ExtensionActionEntry
{
    QAction *action = nullptr;
    int number = 0;
};

// Dynamic properties of a spare action that QAction has no member for.
inline constexpr char ExtensionTagProperty[] = "tag";
inline constexpr char ExtensionCategoryProperty[] = "category";
inline constexpr char ExtensionHelpKeywordProperty[] = "helpKeyword";
inline constexpr char ExtensionImageIndexProperty[] = "imageIndex";

// Gives the window's spare actions their caption (text), hint (tool tip and
// status tip), visibility, image (none), tag, category and help keyword from
// the override library and the plug-ins (see tmr::AddExtensionActions).
void AddExtensionActions(const QString &formKey, const QList<ExtensionActionEntry> &entries,
                         bool keepParams, bool withPlugins);

// Runs a spare action filled in by AddExtensionActions; action may be null.
int RunExtensionAction(const QString &formKey, const QAction *action, int number);

} // namespace tmr
