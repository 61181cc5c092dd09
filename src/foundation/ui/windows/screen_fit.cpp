/*
 * Keeps top-level windows inside the available area of their screen. An event filter on the
 * application notices windows being shown or outgrowing the screen and calls KeepOnScreen, at once
 * for a show and again from a zero timer. KeepOnScreen adds the frame margins to the client
 * geometry, lets FitWithin shrink and shift that frame, and takes the margins off again before
 * resizing, because Qt sizes a window by its client area.
 */
#include "foundation/ui/windows/screen_fit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tmr {

QRect FitWithin(QRect frame, const QRect &area)
{
    if (!area.isValid())
        return frame;
    frame.setWidth(qMin(frame.width(), area.width()));
    frame.setHeight(qMin(frame.height(), area.height()));
    // The size must be cut first, or the upper bound could fall below the lower one. QRect's
    // right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a frame 800 wide at
    // 1500 moves to 1919 - 800 + 1 = 1120.
    frame.moveLeft(qBound(area.left(), frame.left(), area.right() - frame.width() + 1));
    frame.moveTop(qBound(area.top(), frame.top(), area.bottom() - frame.height() + 1));
    return frame;
}

QRect AvailableScreenArea(const QWidget *window)
{
    const QScreen *screen = nullptr;
    if (window) {
        // screenAt gives null when the centre lies on no screen, for instance after a monitor was
        // unplugged.
        screen = QGuiApplication::screenAt(window->frameGeometry().center());
        if (!screen && window->parentWidget())
            screen = window->parentWidget()->window()->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

bool isFittedWindow(const QWidget *widget)
{
    if (!widget || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    // In these states the window system decides the geometry, and resizing would work against it.
    return !(widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// The frame around a window's client area. Before the window system has
// shown and framed the window, a title bar of the style's height is
// reckoned.
QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QWindow *native = window->windowHandle();
    // Zero margins are taken as real only for a frameless window or one already visible natively;
    // otherwise the frame is not known yet.
    if (!margins.isNull() || (native && native->isVisible()) || (window->windowFlags() & Qt::FramelessWindowHint))
        return margins;
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

// Installed on the application, it sees the events of all objects in the main thread, so the event
// type is tested before anything costlier. It only watches: the base class's result lets every
// event go on to its receiver.
class OnScreenKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous show events come from the window system, as when a minimised window is
        // restored, and are not a new showing by the program.
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            if (auto *widget = qobject_cast<QWidget *>(watched); isFittedWindow(widget)) {
                KeepOnScreen(widget);
                // Checked again once the window system has framed it.
                fitLater(widget);
            }
        } else if (event->type() == QEvent::Resize) {
            // A shown window whose contents grew past the screen is fitted
            // again once the resize is over.
            auto *widget = qobject_cast<QWidget *>(watched);
            // Only queued here, because resizing inside the resize event would start another one
            // within it.
            if (isFittedWindow(widget) && widget->isVisible() && !fits(widget))
                fitLater(widget);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fitLater(QWidget *window)
    {
        // The window may be deleted, hidden or maximised before the timer fires, so the pointer is
        // guarded and the conditions are tested again.
        QPointer<QWidget> later(window);
        QTimer::singleShot(0, this, [later] {
            if (later && later->isVisible() && isFittedWindow(later) && !fits(later))
                KeepOnScreen(later);
        });
    }

    static bool fits(const QWidget *window)
    {
        const QRect area = AvailableScreenArea(window);
        return !area.isValid() || area.contains(window->geometry().marginsAdded(frameMargins(window)));
    }
};

} // namespace

void KeepOnScreen(QWidget *window)
{
    if (!isFittedWindow(window))
        return;
    const QRect area = AvailableScreenArea(window);
    if (!area.isValid())
        return;
    const QMargins margins = frameMargins(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    const QRect fitted = FitWithin(frame, area);
    if (fitted == frame)
        return;
    // With a title bar of 30 and an area 900 high, a taller frame is cut to 900 and the client
    // area to 870. The minimum sizes are lowered before the resize, since resize() does not go
    // below them.
    const QSize client = fitted.marginsRemoved(margins).size();
    // A layout's minimum wider or taller than the screen gives way.
    if (window->minimumWidth() > client.width())
        window->setMinimumWidth(client.width());
    if (window->minimumHeight() > client.height())
        window->setMinimumHeight(client.height());
    if (client != window->size())
        window->resize(client);
    // A window nobody placed is left to the window system until it is
    // shown; move() places a top-level window's frame.
    const QWindow *native = window->windowHandle();
    // WA_Moved is set once a position was given by move() or setGeometry().
    const bool placed = window->testAttribute(Qt::WA_Moved) || (native && native->isVisible());
    if (placed && fitted.topLeft() != frame.topLeft())
        window->move(fitted.topLeft());
}

void KeepWindowsOnScreen()
{
    static QPointer<OnScreenKeeper> keeper;
    // Repeated calls install nothing more. The keeper belongs to the application and is deleted
    // with it, which clears this pointer, so a later application can get its own.
    if (keeper || !QCoreApplication::instance())
        return;
    keeper = new OnScreenKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}

} // namespace tmr
