#pragma once

// The status bar StatusBar1 of the main window: six sunken panels of fixed
// width in a row (foundation/main_window_rules.h names them). A panel is as
// wide as its text; when the row is wider than the bar, the help, server
// and user panels give way, down to their own width and in a narrow window
// further (their texts elided, the whole text in the tool tip), so that the
// company, date and rights panels stay whole.

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;

namespace tmr {

// StatusBar1: panels 0 to 5, each created with its caption and width.
class StatusBar : public QFrame
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget *parent = nullptr);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    // The label of a panel; nullptr for a number outside 0..5.
    QLabel *panel(int panel) const;

    // Whether a point of the bar lies to the right of the first four panels
    // (on "DATA", "UPRAWNIENIA" or past them).
    bool isRightOfFirstFourPanels(const QPoint &position) const;

signals:
    // A double click on the bar, at that point of the bar.
    void doubleClicked(const QPoint &position);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitPanels();

    QList<QLabel *> m_panels;
    QList<int> m_widths;   // each panel's width in the original font
    QStringList m_texts;   // each panel's whole text
};

} // namespace tmr
