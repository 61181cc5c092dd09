/*
 * Adapts sizes to the font in use and places a window before it opens. WidthScale compares the
 * average letter width with the original one and keeps the factor until the application font
 * changes; ScaledWidth applies it. FitAndCentre grows the window first, because centring needs the
 * final size.
 */
#include "foundation/ui/windows/window_sizes.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tmr {

double WidthScale()
{
    static const QString letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;
    // Measuring shapes the text, which costs more than a grid's layout
    // pass: the factor is kept until the application's font changes.
    static QFont measured;
    static double scale = 0;
    const QFont font = QApplication::font();
    if (scale == 0 || font != measured) {
        // If the 52 letters take 390 pixels, the average is 7.5 and the factor 1.25, so
        // ScaledWidth(100) gives 125.
        const double average = QFontMetricsF(font).horizontalAdvance(letters) / letters.size();
        scale = average > 0 ? average / OriginalAverageCharWidth : 1.0;
        measured = font;
    }
    return scale;
}

int ScaledWidth(int width)
{
    return qRound(width * WidthScale());
}

void FitAndCentre(QWidget *window, const QWidget *owner)
{
    if (!window)
        return;
    // The window only grows: a size already larger than the hint stays.
    const QSize hint = window->sizeHint().expandedTo(window->minimumSizeHint());
    if (hint.isValid())
        window->resize(window->size().expandedTo(hint));
    if (!owner)
        owner = window->parentWidget();
    if (!owner && QApplication::activeWindow() != window)
        owner = QApplication::activeWindow();
    if (!owner)
        return;
    const QWidget *ownerWindow = owner->window();
    if (!ownerWindow->isVisible())
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(ownerWindow->frameGeometry().center());
    if (const QScreen *screen = ownerWindow->screen()) {
        // Kept on the screen, its title bar above all.
        const QRect area = screen->availableGeometry();
        // The area's left and top edges win because qMax comes last: a frame 1200 wide in an area
        // from 0 to 1023 gets max(0, -176) = 0 and runs over on the right.
        frame.moveLeft(qMax(area.left(), qMin(frame.left(), area.right() - frame.width() + 1)));
        frame.moveTop(qMax(area.top(), qMin(frame.top(), area.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
}

} // namespace tmr
