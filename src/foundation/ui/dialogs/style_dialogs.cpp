#include "foundation/ui/dialogs/style_dialogs.h"

#include <QColorDialog>
#include <QFontDialog>

namespace tmr {

namespace {

class QtStyleDialogs : public StyleDialogs
{
public:
    std::optional<QColor> color(QWidget *parent, const QColor &current) override
    {
        const QColor chosen = QColorDialog::getColor(current, parent);
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    }

    std::optional<QFont> font(QWidget *parent, const QFont &current) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, current, parent);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    }
};

QtStyleDialogs g_qtDialogs;
StyleDialogs *g_dialogs = nullptr;

StyleDialogs &current()
{
    return g_dialogs ? *g_dialogs : g_qtDialogs;
}

} // namespace

StyleDialogs::~StyleDialogs() = default;

StyleDialogs *setStyleDialogs(StyleDialogs *dialogs)
{
    StyleDialogs *previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

std::optional<QColor> askColor(QWidget *parent, const QColor &currentColor)
{
    return current().color(parent, currentColor);
}

std::optional<QFont> askFont(QWidget *parent, const QFont &currentFont)
{
    return current().font(parent, currentFont);
}

} // namespace tmr
