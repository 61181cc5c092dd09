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

QtStyleDialogs g_qtStyleDialogs;
StyleDialogs *g_styleDialogs = nullptr;

StyleDialogs &currentStyleDialogs()
{
    return g_styleDialogs ? *g_styleDialogs : g_qtStyleDialogs;
}

} // namespace

StyleDialogs::~StyleDialogs() = default;

StyleDialogs *setStyleDialogs(StyleDialogs *dialogs)
{
    StyleDialogs *previous = g_styleDialogs;
    g_styleDialogs = dialogs;
    return previous;
}

std::optional<QColor> askColor(QWidget *parent, const QColor &currentColor)
{
    return currentStyleDialogs().color(parent, currentColor);
}

std::optional<QFont> askFont(QWidget *parent, const QFont &currentFont)
{
    return currentStyleDialogs().font(parent, currentFont);
}

} // namespace tmr
