/*
 * Builds the tool buttons placed beside grids and hands them back unconnected, so the caller must
 * connect their clicks. Each widget is created with a parent, which frees it; the returned
 * pointers do not own anything.
 */
#include "foundation/ui/grid/record_navigator_strip.h"

#include "foundation/ui/widgets/rights_by_tag.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tmr {

QToolButton *NavigatorButton(QWidget *bar, const QString &name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

InsertRemoveStrip BuildInsertRemoveStrip(QWidget *panel, const QString &name, int tag)
{
    InsertRemoveStrip strip;
    strip.bar = new QWidget(panel);
    strip.bar->setObjectName(name);
    // The place in the panel is fixed, while the layout below shares the strip's own area between
    // its two buttons.
    strip.bar->setGeometry(400, 2, 130, 25);
    auto *layout = new QHBoxLayout(strip.bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    strip.insert = new QToolButton(strip.bar);
    strip.insert->setText(u"+"_s);
    strip.insert->setToolTip(u"Wstaw"_s);
    strip.remove = new QToolButton(strip.bar);
    strip.remove->setText(u"-"_s);
    strip.remove->setToolTip(u"Usuń"_s);
    // Both buttons get the same tag, so the rights class covers inserting and removing alike; 0
    // leaves them untagged.
    if (tag) {
        setRightsTag(strip.insert, tag);
        setRightsTag(strip.remove, tag);
    }
    layout->addWidget(strip.insert);
    layout->addWidget(strip.remove);
    return strip;
}

} // namespace tmr
