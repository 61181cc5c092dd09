/*
 * Answers requests for a colour or a font, either with Qt's dialogs run modally or with a
 * replacement installed from outside. The askColor and askFont functions look up the current
 * StyleDialogs at each call, so an exchange counts from the next request.
 */
#include "foundation/ui/dialogs/style_dialogs.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QColorDialog>
#include <QFontDialog>

namespace tmr {

namespace {

// QColorDialog and QFontDialog, modal over the parent, shown through the
// modal runner like every other window.
class QtStyleDialogs : public StyleDialogs
{
public:
    std::optional<QColor> color(QWidget *parent, const QColor &current) override
    {
        QColorDialog dialog(current, parent);
        // An accepted dialog whose colour is invalid counts as cancelled, so a returned colour is
        // valid.
        if (showModal(dialog) != QDialog::Accepted || !dialog.currentColor().isValid())
            return std::nullopt;
        return dialog.currentColor();
    }

    std::optional<QFont> font(QWidget *parent, const QFont &current) override
    {
        QFontDialog dialog(current, parent);
        if (showModal(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.currentFont();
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
    // Not owned here: the replacement must outlive its installation, and putting the returned
    // pointer back undoes it, nullptr included.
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
