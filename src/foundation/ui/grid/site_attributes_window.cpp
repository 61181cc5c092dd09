/*
 * Shows one attribute grid in a modal window for a fixed object type and record. The constructor
 * sets the grid up, each showing loads it through Ready, and closing commits pending edits before
 * the dialog ends.
 */
#include "foundation/ui/grid/site_attributes_window.h"

#include "foundation/data/data_module.h"
#include "foundation/ui/windows/window_sizes.h"
#include "foundation/ui/grid/attribute_grid.h"
#include "platform/messages.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace tmr {

TKALMOF38::TKALMOF38(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"KALMOF38"_s);
    setWindowTitle(u"KALMOF38"_s);
    AttributeGrid = new TAttributeGrid(this);
    AttributeGrid->setObjectName(u"AttributeGrid"_s);
    AttributeGrid->setObjectTypeId(CompanyObjectType);
    AttributeGrid->setDocumentId(CompanyDocumentId);
    AttributeGrid->setObligatoryColor(TAttributeGrid::DefaultObligatoryColor);
    // Without the second connection the grid has none, and Ready says so.
    if (TDANE *dane = TDANE::current(); dane && dane->FdConnected())
        AttributeGrid->setConnection(dane->FDPOLACZENIE());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AttributeGrid);
    resize(ScaledWidth(635), 299);
}

void TKALMOF38::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Errors are reported here, so that they do not pass through Qt's event handling.
    try {
        AttributeGrid->Ready();
    } catch (...) {
        reportCurrentException();
    }
}

void TKALMOF38::done(int result)
{
    // Must come before the base call, which hides the dialog and ends its modal run.
    AttributeGrid->commitEdits();
    QDialog::done(result);
}

void RunKALMOF38(QWidget *owner)
{
    // The owner is also the Qt parent, but deleting the window here first takes it off the owner's
    // children, so it is freed once.
    const std::unique_ptr<TKALMOF38> window = std::make_unique<TKALMOF38>(owner);
    FitAndCentre(window.get(), owner);
    showModal(*window);
}

} // namespace tmr
