#include "registers/ui/register_form_widgets.h"

#include "foundation/ui/dialogs/rights_by_tag.h"

#include <QString>
#include <QToolButton>

namespace tmr::registers {

QToolButton *NamedToolButton(QWidget *parent, const QString &name, const QString &text, int tag)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    if (tag)
        setRightsTag(b, tag);
    return b;
}

} // namespace tmr::registers
