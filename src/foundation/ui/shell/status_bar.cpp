#include "foundation/ui/shell/status_bar.h"

#include "foundation/shell/main_window_rules.h"
#include "foundation/ui/windows/window_sizes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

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
        m_texts.append(label->text());
    }
    fitPanels();
    row->move(0, 0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumHeight(layout->sizeHint().height());
}

QString StatusBar::panelText(int index) const
{
    return index >= 0 && index < m_texts.size() ? m_texts[index] : QString();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (index >= 0 && index < m_texts.size()) {
        m_texts[index] = text;
        fitPanels();
    }
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitPanels();
}

void StatusBar::fitPanels()
{
    // Each panel's own width, scaled to our font, and never narrower than its text.
    QList<int> widths;
    QList<int> textWidths;
    int row = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        QLabel *label = m_panels[i];
        label->setText(m_texts[i]);
        textWidths.append(label->sizeHint().width());
        widths.append(qMax(ScaledWidth(m_widths[i]), textWidths.last()));
        row += widths.last() + (i > 0 ? 2 : 0);
    }
    // Too wide for the bar: the free texts give way, the server's first,
    // down to their own widths, then in a narrow window further.
    int excess = row - width();
    for (const int floor : {-1, ScaledWidth(30)}) {
        for (const int i : {int(PanelServerDatabase), int(PanelHelp), int(PanelUser)}) {
            if (excess <= 0)
                break;
            const int cut = qMin(excess, widths[i] - (floor < 0 ? ScaledWidth(m_widths[i]) : floor));
            if (cut > 0) {
                widths[i] -= cut;
                excess -= cut;
            }
        }
    }
    for (int i = 0; i < m_panels.size(); ++i) {
        QLabel *label = m_panels[i];
        QString shown = m_texts[i];
        if (widths[i] < textWidths[i]) {
            const int frame = textWidths[i] - label->fontMetrics().horizontalAdvance(m_texts[i]);
            shown = label->fontMetrics().elidedText(m_texts[i], Qt::ElideRight, widths[i] - frame);
        }
        label->setText(shown);
        label->setToolTip(shown == m_texts[i] ? QString() : m_texts[i]);
        label->setFixedWidth(widths[i]);
    }
    // The panels take their places at once, not at the next layout pass.
    if (QLayout *row = m_panels.isEmpty() ? nullptr : m_panels.first()->parentWidget()->layout())
        row->activate();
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
