#include "foundation/ui/shell/ribbon.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

namespace tmr {

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;

// The layout of a page: its groups and a stretch after them.
QHBoxLayout *pageLayout(QWidget *page)
{
    return static_cast<QHBoxLayout *>(page->layout());
}

} // namespace

RibbonGroup::RibbonGroup(const QString &name, const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(4, 2, 4, 2);
    m_grid->setHorizontalSpacing(2);
    m_grid->setVerticalSpacing(0);
    m_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

QToolButton *RibbonGroup::addAction(QAction *action, bool large)
{
    auto *button = new QToolButton(this);
    button->setObjectName(action->objectName() + QStringLiteral("_button"));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    if (large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(LargeIconSize, LargeIconSize));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        // A large button starts a column of its own and fills it.
        if (m_row > 0) {
            ++m_column;
            m_row = 0;
        }
        m_grid->addWidget(button, 0, m_column, RowsPerColumn, 1);
        ++m_column;
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(SmallIconSize, SmallIconSize));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_grid->addWidget(button, m_row, m_column, Qt::AlignLeft);
        if (++m_row == RowsPerColumn) {
            m_row = 0;
            ++m_column;
        }
    }
    button->setVisible(action->isVisible());
    connect(action, &QAction::changed, button, [button, action] { button->setVisible(action->isVisible()); });
    m_buttons.append(button);
    return button;
}

Ribbon::Ribbon(QWidget *parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("Ribbon1"));
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Ribbon1_caption"));
    m_caption->setContentsMargins(8, 0, 8, 0);
    setCornerWidget(m_caption, Qt::TopRightCorner);
}

QWidget *Ribbon::addPage(const QString &name, const QString &caption)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addStretch(1);
    addTab(page, caption);
    return page;
}

QWidget *Ribbon::page(const QString &name) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name)
            return widget(i);
    return nullptr;
}

void Ribbon::setPageVisible(const QString &name, bool visible)
{
    if (QWidget *p = page(name))
        setTabVisible(indexOf(p), visible);
}

bool Ribbon::isPageVisible(const QString &name) const
{
    QWidget *p = page(name);
    return p && isTabVisible(indexOf(p));
}

RibbonGroup *Ribbon::addGroup(QWidget *page, const QString &name, const QString &caption)
{
    auto *group = new RibbonGroup(name, caption, page);
    QHBoxLayout *layout = pageLayout(page);
    layout->insertWidget(layout->count() - 1, group);
    return group;
}

RibbonGroup *Ribbon::group(const QString &name) const
{
    for (RibbonGroup *g : groups())
        if (g->objectName() == name)
            return g;
    return nullptr;
}

QList<RibbonGroup *> Ribbon::groups() const
{
    QList<RibbonGroup *> result;
    for (int i = 0; i < count(); ++i)
        result += widget(i)->findChildren<RibbonGroup *>(QString(), Qt::FindDirectChildrenOnly);
    return result;
}

void Ribbon::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString Ribbon::caption() const
{
    return m_caption->text();
}

} // namespace tmr
