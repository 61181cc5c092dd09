#pragma once

// The colour and font dialogs, behind one seam like the file dialogs:
// production shows QColorDialog and QFontDialog through the modal runner
// (a test answers them with answerModal<QColorDialog>), or scripted
// answers a test installs.

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

namespace tmr {

class StyleDialogs
{
public:
    virtual ~StyleDialogs();
    // The chosen colour or font, nullopt when the user cancelled.
    virtual std::optional<QColor> color(QWidget *parent, const QColor &current) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &current) = 0;
};

// Installs the dialogs every request goes through and returns the ones
// replaced; nullptr restores Qt's. The caller keeps ownership.
StyleDialogs *setStyleDialogs(StyleDialogs *dialogs);

std::optional<QColor> askColor(QWidget *parent, const QColor &current);
std::optional<QFont> askFont(QWidget *parent, const QFont &current);

} // namespace tmr
