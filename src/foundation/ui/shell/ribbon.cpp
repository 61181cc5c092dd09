#include "foundation/ui/shell/ribbon.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string_view>

namespace tmr {

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;

// A ribbon button: Enter presses it as Space does.
class RibbonButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // A button that only opens its menu opens it, as Space does.
            if (menu() && popupMode() == QToolButton::InstantPopup)
                showMenu();
            else
                click();
            return;
        }
        QToolButton::keyPressEvent(event);
    }
};

// The property holding the letter a button's caption underlines.
constexpr char mnemonicProperty[] = "ribbonMnemonic";
// The property marking an action that deletes, overwrites or sends out data
// in bulk.
constexpr char destructiveProperty[] = "ribbonDestructive";

bool isDestructive(const QAction *action)
{
    return action->property(destructiveProperty).toBool();
}

// The caption with "&" before the first occurrence of the letter (other
// "&" doubled, so that they show).
QString withMnemonic(QString caption, QChar letter)
{
    caption.replace(u'&', QStringLiteral("&&"));
    if (letter.isNull())
        return caption;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i).toLower() == letter && (i == 0 || caption.at(i - 1) != u'&')) {
            caption.insert(i, u'&');
            break;
        }
    }
    return caption;
}

// The first letter or digit of the caption that is not taken yet (lower case).
QChar freeLetter(const QString &caption, const QSet<QChar> &taken)
{
    for (const QChar c : caption) {
        const QChar letter = c.toLower();
        if (letter.isLetterOrNumber() && !taken.contains(letter))
            return letter;
    }
    return {};
}

// One letter of its caption for each caption, none of them taken and no two
// alike; a caption goes without only when its letters cannot all be given
// otherwise. Each caption first gets its earliest free letter; a caption
// left without one takes a letter from an earlier caption that can move to
// another of its own letters (an augmenting path).
QList<QChar> distinctLetters(const QStringList &captions, const QSet<QChar> &taken)
{
    QList<QList<QChar>> choices;
    for (const QString &caption : captions) {
        QList<QChar> letters;
        for (const QChar c : caption) {
            const QChar letter = c.toLower();
            if (letter.isLetterOrNumber() && !taken.contains(letter) && !letters.contains(letter))
                letters.append(letter);
        }
        choices.append(letters);
    }
    QList<QChar> given(captions.size());
    QHash<QChar, qsizetype> owner;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QSet<QChar> visited;
        const std::function<bool(qsizetype)> place = [&](qsizetype c) {
            for (const QChar letter : choices.at(c)) {
                if (visited.contains(letter))
                    continue;
                visited.insert(letter);
                if (!owner.contains(letter) || place(owner.value(letter))) {
                    owner.insert(letter, c);
                    given[c] = letter;
                    return true;
                }
            }
            return false;
        };
        place(i);
    }
    return given;
}

void showMnemonic(QToolButton *button)
{
    if (QAction *action = button->defaultAction())
        button->setText(withMnemonic(action->iconText(), button->property(mnemonicProperty).toChar()));
}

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
    auto *button = new RibbonButton(this);
    button->setObjectName(action->objectName() + QStringLiteral("_button"));
    button->setDefaultAction(action);
    // The action's own update of the caption comes first; its letter follows.
    connect(action, &QAction::changed, button, [button] { showMnemonic(button); });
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
    // Shown with its page (an empty group is hidden explicitly later).
    group->show();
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

void Ribbon::assignAccelerators()
{
    // The application menu's letter first, then the pages: their letters
    // work on every page.
    QSet<QChar> pageLetters;
    if (m_menuButton) {
        const QString caption = m_menuButton->text().remove(u'&');
        const QChar letter = freeLetter(caption, pageLetters);
        if (!letter.isNull())
            pageLetters.insert(letter);
        m_menuButton->setText(withMnemonic(caption, letter));
    }
    for (int i = 0; i < count(); ++i) {
        const QString caption = tabText(i).remove(u'&');
        const QChar letter = isTabVisible(i) ? freeLetter(caption, pageLetters) : QChar();
        if (!letter.isNull())
            pageLetters.insert(letter);
        setTabText(i, withMnemonic(caption, letter));
    }
    // Then the shown everyday buttons of each page, unique on their page.
    // A button that sends or replaces data gets no letter: an Alt letter
    // pressed out of a card's habit ("Anuluj", "Zapisz", the time card's
    // "Generuj harmonogram") never starts it. Tab and Enter reach it, and
    // it asks before it sends or replaces anything.
    const auto pageButtons = [this](int page) {
        QList<QToolButton *> result;
        for (RibbonGroup *group : widget(page)->findChildren<RibbonGroup *>(QString(), Qt::FindDirectChildrenOnly))
            result += group->buttons();
        return result;
    };
    for (int i = 0; i < count(); ++i) {
        QList<QToolButton *> buttons;
        QStringList captions;
        for (QToolButton *button : pageButtons(i)) {
            QAction *action = button->defaultAction();
            if (action && isDestructive(action)) {
                button->setProperty(mnemonicProperty, QChar());
                showMnemonic(button);
                continue;
            }
            buttons.append(button);
            captions.append(action && action->isVisible() ? action->iconText() : QString());
        }
        const QList<QChar> letters = distinctLetters(captions, pageLetters);
        for (qsizetype b = 0; b < buttons.size(); ++b) {
            buttons.at(b)->setProperty(mnemonicProperty, letters.at(b));
            showMnemonic(buttons.at(b));
        }
    }
}

void Ribbon::setDestructive(QAction *action)
{
    action->setProperty(destructiveProperty, true);
}

int Ribbon::widestPage() const
{
    // The groups of a page not shown yet do not count in its layout: the
    // width is summed from the groups themselves.
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        QHBoxLayout *layout = pageLayout(widget(i));
        const QMargins margins = layout->contentsMargins();
        int width = margins.left() + margins.right();
        int shown = 0;
        for (RibbonGroup *group : widget(i)->findChildren<RibbonGroup *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (group->isHidden())
                continue;
            width += group->minimumSizeHint().width();
            ++shown;
        }
        width += std::max(0, shown - 1) * layout->spacing();
        widest = std::max(widest, width);
    }
    // The page stands within the tab widget's frame.
    return widest + 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

QSize Ribbon::minimumSizeHint() const
{
    // As wide as the widest page, so that choosing a page keeps the
    // window's width.
    const QSize size = QTabWidget::minimumSizeHint();
    return {std::max(size.width(), widestPage()), size.height()};
}

QSize Ribbon::sizeHint() const
{
    const QSize size = QTabWidget::sizeHint();
    return {std::max(size.width(), widestPage()), size.height()};
}

QToolButton *Ribbon::setApplicationMenu(const QString &name, const QString &caption, QMenu *menu)
{
    m_menuButton = new RibbonButton(this);
    m_menuButton->setObjectName(name);
    m_menuButton->setText(caption);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    m_menuButton->setMenu(menu);
    setCornerWidget(m_menuButton, Qt::TopLeftCorner);
    return m_menuButton;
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
