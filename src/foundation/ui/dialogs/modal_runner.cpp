/*
 * Decides who answers a modal window: the runner from setModalRunner, else the fallback runner,
 * else the dialog's own exec().
 */
#include "foundation/ui/dialogs/modal_runner.h"

#include <QDialog>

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
    return run ? run(dialog) : showModalFallback(dialog);
}

int showModalFallback(QDialog &dialog)
{
    // Does not consult the first runner, so a runner may pass on a dialog from here without
    // calling itself again.
    const ModalRunner run = fallback();
    return run ? run(dialog) : dialog.exec();
}

} // namespace tmr
