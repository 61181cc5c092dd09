#pragma once

// The ribbon of the main window: a tab widget of pages, each page a row of
// titled groups of tool buttons, one button per action. Small buttons stand
// three to a column with their text beside the icon; a large button takes a
// whole column with its text under the icon. Buttons follow their action's
// caption, hint, enabled state and visibility; Tab moves between them and
// Ctrl+Tab between the pages; Enter or Space presses a button, and Alt with
// the underlined letter of a page or of a button on the shown page.

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QTabWidget>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace tmr {

// One group of a ribbon page: its component name is the object name, its
// caption the box's title.
class RibbonGroup : public QGroupBox
{
    Q_OBJECT

public:
    RibbonGroup(const QString &name, const QString &caption, QWidget *parent = nullptr);

    // Appends a button for the action.
    QToolButton *addAction(QAction *action, bool large);
    // The buttons, in the order added.
    const QList<QToolButton *> &buttons() const { return m_buttons; }
    int itemCount() const { return int(m_buttons.size()); }

    static constexpr int RowsPerColumn = 3;

private:
    QGridLayout *m_grid = nullptr;
    QList<QToolButton *> m_buttons;
    int m_column = 0;
    int m_row = 0;
};

// The ribbon Ribbon1.
class Ribbon : public QTabWidget
{
    Q_OBJECT

public:
    explicit Ribbon(QWidget *parent = nullptr);

    // A new page at the end; its object name is `name`, its tab text the caption.
    QWidget *addPage(const QString &name, const QString &caption);
    QWidget *page(const QString &name) const;
    // The page's tab shown or hidden.
    void setPageVisible(const QString &name, bool visible);
    bool isPageVisible(const QString &name) const;

    // A new group at the end of a page.
    RibbonGroup *addGroup(QWidget *page, const QString &name, const QString &caption);
    // The group of that component name on any page, or nullptr.
    RibbonGroup *group(const QString &name) const;
    QList<RibbonGroup *> groups() const;

    // The button in the top-left corner that opens the application menu
    // (Enter or Space opens it, Alt with its letter too); the ribbon owns it.
    QToolButton *setApplicationMenu(const QString &name, const QString &caption, QMenu *menu);

    // Underlines one letter in the caption of the application menu's button,
    // of every shown page and of every shown button, unique among these and
    // the pages and among the buttons of a page (Alt with it opens the menu,
    // chooses the page or presses the button). Every button gets a letter
    // where the letters of the captions allow, except the button of a
    // destructive action, which gets none: a key learnt for an everyday
    // action or a card window never presses it.
    void assignAccelerators();
    // Marks the action as one that deletes, overwrites or sends out data in
    // bulk.
    static void setDestructive(QAction *action);

    // At least as wide as its widest page.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The ribbon's caption, shown at its right corner.
    void setCaption(const QString &caption);
    QString caption() const;

private:
    int widestPage() const;

    QLabel *m_caption = nullptr;
    QToolButton *m_menuButton = nullptr;
};

} // namespace tmr
