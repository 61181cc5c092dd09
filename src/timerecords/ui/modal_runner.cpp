#include "timerecords/ui/modal_runner.h"

#include <QDialog>

namespace tmr::timerecords {

namespace {

ModalRunner &runner()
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

int showModal(QDialog &dialog)
{
    const ModalRunner &run = runner();
    return run ? run(dialog) : dialog.exec();
}

int showModalOver(QDialog &dialog, QWidget *owner)
{
    if (owner && dialog.parentWidget() != owner)
        dialog.setParent(owner, dialog.windowFlags());
    return showModal(dialog);
}

} // namespace tmr::timerecords
