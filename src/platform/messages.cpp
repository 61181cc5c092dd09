#include "platform/messages.h"
#include "platform/error.h"
#include "platform/waiting_check.h"

#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <exception>

using namespace Qt::StringLiterals;

namespace tmr {

namespace {

std::atomic<MessageService *> installedService{nullptr};

const char *kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Info: return "info";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    case MessageKind::Question: return "question";
    }
    return "message";
}

// Used while no service is installed: the message is written to stderr and a
// question is answered No, the answer that changes nothing.
bool showOnStderr(const Message &message)
{
    const QByteArray caption = message.caption.toUtf8();
    const QByteArray text = message.text.toUtf8();
    if (caption.isEmpty())
        std::fprintf(stderr, "%s: %s\n", kindName(message.kind), text.constData());
    else
        std::fprintf(stderr, "%s [%s]: %s\n", kindName(message.kind), caption.constData(), text.constData());
    if (message.kind == MessageKind::Question)
        std::fputs("(no one to answer: No)\n", stderr);
    std::fflush(stderr);
    return false;
}

// The message as the check names it: its kind and text.
QString describeMessage(const Message &message)
{
    return QString::fromLatin1(kindName(message.kind)) + u" \""_s + message.text + u'"';
}

void showKind(MessageKind kind, const QString &text, const QString &caption)
{
    showMessage(Message{kind, text, caption, defaultIcon(kind), false});
}

} // namespace

MessageService::~MessageService() = default;

Answer MessageService::askWithAbort(const Message &message)
{
    return show(message) ? Answer::Yes : Answer::No;
}

MessageService *setMessageService(MessageService *service)
{
    return installedService.exchange(service);
}

MessageService *messageService()
{
    return installedService.load();
}

MessageIcon defaultIcon(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Info: return MessageIcon::Information;
    case MessageKind::Warning: return MessageIcon::Warning;
    case MessageKind::Error: return MessageIcon::Error;
    case MessageKind::Question: return MessageIcon::Question;
    }
    return MessageIcon::None;
}

bool showMessage(const Message &message)
{
    checkBeforeWaiting(describeMessage(message));
    MessageService *service = installedService.load();
    const bool yes = service ? service->show(message) : showOnStderr(message);
    return message.kind == MessageKind::Question && yes;
}

void info(const QString &text, const QString &caption)
{
    showKind(MessageKind::Info, text, caption);
}

void warning(const QString &text, const QString &caption)
{
    showKind(MessageKind::Warning, text, caption);
}

void error(const QString &text, const QString &caption)
{
    showKind(MessageKind::Error, text, caption);
}

bool ask(const QString &text, const QString &caption, MessageIcon icon)
{
    return showMessage(Message{MessageKind::Question, text, caption, icon, false});
}

bool askDestructive(const QString &text, const QString &caption, MessageIcon icon)
{
    return askDestructive(Message{MessageKind::Question, text, caption, icon, false});
}

bool askDestructive(Message question)
{
    question.kind = MessageKind::Question;
    question.defaultNo = true;
    return showMessage(question);
}

bool askSaveChanges()
{
    return showMessage(Message{MessageKind::Question, QStringLiteral("Czy zapisać zmiany ?"), {},
                               MessageIcon::Warning, false, true});
}

bool mayCloseAfterSaveQuestion(bool changed, const std::function<bool()> &save)
{
    if (!changed || !askSaveChanges())
        return true;
    return save();
}

Answer askYesNoAbort(const QString &text, const QString &caption, MessageIcon icon)
{
    const Message message{MessageKind::Question, text, caption, icon, false};
    checkBeforeWaiting(describeMessage(message));
    MessageService *service = installedService.load();
    if (!service) {
        showOnStderr(message);
        return Answer::No;
    }
    return service->askWithAbort(message);
}

QString unknownErrorText()
{
    return u"Wystąpił nieoczekiwany błąd programu."_s;
}

void reportCurrentException() noexcept
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        try {
            std::rethrow_exception(current);
        } catch (const Error &e) {
            if (!e.detail().isEmpty())
                qWarning("%s", qUtf8Printable(e.message() + u" | "_s + e.detail()));
            error(e.message().isEmpty() ? unknownErrorText() : e.message());
        } catch (const std::exception &e) {
            const QString text = QString::fromUtf8(e.what());
            qWarning("exception: %s", qUtf8Printable(text));
            error(text.isEmpty() ? unknownErrorText() : text);
        } catch (...) {
            qWarning("exception of an unknown type");
            error(unknownErrorText());
        }
    } catch (...) {
        // Showing the error failed in turn; nothing more can be told to the user.
        std::fputs("tmr: an error could not be shown\n", stderr);
    }
}

} // namespace tmr
