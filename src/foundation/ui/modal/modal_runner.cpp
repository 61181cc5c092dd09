#include "foundation/ui/modal/modal_runner.h"

#include "platform/waiting_check.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

ModalRunner &runner()
{
    static ModalRunner current;
    return current;
}

ModalRunner &fallback()
{
    static ModalRunner current;
    return current;
}

// The widget that had the focus before a modal window gets it back when the
// window has ended and left no widget focused (its last question closed it,
// or it was hidden before its owner was active again).
void restoreFocus(const QPointer<QWidget> &focused)
{
    if (!focused || !focused->isVisible() || QApplication::focusWidget())
        return;
    focused->window()->activateWindow();
    focused->setFocus(Qt::OtherFocusReason);
}

} // namespace

ModalRunner setModalRunner(ModalRunner replacement)
{
    ModalRunner previous = std::move(runner());
    runner() = std::move(replacement);
    return previous;
}

ModalRunner setFallbackModalRunner(ModalRunner replacement)
{
    ModalRunner previous = std::move(fallback());
    fallback() = std::move(replacement);
    return previous;
}

int showModal(QDialog &dialog)
{
    // A copy: the runner may install another one while it answers.
    const ModalRunner run = runner();
    const QPointer<QWidget> focused = QApplication::focusWidget();
    checkBeforeWaiting(u"window "_s + QString::fromLatin1(dialog.metaObject()->className()) + u' '
                       + dialog.objectName());
    const int result = run ? run(dialog) : showModalFallback(dialog);
    restoreFocus(focused);
    return result;
}

int showModalFallback(QDialog &dialog)
{
    const ModalRunner run = fallback();
    return run ? run(dialog) : dialog.exec();
}

} // namespace tmr
