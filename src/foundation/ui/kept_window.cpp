/*
 * Holds a shared list of windows in the order they were registered and destroys the survivors from
 * the end, on request or when the application is about to quit.
 */
#include "foundation/ui/kept_window.h"

#include <QCoreApplication>
#include <QList>

namespace tmr {

namespace {

QList<QPointer<QWidget>> &keptWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

void placeUnderOwner(QWidget &window, QWidget *owner)
{
    // The flags are passed along because setParent without them clears the window flags, turning a
    // dialog into an embedded child.
    if (owner && window.parentWidget() != owner)
        window.setParent(owner, window.windowFlags());
}

void closeKeptWindows()
{
    QList<QPointer<QWidget>> &windows = keptWindows();
    while (!windows.isEmpty()) {
        // Taken off the list before the delete, so the loop advances even when the window is
        // already gone.
        const QPointer<QWidget> window = windows.takeLast();
        delete window.data();
    }
}

void keepUntilQuit(QWidget *window)
{
    QList<QPointer<QWidget>> &windows = keptWindows();
    windows.removeIf([](const QPointer<QWidget> &kept) { return kept.isNull(); });
    windows.append(window);
    // Once per application object: tests make one after another.
    static QPointer<QCoreApplication> watched;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && watched != app) {
        watched = app;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &closeKeptWindows);
    }
}

} // namespace tmr
