/*
 * Shows a question with a column of buttons and returns the caption of the one pressed. The list
 * holds the question first, then pairs of caption and tooltip. The window is built completely in
 * the constructor and has a fixed size, so its height is worked out from the question's length and
 * the number of buttons.
 */
#include "foundation/ui/dialogs/choice_menu.h"
#include "foundation/ui/modal/modal_runner.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tmr {

// Allows 20 pixels plus 20 for each full 50 characters: 49 characters give 20, 50 give 40 and 120
// give 60. Line breaks in the text are not counted.
int TMenuF::questionHeight(const QString &question)
{
    return qMax(20, 20 + 20 * int(question.size() / 50));
}

TMenuF::TMenuF(const QStringList &items, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_items(items)
{
    setObjectName(u"MenuF"_s);
    setWindowTitle(QString());

    // An empty list gives an empty question and no buttons.
    const QString question = m_items.value(0);
    m_memo = new QTextEdit(this);
    m_memo->setObjectName(u"Memo1"_s);
    m_memo->setReadOnly(true);
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    QFont font = m_memo->font();
    font.setPointSize(10);
    m_memo->setFont(font);
    QPalette palette = m_memo->palette();
    palette.setColor(QPalette::Base, QColor(0, 255, 0));
    m_memo->setPalette(palette);
    m_memo->setPlainText(question);
    const int memoHeight = questionHeight(question);
    m_memo->setFixedSize(Width, memoHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_memo);
    // Captions stand at the odd positions: five items give buttons from 1 and 3 with tooltips from
    // 2 and 4. With four items the last button has no tooltip.
    for (qsizetype i = 1; i < m_items.size(); i += 2) {
        const QString caption = m_items.at(i);
        auto *button = new QPushButton(caption, this);
        button->setObjectName(u"Button"_s + QString::number(m_buttons.size() + 1));
        button->setFixedSize(Width, ButtonHeight);
        // Keeps Enter from pressing an answer the user did not choose.
        button->setAutoDefault(false);
        if (i + 1 < m_items.size())
            button->setToolTip(m_items.at(i + 1));
        // The caption is captured by value, as the loop variable is gone by the time of the click.
        // Buttons with equal captions cannot be told apart in the result.
        connect(button, &QPushButton::clicked, this, [this, caption] { choose(caption); });
        layout->addWidget(button);
        m_buttons.append(button);
    }
    setFixedSize(Width, memoHeight + ButtonHeight * int(m_buttons.size()));

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TMenuF::choose(const QString &caption)
{
    m_choice = caption;
    accept();
}

QString ShowChoiceMenu(const QStringList &items)
{
    TMenuF menu(items);
    showModal(menu);
    return menu.choice();
}

} // namespace tmr
