#include "scripted_modals.h"
#include "scripted_messages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace tmr::test {

namespace {

// Counts the events the thread delivers but timer events (a cursor's blink
// is no sign that anyone works the window).
class Activity : public QObject
{
public:
    qint64 events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Timer)
            ++events;
        return false;
    }
};

// How often the fallback looks whether anything happened in the window's loop.
constexpr int IdleCheckMs = 250;
// How long a window may stay open in the fallback however busy its loop is
// (a progress bar that keeps painting is no one answering it).
constexpr int OpenAtMostMs = 5'000;

} // namespace

QString unexpectedWindowText(const QDialog &dialog)
{
    return u"unexpected window "_s + QString::fromLatin1(dialog.metaObject()->className()) + u' '
        + dialog.objectName();
}

QString unexpectedMenuText(const QMenu &menu)
{
    return u"unexpected menu "_s + menu.objectName();
}

void answerMenu(std::function<QAction *(QMenu &menu)> answer)
{
    setMenuRunner([answer = std::move(answer)](QMenu &menu, const QPoint &) { return answer(menu); });
}

QAction *actionByText(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (QString(action->text()).remove(u'&') == QString(text).remove(u'&'))
            return action;
    }
    return nullptr;
}

void installStrictModalFallback()
{
    setFallbackMenuRunner([](QMenu &menu, const QPoint &) -> QAction * {
        failRunningTest(unexpectedMenuText(menu));
        return nullptr;
    });
    // The window runs its own loop, where a step the test queued before
    // opening it (QTimer::singleShot(0, …)) may still answer it; once the
    // loop has nothing to do (no event for a whole check period) with the
    // window still open, nobody will answer it: the test fails, naming it,
    // and the window is rejected, well within a second. A window whose loop
    // stays busy fails the same way once it has been open OpenAtMostMs.
    setFallbackModalRunner([](QDialog &dialog) {
        Activity activity;
        qApp->installEventFilter(&activity);
        qint64 seen = -1;
        bool unanswered = false;
        QElapsedTimer open;
        open.start();
        QTimer check;
        check.setInterval(IdleCheckMs);
        QObject::connect(&check, &QTimer::timeout, &dialog, [&] {
            if (!dialog.isVisible() || unanswered)
                return;
            if (activity.events == seen || open.hasExpired(OpenAtMostMs)) {
                unanswered = true;
                failRunningTest(unexpectedWindowText(dialog));
                dialog.reject();
            }
            seen = activity.events;
        });
        check.start();
        const int result = dialog.exec();
        qApp->removeEventFilter(&activity);
        return unanswered ? int(QDialog::Rejected) : result;
    });
}

} // namespace tmr::test
