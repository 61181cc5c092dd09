#include "platform/ui/message_box_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

// Room for a title bar's icon and buttons beside the title, and the widest
// a box is made for its title.
constexpr int TitleBarButtonsWidth = 140;
constexpr int MaxTitleWidth = 700;

// Keeps a deliberate question open on Escape: only Tak or Nie answers it.
class EscapeKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString &defaultCaptionText()
{
    static QString caption;
    return caption;
}

QString defaultCaption()
{
    return defaultCaptionText().isEmpty() ? QGuiApplication::applicationDisplayName() : defaultCaptionText();
}

} // namespace

void MessageBoxService::setDefaultCaption(const QString &caption)
{
    defaultCaptionText() = caption;
}

QMessageBox *MessageBoxService::createBox(const Message &message, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(boxIcon(message.icon));
    box->setWindowTitle(message.caption.isEmpty() ? defaultCaption() : message.caption);
    box->setText(message.text);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    if (message.kind == MessageKind::Question) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::Yes)->setText(u"Tak"_s);
        box->button(QMessageBox::No)->setText(u"Nie"_s);
        box->setDefaultButton(message.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        if (message.deliberate) {
            // The title bar's close button would answer No as well.
            box->setWindowFlag(Qt::WindowCloseButtonHint, false);
            auto *keeper = new EscapeKeeper(box);
            box->installEventFilter(keeper);
            for (QAbstractButton *button : box->buttons())
                button->installEventFilter(keeper);
        } else {
            box->setEscapeButton(QMessageBox::No);
        }
    } else {
        box->setStandardButtons(QMessageBox::Ok);
        box->button(QMessageBox::Ok)->setText(u"OK"_s);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    if (message.taskModal)
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // A short text gives a narrow box whose title the title bar would cut:
    // the box is made as wide as its title and the title bar's buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const int titleWidth = QFontMetrics(QApplication::font()).horizontalAdvance(box->windowTitle())
                             + TitleBarButtonsWidth;
        grid->addItem(new QSpacerItem(std::min(titleWidth, MaxTitleWidth), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

Answer MessageBoxService::askWithAbort(const Message &message)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message.text));
        return Answer::No;
    }
    QWidget *parent = nullptr;
    if (!message.taskModal) {
        parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
    }
    const std::unique_ptr<QMessageBox> box(createBox(message, parent));
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort);
    box->button(QMessageBox::Yes)->setText(u"Tak"_s);
    box->button(QMessageBox::No)->setText(u"Nie"_s);
    box->button(QMessageBox::Abort)->setText(u"Przerwij"_s);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Abort);
    switch (box->exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Abort;
    }
}

bool MessageBoxService::show(const Message &message)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message.text));
        return false;
    }
    // A task-modal box belongs to no window; the others sit over the active one.
    QWidget *parent = nullptr;
    if (!message.taskModal) {
        parent = QApplication::activeModalWidget();
        if (!parent)
            parent = QApplication::activeWindow();
    }
    const std::unique_ptr<QMessageBox> box(createBox(message, parent));
    return box->exec() == QMessageBox::Yes;
}

} // namespace tmr
