#pragma once

// The choice menu: a question and a column of buttons built from a list of
// strings; the caption of the button pressed is the answer.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTextEdit;
class QPushButton;

namespace tmr {

// TMenuF: the question at the top in a green, read-only, centred memo, and
// under it one full-width button per answer. Element 0 of the list is the
// question; elements 1, 3, 5, ... are button captions, each followed by its
// hint (a last caption without a following element has none).
class TMenuF : public QDialog
{
    Q_OBJECT

public:
    explicit TMenuF(const QStringList &items, QWidget *parent = nullptr);

    static constexpr int Width = 306;
    static constexpr int ButtonHeight = 40;
    // The memo's height for a question: 20 + 20 × (its length ÷ 50), at least 20.
    static int questionHeight(const QString &question);

    QTextEdit *memo() const { return m_memo; }
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    // The caption of the button pressed; empty when the window closed otherwise.
    const QString &choice() const { return m_choice; }

public slots:
    // A button's click: its caption is the answer and the window closes.
    void choose(const QString &caption);

private:
    QStringList m_items;
    QTextEdit *m_memo = nullptr;
    QList<QPushButton *> m_buttons;
    QString m_choice;
};

// ShowChoiceMenu: builds the window for this call, shows it modally and
// frees it; the caption of the button pressed, or '' when the window was
// closed.
QString ShowChoiceMenu(const QStringList &items);

} // namespace tmr
