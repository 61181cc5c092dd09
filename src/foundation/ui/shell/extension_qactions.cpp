#include "foundation/ui/shell/extension_qactions.h"

#include "foundation/modules/extension_actions.h"

#include <QAction>
#include <QIcon>

namespace tmr {

namespace {

ExtensionAction describe(const ExtensionActionEntry &entry)
{
    ExtensionAction description;
    description.number = entry.number;
    description.exists = entry.action != nullptr;
    if (const QAction *action = entry.action) {
        description.caption = action->text();
        description.hint = action->statusTip();
        description.visible = action->isVisible();
        const QVariant imageIndex = action->property(ExtensionImageIndexProperty);
        description.imageIndex = imageIndex.isValid() ? imageIndex.toInt() : -1;
        description.tag = action->property(ExtensionTagProperty).toInt();
        description.category = action->property(ExtensionCategoryProperty).toString();
        description.helpKeyword = action->property(ExtensionHelpKeywordProperty).toString();
    }
    return description;
}

void applyDescription(const ExtensionAction &description, QAction *action)
{
    action->setText(description.caption);
    action->setToolTip(description.hint);
    action->setStatusTip(description.hint);
    action->setProperty(ExtensionImageIndexProperty, description.imageIndex);
    if (description.imageIndex < 0)
        action->setIcon(QIcon());
    action->setProperty(ExtensionTagProperty, description.tag);
    action->setProperty(ExtensionCategoryProperty, description.category);
    action->setProperty(ExtensionHelpKeywordProperty, description.helpKeyword);
    action->setVisible(description.visible);
}

} // namespace

void AddExtensionActions(const QString &formKey, const QList<ExtensionActionEntry> &entries,
                         bool keepParams, bool withPlugins)
{
    QList<ExtensionAction> descriptions;
    descriptions.reserve(entries.size());
    for (const ExtensionActionEntry &entry : entries)
        descriptions.append(describe(entry));

    descriptions = AddExtensionActions(formKey, std::move(descriptions), keepParams, withPlugins);

    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].action)
            applyDescription(descriptions[i], entries[i].action);
}

int RunExtensionAction(const QString &formKey, const QAction *action, int number)
{
    const QString helpKeyword = action ? action->property(ExtensionHelpKeywordProperty).toString() : QString();
    return RunExtensionAction(formKey, helpKeyword, number);
}

} // namespace tmr
