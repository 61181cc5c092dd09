#pragma once

// The record navigator strips beside the grids: the tool buttons of a
// navigator bar, and the small "+" / "-" strip that inserts and removes a
// row of a grid.

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace tmr {

// A navigator button named `name`: auto-raised, with the style's icon and
// the hint.
QToolButton *NavigatorButton(QWidget *bar, const QString &name, QStyle::StandardPixmap icon, const QString &hint);

// The "+" ("Wstaw") and "-" ("Usuń") strip named `name`, at 400, 2 in its
// panel, 130 x 25; the buttons get the rights class `tag` unless it is 0.
struct InsertRemoveStrip
{
    QWidget *bar = nullptr;
    QToolButton *insert = nullptr;
    QToolButton *remove = nullptr;
};
InsertRemoveStrip BuildInsertRemoveStrip(QWidget *panel, const QString &name, int tag = 0);

} // namespace tmr
