#include "foundation/ui/shell/status_bar.h"

#include "foundation/shell/main_window_rules.h"
#include "foundation/ui/dialogs/window_sizes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace tmr {

StatusBar::StatusBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    // The panels sit in a row of their own natural width: in a narrow window
    // they are cut off at its edge, never squeezed over each other, and they
    // do not make the window wider.
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    int index = 0;
    for (const StatusPanelDefinition &definition : statusPanelDefinitions()) {
        auto *label = new QLabel(definition.text.toString(), row);
        label->setObjectName(QStringLiteral("StatusBar1_panel") + QString::number(index++));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        layout->addWidget(label);
        m_panels.append(label);
        m_widths.append(definition.width);
        fitPanel(index - 1);
    }
    row->move(0, 0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumHeight(layout->sizeHint().height());
}

QString StatusBar::panelText(int index) const
{
    const QLabel *label = panel(index);
    return label ? label->text() : QString();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (QLabel *label = panel(index)) {
        label->setText(text);
        fitPanel(index);
    }
}

void StatusBar::fitPanel(int index)
{
    // The panel's own width, scaled to our font, and never narrower than its text.
    QLabel *label = m_panels[index];
    label->setFixedWidth(qMax(ScaledWidth(m_widths[index]), label->sizeHint().width()));
}

QLabel *StatusBar::panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index] : nullptr;
}

bool StatusBar::isRightOfFirstFourPanels(const QPoint &position) const
{
    return position.x() > m_panels[PanelCompany]->geometry().right();
}

void StatusBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked(event->position().toPoint());
    event->accept();
}

} // namespace tmr
