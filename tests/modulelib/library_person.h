#pragma once

// A person at a host program calling the module library's exports: a timer
// hands each modal window to the test and closes it, and answers each
// message box with its default button.

#include "foundation/modules/module_calls.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <functional>

namespace tmr::test {

// What a person at the host saw during one export call.
struct Seen
{
    QStringList windows;   // object names of the modal windows, in order
    QStringList messages;  // texts of the message boxes
};

// Calls an export of the library through the loader while a timer plays the
// person: each modal window is handed to `onWindow` and then closed, each
// message box is read and answered with its default button.
class Person
{
public:
    using OnWindow = std::function<void(QWidget *)>;

    int call(const QString &exportName, const OnWindow &onWindow = {})
    {
        m_seen = {};
        m_handled.clear();
        m_onWindow = onWindow;
        // Two timers: a box raised while a window's handler runs is answered
        // by the other one (a timer is not re-entered while it runs).
        QTimer windows;
        QTimer boxes;
        QObject::connect(&windows, &QTimer::timeout, [this] { answer(false); });
        QObject::connect(&boxes, &QTimer::timeout, [this] { answer(true); });
        windows.start(20);
        boxes.start(20);
        const int result = CallModule(QStringLiteral("TMR.DLL"), exportName);
        return result;
    }

    const Seen &seen() const { return m_seen; }

private:
    void answer(bool boxes)
    {
        // A window is answered from its own event loop: a progress window
        // that processes events while the window is still being shown
        // must not close it before its loop runs.
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (!w->isVisible() || !w->isModal() || m_handled.contains(w))
                continue;
            auto *box = qobject_cast<QMessageBox *>(w);
            if (boxes != (box != nullptr))
                continue;
            QPointer<QWidget> window(w);
            m_handled.insert(w);
            if (box) {
                m_seen.messages.append(box->text());
                if (QPushButton *button = box->defaultButton())
                    button->click();
                else
                    box->reject();
                continue;
            }
            m_seen.windows.append(w->objectName());
            if (m_onWindow)
                m_onWindow(w);
            if (window && window->isVisible())
                QMetaObject::invokeMethod(window, "reject");
        }
    }

    Seen m_seen;
    QSet<QWidget *> m_handled;
    OnWindow m_onWindow;
};

} // namespace tmr::test
